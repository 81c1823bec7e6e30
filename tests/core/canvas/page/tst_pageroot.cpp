// Older strokes are gathered into bins under the page root: gathering
// changes nothing a user or a file can see (order, picture, saved bytes);
// hit tests, selection, stacking moves and zoom reach gathered strokes; a
// bin's bounds follow what it holds, so piecewise repaints stay whole.
#include "canvas/page/itembin.h"
#include "canvas/page/pageroot.h"
#include "canvas/page/pagestream.h"
#include "canvas/page/workspace.h"
#include "content/media/custompixmapitem.h"
#include "ink/custombrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "items/customgroupitem.h"
#include "pagefixture.h"
#include "shownpage.h"
#include "viewpixels.h"

#include <QBuffer>
#include <QtTest>

namespace {

constexpr int Columns = 20;

// Stroke i is a short dash in a grid of 20 columns, 38 x 28 units apart,
// so that every dash has a place of its own and gaps lie between them.
QPointF dashStart(int i)
{
    return QPointF(20 + (i % Columns) * 38, 20 + (i / Columns) * 28);
}

QPointF onDash(int i)
{
    return dashStart(i) + QPointF(15, 0);
}

// Between dash i and the row below it.
QPointF belowDash(int i)
{
    return dashStart(i) + QPointF(15, 14);
}

// Dashes of the three stroke kinds in turn.
QGraphicsItem *addDash(QGraphicsItem *root, int i)
{
    const QPointF a = dashStart(i);
    const QPointF b = a + QPointF(30, 0);
    switch (i % 3) {
    case 0: {
        auto *w = new CustomWritingItem(root);
        w->setPen(QPen(Qt::darkBlue, 3));
        w->addPoint(a);
        w->addPoint((a + b) / 2);
        w->addPoint(b);
        w->redraw();
        return w;
    }
    case 1: {
        QPainterPath path(a);
        path.lineTo(b);
        auto *p = new CustomPathItem(path, CustomPathItem::PathStylePen, root);
        p->setPen(QPen(Qt::darkGreen, 4));
        return p;
    }
    default: {
        auto *brush = new CustomBrushLineItem(root);
        brush->setPen(QPen(Qt::darkRed, 6));
        brush->addPoint(a);
        brush->addPoint((a + b) / 2);
        brush->addPoint(b);
        brush->redraw();
        return brush;
    }
    }
}

QList<QGraphicsItem *> addDashes(QGraphicsItem *root, int count)
{
    QList<QGraphicsItem *> dashes;
    for (int i = 0; i < count; ++i)
        dashes << addDash(root, i);
    return dashes;
}

PageRoot *rootOf(WorkSpace *page)
{
    return static_cast<PageRoot *>(page->parentItem());
}

int binCount(WorkSpace *page)
{
    int bins = 0;
    for (QGraphicsItem *child : page->parentItem()->childItems())
        bins += ItemBin::isBin(child);
    return bins;
}

QByteArray savedBytes(WorkSpace *page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    PageStream::savePage(*page, stream);
    return bytes;
}

} // namespace

class TestPageRoot : public QObject
{
    Q_OBJECT
private slots:
    void gatheringChangesNothingSeen();
    void crowdedPageGathersFromTheEventLoop();
    void onlyLongRunsOfUnselectedStrokesAreGathered();
    void hitTestsReachGatheredStrokesAndWhatLiesBeneath();
    void selectionOpensTheBinInPlace();
    void stackMovesAndZoomReachGatheredStrokes();
    void shownPageRepaintsAsAWholePaint();
};

void TestPageRoot::gatheringChangesNothingSeen()
{
    PageFixture host;
    QGraphicsItem *root = host.page->parentItem();
    // A picture among the strokes and a stroke raised above its neighbours
    // split the runs.
    for (int i = 0; i < 400; ++i) {
        QGraphicsItem *dash = addDash(root, i);
        if (i == 150)
            dash->setZValue(1);
        if (i == 200) {
            QPixmap square(20, 20);
            square.fill(Qt::yellow);
            new CustomPixmapItem(square, root);
        }
    }
    const QList<QGraphicsItem *> before = host.page->pageItems();
    const QImage picture = renderPage(*host.page);
    const QByteArray bytes = savedBytes(host.page);

    rootOf(host.page)->gather();
    QVERIFY(binCount(host.page) >= 4);
    QVERIFY(root->childItems().size() < 150);
    QCOMPARE(host.page->pageItems(), before);
    QCOMPARE(host.page->childItems().size(), 401);
    QCOMPARE(renderPage(*host.page), picture);
    QCOMPARE(savedBytes(host.page), bytes);

    // Opening every bin again restores the flat page, bins and all gone at
    // the next gather.
    rootOf(host.page)->releaseAll();
    QCOMPARE(host.page->pageItems(), before);
    for (QGraphicsItem *item : before)
        QCOMPARE(item->parentItem(), root);
    QCOMPARE(renderPage(*host.page), picture);
}

