// A page renders one item into a picture from that item alone: its own
// paint and its children, nothing else of the page, and without its own or
// its ancestors' opacity and effect.
#include "canvas/page/workspace.h"
#include "testitem.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QtTest>

namespace {
// Builds small pages of TestItems, has WorkSpace::renderItem() draw one of them into an image, and
// checks either pixel colours or how often each item painted. renderOne() is the common path: its
// image starts transparent, so whatever the drawing leaves out stays at alpha 0. The tests share
// no state. Each makes its own page and hangs new items from page.parentItem() or from another
// item, which deletes its children with itself.
QImage renderOne(WorkSpace &page, QGraphicsItem *item, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    page.renderItem(&painter, item);
    return image;
}
} // namespace

class TestRenderItem : public QObject
{
    Q_OBJECT
private slots:
    void twiceInARow();
    void leavesOutOwnAndInheritedOpacity_data();
    void leavesOutOwnAndInheritedOpacity();
    void paintsNothingElseOfThePage();
    void childrenInStackingOrder();
};

void TestRenderItem::twiceInARow()
{
    WorkSpace page(0, 0, 400, 300);
    auto *a = new TestItem(QRectF(0, 0, 40, 20), page.parentItem());
    a->setBrush(QColor(0, 0, 255));
    a->setPos(10, 10);
    auto *b = new TestItem(QRectF(0, 0, 30, 30), page.parentItem());
    b->setBrush(QColor(0, 160, 0));
    b->setPos(200, 100);
    b->setRotation(20);
    // Alternating between two items shows that one rendering leaves nothing behind that spoils the
    // next, of the same item or of another.
    for (int round = 0; round < 3; ++round) {
        const QImage first = renderOne(page, a, QSize(40, 20));
        QCOMPARE(first.pixelColor(20, 10), QColor(0, 0, 255));
        // Turned by 20 degrees, the 30 x 30 square has bounds of 30 * (cos 20 + sin 20), about
        // 38.4 each way, so the image is 38 x 38 and its centre is the centre of the square.
        const QImage second = renderOne(page, b, b->sceneBoundingRect().size().toSize());
        const QPoint centre(second.width() / 2, second.height() / 2);
        QCOMPARE(second.pixelColor(centre), QColor(0, 160, 0));
    }
    QVERIFY(!page.isRenderItem());
}

void TestRenderItem::leavesOutOwnAndInheritedOpacity_data()
{
    QTest::addColumn<qreal>("ownOpacity");
    QTest::addColumn<qreal>("effectOpacity");
    QTest::addColumn<qreal>("parentOpacity");
    QTest::newRow("own opacity") << 0.3 << 1.0 << 1.0;
    QTest::newRow("own effect") << 1.0 << 0.5 << 1.0;
    QTest::newRow("parent opacity") << 1.0 << 1.0 << 0.5;
    QTest::newRow("all three") << 0.5 << 0.5 << 0.5;
}

void TestRenderItem::leavesOutOwnAndInheritedOpacity()
{
    QFETCH(qreal, ownOpacity);
    QFETCH(qreal, effectOpacity);
    QFETCH(qreal, parentOpacity);
    WorkSpace page(0, 0, 400, 300);
    auto *parent = new TestItem(QRectF(0, 0, 200, 200), page.parentItem());
    parent->setBrush(QColor(0, 0, 255));
    parent->setOpacity(parentOpacity);
    auto *item = new TestItem(QRectF(0, 0, 20, 20), parent);
    item->setPos(50, 50);
    item->setOpacity(ownOpacity);
    // The rows with effectOpacity 1.0 run with no effect at all, so they test plain opacity alone.
    if (effectOpacity < 1.0) {
        auto *effect = new QGraphicsOpacityEffect;
        effect->setOpacity(effectOpacity);
        item->setGraphicsEffect(effect);
    }
    // The child covers only the left half of the item: x = 15 shows the item alone, x = 5 the
    // child over it.
    auto *child = new TestItem(QRectF(0, 0, 10, 20), item);
    child->setBrush(QColor(0, 200, 0));
    child->setOpacity(0.5);

    const QImage image = renderOne(page, item, QSize(20, 20));
    // The item has no brush set here, so red is a TestItem's own colour. With an opacity of 0.3
    // applied, alpha would be about 77, not 255.
    QCOMPARE(image.pixelColor(15, 10), QColor(255, 0, 0));
    // The child keeps its own opacity relative to the item.
    const QColor half = image.pixelColor(5, 10);
    QCOMPARE(half.alpha(), 255);
    // Half of green 200 over red 255 gives red 128 and green 100; the tolerance of 2 allows for
    // rounding.
    QVERIFY2(qAbs(half.red() - 128) <= 2 && qAbs(half.green() - 100) <= 2, qPrintable(half.name()));
}

void TestRenderItem::paintsNothingElseOfThePage()
{
    WorkSpace page(0, 0, 400, 300);
    auto *item = new TestItem(QRectF(0, 0, 20, 20), page.parentItem());
    auto *inside = new TestItem(QRectF(0, 0, 5, 5), item);
    auto *hidden = new TestItem(QRectF(0, 0, 5, 5), item);
    hidden->setVisible(false);
    // A child that ignores transformations is expected to be left out, just like the hidden one.
    auto *viewScaled = new TestItem(QRectF(0, 0, 5, 5), item);
    viewScaled->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    QList<TestItem *> others;
    for (int i = 0; i < 50; ++i) {
        // Overlapping the item, and far away.
        others << new TestItem(QRectF(0, 0, 30, 30), page.parentItem());
        // Odd items land at (5, 5), over the 20 x 20 item, and even ones at x = 300, so neither
        // overlap nor distance may cause a paint.
        others.last()->setPos(i % 2 ? 5 : 300, 5);
    }
    renderOne(page, item, QSize(20, 20));
    QCOMPARE(item->paints, 1);
    QCOMPARE(inside->paints, 1);
    QCOMPARE(hidden->paints, 0);
    QCOMPARE(viewScaled->paints, 0);
    for (TestItem *other : qAsConst(others))
        QCOMPARE(other->paints, 0);
}

void TestRenderItem::childrenInStackingOrder()
{
    WorkSpace page(0, 0, 400, 300);
    auto *item = new TestItem(QRectF(0, 0, 20, 20), page.parentItem());
    item->setBrush(QColor(255, 0, 0));
    auto *behind = new TestItem(QRectF(0, 0, 20, 10), item);
    behind->setBrush(QColor(0, 0, 255));
    behind->setFlag(QGraphicsItem::ItemStacksBehindParent);
    auto *low = new TestItem(QRectF(0, 10, 10, 10), item);
    low->setBrush(QColor(0, 255, 0));
    low->setZValue(1);
    // The two lower children overlap from x = 5 to 10: x = 8 tests their order, x = 2 lies in the
    // lower one only.
    auto *high = new TestItem(QRectF(5, 10, 10, 10), item);
    high->setBrush(QColor(255, 255, 0));
    high->setZValue(2);
    const QImage image = renderOne(page, item, QSize(20, 20));
    QCOMPARE(image.pixelColor(10, 5), QColor(255, 0, 0)); // the item over the one behind
    QCOMPARE(image.pixelColor(2, 15), QColor(0, 255, 0));
    QCOMPARE(image.pixelColor(8, 15), QColor(255, 255, 0)); // higher z on top
}

QTEST_MAIN(TestRenderItem)
#include "tst_renderitem.moc"
