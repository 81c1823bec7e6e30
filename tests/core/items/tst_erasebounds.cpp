#include "testitem.h"

#include <QtTest>

// Pixel erasing builds integer regions line by line; widths and segments far
// larger than the item must cost what the item's own area costs, and still
// erase exactly what they cover of it.
class TestEraseBounds : public QObject
{
    Q_OBJECT
private slots:
    void hugeStrokesStayWithinTheItem_data();
    void hugeStrokesStayWithinTheItem();
    void ordinaryWidthsKeepTheExactDisc();
};

void TestEraseBounds::hugeStrokesStayWithinTheItem_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("coversItem");
    QTest::addColumn<bool>("touchesItem");
    // A disc of width 1e5 centred on the item covers it whole.
    QTest::newRow("huge disc on the item") << QList<QPointF>{QPointF(50, 25)} << 1e5 << true << true;
    // Its centre far away: the disc still reaches over the item.
    QTest::newRow("huge disc beside the item") << QList<QPointF>{QPointF(40000, 25)} << 1e5 << true << true;
    // Far off and too small to reach: nothing of the item is erased.
    QTest::newRow("huge disc out of reach") << QList<QPointF>{QPointF(9e7, 9e7)} << 1e5 << false << false;
    // A long segment across the item at an ordinary width.
    QTest::newRow("long segment") << QList<QPointF>{QPointF(-5e7, 25), QPointF(5e7, 25)} << 10.0 << false << true;
    // A wide band through the item along a long segment.
    QTest::newRow("wide long band") << QList<QPointF>{QPointF(-5e7, 25), QPointF(5e7, 25)} << 2000.0 << true << true;
}

void TestEraseBounds::hugeStrokesStayWithinTheItem()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(double, width);
    QFETCH(bool, coversItem);
    QFETCH(bool, touchesItem);
    TestItem item(QRectF(0, 0, 100, 50));
    item.erase(points, width);
    const QRegion erased = item.eraseRegion().isEmpty() ? QRegion() : item.eraseRegion().top();
    const QRegion itemArea(QRect(0, 0, 100, 50));
    QCOMPARE((itemArea - erased).isEmpty(), coversItem);
    QCOMPARE(!(itemArea & erased).isEmpty(), touchesItem);
    // Nothing far outside the item is kept in the region.
    QVERIFY(erased.boundingRect().width() < 200);
    QVERIFY(erased.boundingRect().height() < 200);
}

void TestEraseBounds::ordinaryWidthsKeepTheExactDisc()
{
    TestItem item(QRectF(0, 0, 100, 50));
    item.erase(QList<QPointF>{QPointF(50, 25)}, 20);
    QCOMPARE(item.eraseRegion().top(), QRegion(40, 15, 20, 20, QRegion::Ellipse));
}

QTEST_MAIN(TestEraseBounds)
#include "tst_erasebounds.moc"
