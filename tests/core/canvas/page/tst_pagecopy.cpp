// Pictures of a page and copies of it: the whole-page picture with locked
// items, one item at its place, cloning a page and moving it to a thread.
#include "canvas/page/workspace.h"
#include "pagefixture.h"
#include "testitem.h"

#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QtTest>

namespace {
// Builds small pages with coloured rectangles at known places, then draws, clones or moves them
// and reads the outcome from pixels, item state and recorded calls. addItem hangs each item
// directly under the page's root item, so its position counts from that root and moves with it
// when the page roams. Each test makes its own pages and shares only what initTestCase sets up.
// State that must survive a call is noted before it and compared afterwards.
TestItem *addItem(WorkSpace *page, const QRectF &bounds, const QPointF &pos, const QColor &color)
{
    auto *item = new TestItem(bounds, page->parentItem());
    item->setPos(pos);
    item->setBrush(color);
    return item;
}
} // namespace

class TestPageCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void renderWorkSpaceItemKeepsLocksAndRoam();
    void renderPageItemPaintsAtTheItemsPlace();
    void zeroSizeSourceIsSkipped();
    void cloneWorkspace();
    void moveToThread();
};

void TestPageCopy::initTestCase()
{
    // Qt Test runs this function once before the tests, so the kind is known before cloneWorkspace
    // copies any item.
    TestItem::registerKind();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestPageCopy::renderWorkSpaceItemKeepsLocksAndRoam()
{
    PageFixture host(true);
    TestItem *locked = addItem(host.page, QRectF(0, 0, 50, 40), QPointF(100, 100), Qt::red);
    TestItem *plain = addItem(host.page, QRectF(0, 0, 30, 30), QPointF(300, 200), Qt::blue);
    TestItem *removed = addItem(host.page, QRectF(0, 0, 30, 30), QPointF(400, 200), Qt::green);
    host.page->removeCustomItem(removed);
    locked->lock(true);
    // The content roamed left and up: the visited area starts before the view.
    host.page->roam(QPointF(-60, -20));
    // Taken after the roam, so the later comparisons show only what drawing the picture moved.
    const QPointF rootPos = host.page->parentItem()->pos();
    const QPointF areaTopLeft = host.page->areaTopLeft();
    // Setup may have left records of its own; only those past this count belong to the picture.
    const int records = host.recorded().size();

    const QPixmap pixmap = host.page->renderWorkSpaceItem();
    QCOMPARE(pixmap.size(), QSize(host.page->areaWidthMax(), host.page->areaHeightMax()));
    const QImage picture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Items sit at their page place relative to the area's top-left corner.
    const QPointF offset = rootPos - areaTopLeft;
    // Each probe is the centre of an item, away from its edges: the red one starts at (100, 100)
    // and measures 50 x 40, which gives (125, 120).
    QCOMPARE(QColor(picture.pixel((QPointF(125, 120) + offset).toPoint())), QColor(Qt::red));
    QCOMPARE(QColor(picture.pixel((QPointF(315, 215) + offset).toPoint())), QColor(Qt::blue));
    // Alpha 0 at the centre of the removed item shows it was left out, and the next probe, between
    // items, shows that no page background is painted in.
    QCOMPARE(qAlpha(picture.pixel((QPointF(415, 215) + offset).toPoint())), 0);
    QCOMPARE(qAlpha(picture.pixel((QPointF(200, 150) + offset).toPoint())), 0);

    QVERIFY(locked->locked());
    QVERIFY(!plain->locked());
    QCOMPARE(host.page->parentItem()->pos(), rootPos);
    QCOMPARE(host.page->areaTopLeft(), areaTopLeft);
    for (TestItem *item : {locked, plain, removed})
        QCOMPARE(item->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    QVERIFY(!removed->isVisible());
    // The page's list leaves out the hidden item, while the root's list below still counts it. A
    // helper item left behind under the root would make that count 4.
    QCOMPARE(host.page->childItems(), (QList<CustomAbstractItem *>{locked, plain}));
    QCOMPARE(host.page->parentItem()->childItems().size(), 3);
    // No group, add or remove is reported; the picture is no page change.
    QCOMPARE(host.recorded().mid(records), QStringList());
    QCOMPARE(host.stack.count(), 0);
}

void TestPageCopy::renderPageItemPaintsAtTheItemsPlace()
{
    WorkSpace page(0, 0, 200, 100);
    addItem(&page, QRectF(0, 0, 20, 10), QPointF(50, 30), Qt::red);
    TestItem *item = addItem(&page, QRectF(0, 0, 20, 10), QPointF(100, 40), Qt::blue);
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.renderPageItem(&painter, item);
    painter.end();
    // The item covers x 100 to 119 and y 40 to 49, so these probes test its first and last pixel
    // and then the columns just outside.
    QCOMPARE(QColor(image.pixel(100, 40)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(119, 49)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(120, 45)), QColor(Qt::white));
    QCOMPARE(QColor(image.pixel(99, 45)), QColor(Qt::white));
    // This point lies inside the red item, which covers (50, 30) to (69, 39): only the item passed
    // in may be drawn.
    QCOMPARE(QColor(image.pixel(55, 35)), QColor(Qt::white));
    // The rendering state must end with the call.
    QVERIFY(!page.isRenderItem());
}

void TestPageCopy::zeroSizeSourceIsSkipped()
{
    WorkSpace page(0, 0, 200, 100);
    // One item has a width but no height, the other neither, so both kinds of empty area are
    // tried.
    TestItem *flat = addItem(&page, QRectF(0, 0, 30, 0), QPointF(10, 10), Qt::red);
    TestItem *empty = addItem(&page, QRectF(), QPointF(10, 10), Qt::red);
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (TestItem *item : {flat, empty}) {
        page.renderItem(&painter, item);
        page.renderPageItem(&painter, item);
        QCOMPARE(item->paints, 0);
    }
    painter.end();
    QCOMPARE(image.pixel(25, 25), QColor(Qt::white).rgb());
    QVERIFY(!page.isRenderItem());
}

void TestPageCopy::cloneWorkspace()
{
    WorkSpace source(0, 0, 640, 480);
    source.setBackgroundColor(QColor(1, 2, 3));
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(Qt::cyan);
    source.setBackgroundImage(picture, 0);
    source.setBackgroundTexture(picture);
    TestItem *a = addItem(&source, QRectF(0, 0, 10, 10), QPointF(5, 6), Qt::red);
    TestItem *hidden = addItem(&source, QRectF(0, 0, 10, 10), QPointF(7, 8), Qt::red);
    // The hidden item sits between two visible ones in creation order, so the clone must skip it
    // and still keep the order of the others.
    source.removeCustomItem(hidden);
    addItem(&source, QRectF(0, 0, 10, 10), QPointF(70, 80), Qt::blue);
    // Roaming must not leak into the copies: the first is expected at (5, 6), not shifted by 25.
    source.roam(QPointF(25, 0));

    PageFixture host(true);
    host.page->cloneWorkspace(&source);
    QCOMPARE(host.page->sceneRect(), QRectF(0, 0, 640, 480));
    QCOMPARE(host.page->backgroundBrush().color(), QColor(1, 2, 3));
    // QImage comparison also looks at the format, so both sides are brought to ARGB32 first.
    QCOMPARE(host.page->backgroundImage().convertToFormat(QImage::Format_ARGB32), picture);
    QCOMPARE(host.page->backgroundTexture().convertToFormat(QImage::Format_ARGB32), picture);
    const QList<CustomAbstractItem *> copies = host.page->childItems();
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies.at(0)->pos(), QPointF(5, 6));
    QCOMPARE(copies.at(1)->pos(), QPointF(70, 80));
    // A copy is a new object with an id of its own, so the two pages never share an item.
    QVERIFY(copies.at(0) != a && copies.at(0)->id() != a->id());
    QVERIFY(copies.at(0)->toolItemInstalled());
    QCOMPARE(source.childItems().size(), 2);
    const QStringList copied = host.recorded().filter(QStringLiteral("copyItems"));
    // One record must name both copies in page order; a record for each copy would fail here.
    QCOMPARE(copied, QStringList{QStringLiteral("copyItems %1,%2 1")
                                     .arg(RecordingPageRecorder::name(copies.at(0)->id()),
                                          RecordingPageRecorder::name(copies.at(1)->id()))});
}

void TestPageCopy::moveToThread()
{
    auto *page = new WorkSpace(0, 0, 100, 100);
    TestItem *item = addItem(page, QRectF(0, 0, 10, 10), QPointF(), Qt::red);
    QThread worker;
    // A plain QObject move takes along only QObject children, and a graphics parent is not a
    // QObject parent, so the item's thread is checked separately.
    page->moveToThread(&worker);
    QCOMPARE(page->thread(), &worker);
    QCOMPARE(item->thread(), &worker);
    QCOMPARE(QThread::currentThread(), qApp->thread());
    // The worker is never started, so nothing runs in it while this thread deletes the page, and
    // the page goes before the QThread object does.
    delete page;
}

QTEST_MAIN(TestPageCopy)
#include "tst_pagecopy.moc"