void TestPageRoot::crowdedPageGathersFromTheEventLoop()
{
    PageFixture host;
    QGraphicsItem *root = host.page->parentItem();
    QList<QGraphicsItem *> dashes = addDashes(root, PageRoot::LooseLimit + 20);
    // Nothing is moved under the caller's feet.
    QCOMPARE(binCount(host.page), 0);
    QCoreApplication::processEvents();
    QVERIFY(binCount(host.page) > 0);
    // The newest strokes stay loose.
    for (int i = dashes.size() - PageRoot::KeepLoose; i < dashes.size(); ++i)
        QCOMPARE(dashes.at(i)->parentItem(), root);
    QVERIFY(ItemBin::isBin(dashes.first()->parentItem()));
    QCOMPARE(host.page->pageItems(), dashes);
    QCOMPARE(rootOf(host.page)->looseCount(), root->childItems().size() - binCount(host.page));
    // Loose strokes deleted, and gathered ones opened, keep the count true.
    delete dashes.takeLast();
    dashes.first()->setSelected(true);
    dashes.first()->setSelected(false);
    QCOMPARE(rootOf(host.page)->looseCount(), root->childItems().size() - binCount(host.page));

    // Deleted strokes leave empty bins, which the next gather removes.
    const int emptied = 4 * PageRoot::BinSize;
    QVERIFY(dashes.size() - PageRoot::KeepLoose >= emptied);
    qDeleteAll(dashes.mid(0, emptied));
    dashes = dashes.mid(emptied);
    rootOf(host.page)->gather();
    for (QGraphicsItem *child : root->childItems())
        QVERIFY(!ItemBin::isBin(child) || !child->childItems().isEmpty());
    QCOMPARE(host.page->pageItems(), dashes);
}

void TestPageRoot::onlyLongRunsOfUnselectedStrokesAreGathered()
{
    PageFixture host;
    QGraphicsItem *root = host.page->parentItem();
    QList<QGraphicsItem *> items;
    // A picture after every few strokes leaves runs too short to gather.
    const int shortRun = PageRoot::MinBinSize - 1;
    int stroke = 0;
    for (; stroke < 33 * shortRun; ++stroke) {
        items << addDash(root, stroke);
        if (stroke % shortRun == shortRun - 1)
            items << new CustomPixmapItem(QPixmap(4, 4), root);
    }
    const int shortRuns = items.size();
    for (int i = 0; i < 100; ++i)
        items << addDash(root, stroke++);
    const int selected = shortRuns + 10;
    items.at(selected)->setSelected(true);
    auto *group = new CustomGroupItem(root);
    items << group;
    for (int i = 0; i < PageRoot::KeepLoose; ++i)
        items << addDash(root, stroke++);

    rootOf(host.page)->gather();
    for (int i = 0; i < shortRuns; ++i)
        QVERIFY2(items.at(i)->parentItem() == root, qPrintable(QString::number(i)));
    QCOMPARE(items.at(selected)->parentItem(), root);
    QVERIFY(ItemBin::isBin(items.at(selected - 1)->parentItem()));
    QVERIFY(ItemBin::isBin(items.at(selected + 1)->parentItem()));
    for (int i = items.size() - PageRoot::KeepLoose; i < items.size(); ++i)
        QCOMPARE(items.at(i)->parentItem(), root);
    QCOMPARE(group->parentItem(), root);
    QCOMPARE(host.page->pageItems(), items);
    for (QGraphicsItem *child : root->childItems()) {
        if (ItemBin::isBin(child))
            QVERIFY(child->childItems().size() >= PageRoot::MinBinSize
                    && child->childItems().size() <= PageRoot::BinSize);
    }
}

void TestPageRoot::hitTestsReachGatheredStrokesAndWhatLiesBeneath()
{
    PageFixture host;
    QGraphicsItem *root = host.page->parentItem();
    QPixmap sheet(800, 600);
    sheet.fill(Qt::white);
    auto *beneath = new CustomPixmapItem(sheet, root);
    const QList<QGraphicsItem *> dashes = addDashes(root, 300);
    rootOf(host.page)->gather();
    // Whole runs of bins are gathered a level up.
    QVERIFY(ItemBin::isBin(dashes.at(5)->parentItem()));
    QVERIFY(ItemBin::isBin(dashes.at(5)->parentItem()->parentItem()));

    QCOMPARE(host.page->itemAt(onDash(5), QTransform()), dashes.at(5));
    // Inside the bin's bounds but on no stroke: the picture beneath.
    QVERIFY(ItemBin::isBin(host.page->QGraphicsScene::itemAt(belowDash(5), QTransform())));
    QCOMPARE(host.page->itemAt(belowDash(5), QTransform()), beneath);

    // The scene's area queries find gathered strokes too.
    const QList<QGraphicsItem *> near = host.page->items(QRectF(onDash(5) - QPointF(2, 2), QSizeF(4, 4)));
    QVERIFY(near.contains(dashes.at(5)));
    // A stroke moved while gathered is found at its new place only.
    dashes.at(6)->moveBy(0, 300);
    QCOMPARE(host.page->itemAt(onDash(6), QTransform()), beneath);
    QCOMPARE(host.page->itemAt(onDash(6) + QPointF(0, 300), QTransform()), dashes.at(6));
}

