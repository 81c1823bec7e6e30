#include "erasereference.h"
#include "items/itemgeometry.h"
#include "testitem.h"

#include <QtTest>

// Pixel erasing builds integer regions line by line; widths and segments far
// larger than the item must cost what the item's own area costs, and still
// erase exactly what they cover of it. A long trail that passes an item a
// few times erases what its pieces erase one by one.
class TestEraseBounds : public QObject
{
    Q_OBJECT
private slots:
    void hugeStrokesStayWithinTheItem_data();
    void hugeStrokesStayWithinTheItem();
    void ordinaryWidthsKeepTheExactDisc();
    void aLongTrailErasesWhatItsPiecesErase_data();
    void aLongTrailErasesWhatItsPiecesErase();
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

void TestEraseBounds::aLongTrailErasesWhatItsPiecesErase_data()
{
    QTest::addColumn<QTransform>("placement");
    QTest::addColumn<double>("width");
    QTest::newRow("in place, width 20") << QTransform() << 20.0;
    QTest::newRow("in place, width 3") << QTransform() << 3.0;
    QTest::newRow("moved, turned and scaled, width 20")
        << QTransform().translate(300, -40).rotate(35).scale(1.7, 1.7) << 20.0;
    QTest::newRow("stretched, width 7") << QTransform().translate(-60, 90).scale(2.5, 0.6) << 7.0;
    QTest::newRow("whole shift, width 20.7") << QTransform::fromTranslate(300, -40) << 20.7;
    QTest::newRow("part shift, width 1") << QTransform::fromTranslate(12.37, -0.5) << 1.0;
    QTest::newRow("far part shift, width 63") << QTransform::fromTranslate(-5000.25, 7000.75) << 63.0;
    QTest::newRow("mirrored, width 9") << QTransform().translate(80, 10).scale(-1, 1) << 9.0;
}

void TestEraseBounds::aLongTrailErasesWhatItsPiecesErase()
{
    QFETCH(QTransform, placement);
    QFETCH(double, width);
    // Back and forth over a wide area, through the item's corner region a
    // few times and far away from it in between.
    QList<QPointF> trail;
    for (int i = 0; i < 1200; ++i) {
        const int row = i / 200;
        const int col = i % 200;
        const double x = row % 2 ? 1600 - col * 9.0 : -200 + col * 9.0;
        trail.append(placement.map(QPointF(x, -60 + row * 35 + 18 * qSin(i * 0.3))));
    }
    TestItem item(QRectF(0, 0, 100, 50));
    item.setTransform(placement);
    item.erase(trail, width);
    QVERIFY(!item.eraseRegion().isEmpty());
    // Every disc and every piece of the trail, in the item's coordinates.
    const double w = QLineF(item.mapFromScene(QPointF(0, 0)), item.mapFromScene(QPointF(0, width))).length();
    QRegion expected;
    for (int i = 0; i < trail.size(); ++i) {
        const QPointF a = item.mapFromScene(trail.at(i));
        expected += QRegion(int(a.x() - w / 2), int(a.y() - w / 2), int(w), int(w), QRegion::Ellipse);
        if (i + 1 == trail.size())
            break;
        const QPointF b = item.mapFromScene(trail.at(i + 1));
        const QPointF n = segmentNormal(a, b) * w;
        expected += QRegion(QPolygonF({a - n / 2, a + n / 2, b + n / 2, b - n / 2}).toPolygon(), Qt::WindingFill);
    }
    const QRegion area(QRect(0, 0, 100, 50));
    QVERIFY(!(expected & area).isEmpty());
    QCOMPARE(item.eraseRegion().top() & area, expected & area);
    // Whole, rectangle for rectangle, it is what scan-converting each disc
    // and piece near the item where it lies and joining them in trail
    // order gives (the erase stack is stored as rectangles).
    const QRegion erased = item.eraseRegion().top();
    const QRegion oneByOne = EraseReference::footprint(item, trail, width);
    QCOMPARE(erased, oneByOne);
    QCOMPARE(QVector<QRect>(erased.begin(), erased.end()), QVector<QRect>(oneByOne.begin(), oneByOne.end()));
}

QTEST_MAIN(TestEraseBounds)
#include "tst_erasebounds.moc"
