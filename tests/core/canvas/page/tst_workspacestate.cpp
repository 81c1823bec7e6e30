// What a page is after construction, the process-wide shared state, the
// per-pointer slots, and what a page leaves behind when it is deleted.
#include "canvas/menus/itemmenu.h"
#include "canvas/menus/itemtool.h"
#include "canvas/menus/recyclebin.h"
#include "canvas/menus/slider.h"
#include "content/table/tablemenu.h"
#include "canvas/page/workspace.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/menus/workspacemenu.h"
#include "sceneinput.h"
#include "state/boardcontext.h"
#include "state/useraction.h"

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

class TestWorkSpaceState : public QObject
{
    Q_OBJECT
private slots:
    void constructors_data();
    void constructors();
    void sharedToolsAppearOnce();
    void toolParameters();
    void pointerSlots();
    void toolChangeAndCancelDropPointerState();
    void deletedPageLeavesAnotherPagesEraseWhole();
    void deletedPageForgetsTheTextItem();
    void deletedPageDeletesItsItemsWhileItRecords();
};

void TestWorkSpaceState::constructors_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("parent only") << 0 << QRectF();
    QTest::newRow("scene rect") << 1 << QRectF(0, 0, 640, 480);
    QTest::newRow("x, y, width, height") << 2 << QRectF(10, 20, 300, 200);
}

void TestWorkSpaceState::constructors()
{
    QFETCH(int, which);
    QFETCH(QRectF, rect);
    QObject owner;
    WorkSpace *page = nullptr;
    if (which == 0)
        page = new WorkSpace(&owner);
    else if (which == 1)
        page = new WorkSpace(rect, &owner);
    else
        page = new WorkSpace(rect.x(), rect.y(), rect.width(), rect.height(), &owner);
    QCOMPARE(page->parent(), &owner);
    if (!rect.isNull())
        QCOMPARE(page->sceneRect(), rect);

    QVERIFY(!page->id().isNull());
    QCOMPARE(page->index(), 0);
    QVERIFY(!page->locked());
    QVERIFY(!page->lockItem());
    QVERIFY(!page->undoStack());
    QVERIFY(!page->recorder());
    QCOMPARE(page->scaleRatio(), 1.0);
    QCOMPARE(page->backgroundImageType(), 0);
    QCOMPARE(page->areaWidthMin(), 1);
    QCOMPARE(page->areaWidthMax(), 1);
    QCOMPARE(page->areaHeightMin(), 1);
    QCOMPARE(page->areaHeightMax(), 1);
    QCOMPARE(page->areaTopLeft(), QPointF(0, 0));
    QVERIFY(!page->touchHandling());
    for (int slot : {0, 1, WorkSpace::PointerSlots - 1}) {
        QVERIFY(!page->touchItem(slot));
        QVERIFY(!page->selectPathItem(slot));
    }
    // The root of the page's items caches its picture in item coordinates.
    QGraphicsRectItem *root = page->parentItem();
    QCOMPARE(root->zValue(), 2.0);
    QCOMPARE(root->cacheMode(), QGraphicsItem::ItemCoordinateCache);

    // Two pages never share an id.
    WorkSpace other;
    QVERIFY(other.id() != page->id());
}

void TestWorkSpaceState::sharedToolsAppearOnce()
{
    // Nothing exists before the host's first call.
    QVERIFY(!WorkSpace::workspaceMenu());
    QVERIFY(!WorkSpace::itemMenu());
    QVERIFY(!WorkSpace::tableMenu());
    QVERIFY(!WorkSpace::textTool());
    QVERIFY(!WorkSpace::itemTool());
    QVERIFY(!WorkSpace::formulatorEditor());
    QVERIFY(!WorkSpace::recycleBin());
    QVERIFY(!WorkSpace::slider());
    WorkSpace::retranslateUi();

    WorkSpace::initializeStaticTool();
    const QList<QWidget *> made{WorkSpace::workspaceMenu(), WorkSpace::itemMenu(),   WorkSpace::tableMenu(),
                                WorkSpace::itemTool(),      WorkSpace::recycleBin(), WorkSpace::slider()};
    for (QWidget *tool : made) {
        QVERIFY(tool);
        // Top-level and hidden until a page needs it.
        QVERIFY(!tool->parent());
        QVERIFY(!tool->isVisible());
    }
    // The floating windows stay above the board.
    for (QWidget *floating :
         {static_cast<QWidget *>(WorkSpace::itemTool()), static_cast<QWidget *>(WorkSpace::recycleBin())}) {
        QVERIFY(floating->windowFlags() & Qt::Tool);
        QVERIFY(floating->windowFlags() & Qt::WindowStaysOnTopHint);
    }
    WorkSpace::initializeStaticTool();
    const QList<QWidget *> again{WorkSpace::workspaceMenu(), WorkSpace::itemMenu(),   WorkSpace::tableMenu(),
                                 WorkSpace::itemTool(),      WorkSpace::recycleBin(), WorkSpace::slider()};
    QCOMPARE(again, made);
    WorkSpace::retranslateUi();
    // A page's end leaves the shared tools alone.
    delete new WorkSpace;
    QCOMPARE(WorkSpace::recycleBin(), static_cast<RecycleBin *>(made.at(4)));
}