void TestPageRoot::selectionOpensTheBinInPlace()
{
    PageFixture host;
    QGraphicsItem *root = host.page->parentItem();
    const QList<QGraphicsItem *> dashes = addDashes(root, 300);
    rootOf(host.page)->gather();

    dashes.at(10)->setSelected(true);
    QCOMPARE(dashes.at(10)->parentItem(), root);
    // Its bin's other strokes come out too, so the order holds exactly.
    QCOMPARE(dashes.at(11)->parentItem(), root);
    QCOMPARE(host.page->pageItems(), dashes);
    QCOMPARE(host.page->selectedItems().size(), 1);
    QCOMPARE(static_cast<QGraphicsItem *>(host.page->selectedItems().first()), dashes.at(10));

    // An outline over several bins selects their strokes; the scene walks a
    // list that held the bins while they are opened.
    QPainterPath outline;
    outline.addRect(QRectF(0, 0, 800, 200));
    host.page->setSelectionArea(outline);
    QCOMPARE(host.page->selectedItems().size(), 7 * Columns);
    for (int i = 0; i < 7 * Columns; ++i)
        QCOMPARE(dashes.at(i)->parentItem(), root);
    QCOMPARE(host.page->pageItems(), dashes);
    host.page->clearSelection();

    // Grouping gathered strokes takes them all, and the next gather clears
    // away the emptied bins.
    rootOf(host.page)->gather();
    host.page->selectAllItems();
    host.page->addSelectedItemToGroup();
    QCOMPARE(host.page->childItems().size(), 1);
    rootOf(host.page)->gather();
    QCOMPARE(binCount(host.page), 0);
    QCOMPARE(host.page->pageItems().size(), 1);
}

void TestPageRoot::stackMovesAndZoomReachGatheredStrokes()
{
    PageFixture host;
    QGraphicsItem *root = host.page->parentItem();
    const QList<QGraphicsItem *> dashes = addDashes(root, 300);
    rootOf(host.page)->gather();

    dashes.at(3)->setSelected(true);
    host.page->topSelectedItem();
    QList<QGraphicsItem *> expected = dashes;
    expected.move(3, expected.size() - 1);
    QCOMPARE(host.page->pageItems(), expected);
    host.page->clearSelection();

    rootOf(host.page)->gather();
    QVERIFY(ItemBin::isBin(dashes.at(0)->parentItem()));
    QList<QRectF> bounds;
    for (QGraphicsItem *dash : qAsConst(dashes))
        bounds << dash->sceneBoundingRect();
    host.page->partScale(2);
    const QPointF centre = host.page->sceneRect().center();
    for (int i = 0; i < dashes.size(); ++i) {
        const QRectF scaled = dashes.at(i)->sceneBoundingRect();
        const QRectF want((bounds.at(i).topLeft() - centre) * 2 + centre, bounds.at(i).size() * 2);
        QVERIFY2(qAbs(scaled.left() - want.left()) < 0.5 && qAbs(scaled.width() - want.width()) < 0.5,
                 qPrintable(QString::number(i)));
    }
    // The bins themselves stay where the root is, untransformed.
    for (QGraphicsItem *child : root->childItems()) {
        if (ItemBin::isBin(child))
            QVERIFY(child->transform().isIdentity() && child->pos().isNull());
    }
}

void TestPageRoot::shownPageRepaintsAsAWholePaint()
{
    ShownPage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    QGraphicsItem *root = host.page->parentItem();
    const QList<QGraphicsItem *> dashes = addDashes(root, 300);
    QCoreApplication::processEvents();
    QVERIFY(ItemBin::isBin(dashes.at(0)->parentItem()));
    QTRY_COMPARE(differingFromWholePaint(host.view), 0);

    // A gathered stroke moved where its bin was not, without being selected:
    // the bin's bounds must follow it for the repaint to show it.
    dashes.at(0)->setPos(0, 360);
    QTest::qWait(50);
    QCOMPARE(differingFromWholePaint(host.view), 0);
    // A gathered stroke hidden (deleted by undo's means) leaves no trace.
    dashes.at(1)->setVisible(false);
    QTest::qWait(50);
    QCOMPARE(differingFromWholePaint(host.view), 0);
    host.page->partScale(0.5);
    QTest::qWait(50);
    QCOMPARE(differingFromWholePaint(host.view), 0);
}

QTEST_MAIN(TestPageRoot)
#include "tst_pageroot.moc"