void TestWorkSpaceState::toolParameters()
{
    QCOMPARE(WorkSpace::tableRow(), 1);
    QCOMPARE(WorkSpace::tableColumn(), 1);
    QCOMPARE(WorkSpace::polygonType(), 0);
    QCOMPARE(WorkSpace::solidFigureType(), 0);
    QCOMPARE(WorkSpace::lineStyle(), 0);
    QVERIFY(!WorkSpace::show2DSignal());

    WorkSpace::setPolygonType(3);
    WorkSpace::setSolidFigureType(5);
    WorkSpace::setLineStyle(2);
    WorkSpace::setTableRowAndColumn(4, 7);
    WorkSpace::setShow2DSignal(true);
    QCOMPARE(WorkSpace::polygonType(), 3);
    QCOMPARE(WorkSpace::solidFigureType(), 5);
    QCOMPARE(WorkSpace::lineStyle(), 2);
    QCOMPARE(WorkSpace::tableRow(), 4);
    QCOMPARE(WorkSpace::tableColumn(), 7);
    QVERIFY(WorkSpace::show2DSignal());
    WorkSpace::setPolygonType(0);
    WorkSpace::setSolidFigureType(0);
    WorkSpace::setLineStyle(0);
    WorkSpace::setTableRowAndColumn(1, 1);
    WorkSpace::setShow2DSignal(false);
}

void TestWorkSpaceState::pointerSlots()
{
    WorkSpace page(0, 0, 100, 100);
    UserAction::setAction(ActionSelect);
    // 256 fingers at once: the first 255 get slots 0..254 and an outline
    // each; the last one gets no slot and is stored nowhere.
    QTouchDevice *device = QTest::createTouchDevice();
    sendSceneTouch(&page, device, QEvent::TouchBegin, Qt::TouchPointPressed, fingerGrid(256));
    int outlines = 0;
    for (QGraphicsItem *item : page.items())
        outlines += qgraphicsitem_cast<QGraphicsPathItem *>(item) != nullptr;
    QCOMPARE(outlines, WorkSpace::PointerSlots);
    QVERIFY(page.selectPathItem(0));
    QVERIFY(page.selectPathItem(254));
    QVERIFY(page.selectPathItem(0) != page.selectPathItem(254));
    // Slots outside 0..254 are neither stored nor read.
    QVERIFY(!page.selectPathItem(255));
    QVERIFY(!page.selectPathItem(-1));
    QVERIFY(!page.touchItem(300));
    QVERIFY(!page.touchItem(-1));
    // A slot whose finger lifted holds nothing.
    QTouchEvent::TouchPoint lifted(1);
    lifted.setState(Qt::TouchPointReleased);
    lifted.setScenePos(fingerGrid(2).at(1));
    lifted.setLastScenePos(fingerGrid(2).at(1));
    QTouchEvent update(QEvent::TouchUpdate, device, Qt::NoModifier, Qt::TouchPointReleased, {lifted});
    QCoreApplication::sendEvent(&page, &update);
    QVERIFY(!page.selectPathItem(1));
    QVERIFY(page.selectPathItem(0));
    UserAction::setAction(ActionNone);
}

void TestWorkSpaceState::toolChangeAndCancelDropPointerState()
{
    WorkSpace page(0, 0, 100, 100);
    UserAction::setAction(ActionSelect);
    QTouchDevice *device = QTest::createTouchDevice();
    sendSceneTouch(&page, device, QEvent::TouchBegin, Qt::TouchPointPressed, fingerGrid(4));
    QGraphicsPathItem *outline = page.selectPathItem(3);
    QVERIFY(outline);
    page.sceneChanged();
    QVERIFY(!page.selectPathItem(3));
    // A pending outline could never be finished, selected or saved: it
    // leaves the page with the tool.
    QVERIFY(!page.items().contains(outline));

    sendSceneTouch(&page, device, QEvent::TouchBegin, Qt::TouchPointPressed, fingerGrid(8));
    outline = page.selectPathItem(7);
    QVERIFY(outline);
    QVERIFY(page.touchHandling());
    page.cancelTouch();
    QVERIFY(!page.touchHandling());
    QVERIFY(!page.selectPathItem(7));
    QVERIFY(!page.items().contains(outline));

    sendSceneTouch(&page, device, QEvent::TouchBegin, Qt::TouchPointPressed, fingerGrid(10));
    outline = page.selectPathItem(9);
    QVERIFY(outline);
    page.resetTempItems();
    QCOMPARE(page.selectPathItem(9), outline);
    page.resetAllTempVar();
    QVERIFY(!page.selectPathItem(9));
    // Forgotten, not deleted: the outline stays on the page.
    QVERIFY(page.items().contains(outline));
    UserAction::setAction(ActionNone);
}

void TestWorkSpaceState::deletedPageLeavesAnotherPagesEraseWhole()
{
    // Each page's eraser keeps its own stroke: a page deleted mid-stroke
    // takes its preview segments with it and leaves another page's stroke
    // as it was.
    QTouchDevice *device = QTest::createTouchDevice();
    auto erase = [device](WorkSpace *page, QEvent::Type type, Qt::TouchPointState state, const QPointF &from,
                          const QPointF &to) {
        QTouchEvent::TouchPoint point(1);
        point.setState(state);
        point.setLastScenePos(from);
        point.setScenePos(to);
        QTouchEvent e(type, device, Qt::NoModifier, state, {point});
        page->erasePixel(&e);
    };
    auto *gone = new WorkSpace(0, 0, 100, 100);
    WorkSpace stays(0, 0, 100, 100);
    for (WorkSpace *page : {gone, &stays}) {
        erase(page, QEvent::TouchBegin, Qt::TouchPointPressed, {10, 10}, {10, 10});
        erase(page, QEvent::TouchUpdate, Qt::TouchPointMoved, {10, 10}, {50, 10});
    }
    QCOMPARE(gone->eraseSegments().size(), 1);
    const QList<QGraphicsPathItem *> segments = stays.eraseSegments();
    QCOMPARE(segments.size(), 1);
    QCOMPARE(segments.first()->scene(), &stays);

    // Neither a page without a stroke nor one mid-stroke touches it.
    delete new WorkSpace;
    delete gone;
    QCOMPARE(stays.eraseSegments(), segments);
    QCOMPARE(stays.eraseTrail(), (QList<QPointF>{{10, 10}, {50, 10}}));
    QVERIFY(stays.items().contains(segments.first()));

    // Its release ends its own stroke.
    erase(&stays, QEvent::TouchEnd, Qt::TouchPointReleased, {50, 10}, {50, 10});
    QVERIFY(stays.eraseSegments().isEmpty());
    QVERIFY(stays.eraseTrail().isEmpty());
    QVERIFY(!stays.items().contains(segments.first()));
}

void TestWorkSpaceState::deletedPageForgetsTheTextItem()
{
    // The text item being inserted may belong to any page; the pointer is
    // only compared, never followed.
    int marker = 0;
    BoardContext::instance().setPendingText(reinterpret_cast<CustomTextItem *>(&marker));
    delete new WorkSpace;
    QVERIFY(!BoardContext::instance().pendingText());
}

void TestWorkSpaceState::deletedPageDeletesItsItemsWhileItRecords()
{
    // Items may report to the recorder as they go, so they go first; the
    // recorder follows, and the page forgets the pending text after it.
    struct WatchedItem : QGraphicsRectItem
    {
        std::function<void()> gone;
        ~WatchedItem() override { gone(); }
    };
    struct WatchedRecorder : PageRecorder
    {
        using PageRecorder::PageRecorder;
        std::function<void()> gone;
        ~WatchedRecorder() override { gone(); }
    };
    auto *page = new WorkSpace(0, 0, 200, 100);
    auto *recorder = new WatchedRecorder(page->id());
    page->setRecorder(recorder);
    auto *item = new WatchedItem;
    item->setParentItem(page->parentItem());
    bool itemSawRecorder = false;
    bool recorderSawRoot = true;
    bool recorderSawText = false;
    item->gone = [&] { itemSawRecorder = page->recorder() == recorder; };
    recorder->gone = [&] {
        recorderSawRoot = page->parentItem() != nullptr;
        recorderSawText = BoardContext::instance().pendingText() != nullptr;
    };
    int marker = 0;
    BoardContext::instance().setPendingText(reinterpret_cast<CustomTextItem *>(&marker));

    delete page;
    QVERIFY(itemSawRecorder);
    QVERIFY(!recorderSawRoot);
    QVERIFY(recorderSawText);
    QVERIFY(!BoardContext::instance().pendingText());
}

QTEST_MAIN(TestWorkSpaceState)
#include "tst_workspacestate.moc"
