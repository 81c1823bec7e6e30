// The pixel and object erasers through a real View: the integer width of
// segments, command and record against the real width the items get,
// clicks, locked items, segments of a deleted page, the host's touch entry,
// finger erasing through Qt's mouse synthesis, exact undo and replay.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/erasepixelcommand.h"
#include "commands/removeitemcommand.h"
#include "ink/customwritingitem.h"
#include "items/customgroupitem.h"
#include "boardinput.h"
#include "erasereference.h"
#include "pagefixture.h"
#include "replayrig.h"
#include "state/globalpen.h"
#include "state/useraction.h"
#include "testitem.h"

#include <QGraphicsPathItem>
#include <QtTest>

namespace {
// Logs the erase records: "erase <width> <points> <ids>".
class EraseLog : public RecordingPageRecorder
{
public:
    using RecordingPageRecorder::RecordingPageRecorder;
    // Keeps the raw points and ids beside the log line, so that a test can feed the very same
    // trail to a reference, then lets PageRecorder do its own recording.
    void erasePixel(int width, const QList<QPointF> &points, const QList<QUuid> &ids) override
    {
        QStringList names;
        for (const QUuid &id : ids)
            names << name(id);
        log << QStringLiteral("erase %1 %2 %3").arg(width).arg(points.size()).arg(names.join(','));
        lastPoints = points;
        lastIds = ids;
        PageRecorder::erasePixel(width, points, ids);
    }
    // Both hold the latest erase record only and are empty until there is one.
    QList<QPointF> lastPoints;
    QList<QUuid> lastIds;
};

// Tells the width it was erased with.
class WidthItem : public TestItem
{
public:
    using TestItem::TestItem;
    // Notes the width before the base class erases, one entry a call, so the list also tells how
    // often the item was erased.
    void erase(const QList<QPointF> &points, double width) override
    {
        widths << width;
        TestItem::erase(points, width);
    }
    QList<double> widths;
};

// A page of short wavy strokes in rows, some turned, scaled or mirrored,
// some in a turned group, and two plain items; all in the order made.
QList<CustomAbstractItem *> strokePage(WorkSpace *page)
{
    // The order of this list matters: two pages built by this function are compared index by
    // index. It holds 160 strokes at 0 to 159, the group at 160 and the plain items at 161 and
    // 162.
    QList<CustomAbstractItem *> strokes;
    auto *group = new CustomGroupItem(page->parentItem());
    for (int s = 0; s < 160; ++s) {
        auto *stroke = new CustomWritingItem(page->parentItem());
        // Hue and width vary with s: stroke 10 gets hue 370 % 360 = 10 and width 3 + 2 = 5.
        stroke->setPen(QPen(QColor::fromHsv(s * 37 % 360, 200, 160), 3 + s % 4));
        // Sixteen strokes to a row, ten rows: stroke 17 is in column 1 of row 1 and starts at (85,
        // 112).
        const QPointF origin(40 + (s % 16) * 45.0, 60 + (s / 16) * 52.0);
        for (int i = 0; i < 8; ++i)
            stroke->addPoint(QPointF(i * 4.0, 10 * qSin(i * 0.7 + s)));
        stroke->redraw();
        stroke->setPos(origin);
        // Cases 1 to 3 turn and enlarge, mirror or shrink the stroke; with remainder 0 or 4 it
        // stays as it is.
        switch (s % 5) {
        case 1:
            stroke->setTransform(QTransform().rotate(30 + s).scale(1.5, 1.5));
            break;
        case 2:
            stroke->setTransform(QTransform().scale(-1, 1));
            break;
        case 3:
            stroke->setTransform(QTransform().scale(0.6, 0.6));
            break;
        default:
            break;
        }
        // Every seventh stroke, from 0 to 154, joins the group: 23 in all. They stay in the list
        // as well.
        if (s % 7 == 0)
            group->addToGroup(stroke);
        strokes << stroke;
    }
    // Turned once its strokes are in, so those strokes get a rotation that comes from their parent
    // and not from their own transform.
    group->setTransform(QTransform().rotate(3));
    strokes << group;
    // Items that are no strokes take the outline test as ever.
    for (int k = 0; k < 2; ++k) {
        auto *shape = new TestItem(QRectF(0, 0, 60, 60), page->parentItem());
        // At (300, 190) and (500, 190); the first stays upright, the second is turned by 20
        // degrees.
        shape->setPos(300 + k * 200, 190);
        shape->setTransform(QTransform().rotate(20 * k));
        strokes << shape;
    }
    return strokes;
}

QList<QPointF> across(double y)
{
    // Eleven points from x 100 to 500 in steps of 40, all at height y, which makes ten segments
    // when dragged.
    QList<QPointF> track;
    for (int x = 100; x <= 500; x += 40)
        track << QPointF(x, y);
    return track;
}
} // namespace

// Each test starts on a fresh page with a logging recorder, shown in a fresh View, and drives it
// with mouse or touch events or calls the page's entry itself. The results are read from three
// places: the items' erase regions, the recorder's log and the undo stack. Pen, eraser width and
// tool are global, so init and cleanup set them back between tests.
class TestEraserTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void widthIsWholeExceptForTheItems();
    void clickChangesNothing();
    void lockedItemsKeepTheirInk();
    void segmentsOfADeletedPage();
    void touchEntryUsesTheFirstFinger();
    void fingerErasesThroughMouseSynthesis();
    void temporaryEraserReturnsToThePen();
    void undoRestoresExactPixels();
    void replayGivesTheSamePage();
    void objectEraserHidesWhatTheLassoTakes();
    // Qt Test runs the function of the same name without _data once for each row made here.
    void manyStrokesEraseAsTheOutlineTells_data();
    void manyStrokesEraseAsTheOutlineTells();

private:
    void choose(Action action);
    QPoint at(const QPointF &scenePos) const;
    void drag(const QList<QPointF> &track, bool checkSegments = false);

    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    // Recorder of the page that init makes. A fixture made later in a test does not get it, so its
    // strokes do not show up in this log.
    EraseLog *m_log = nullptr;
    QTouchDevice *m_device = nullptr;
};

void TestEraserTool::initTestCase()
{
    // One device serves all tests; it is made once, before the first of them.
    m_device = QTest::createTouchDevice();
    GlobalPen::init(Qt::black, QImage(), QString(), 6, Qt::SolidLine, -1);
}

void TestEraserTool::init()
{
    // The width is global and some tests change it, so each test begins at 20 again, which the
    // expected "erase 20" lines rely on.
    GlobalPen::setEraserWidth(20);
    m_fixture = std::make_unique<PageFixture>();
    m_log = new EraseLog(m_fixture->page->id());
    // Set before the View shows the page, so the log is in place before any input arrives.
    m_fixture->page->setRecorder(m_log);
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
}

void TestEraserTool::cleanup()
{
    // The View goes first, while the page it shows still exists; segmentsOfADeletedPage tries the
    // other order on purpose.
    m_view.reset();
    m_fixture.reset();
    BoardInput::choose(ActionNone);
}

void TestEraserTool::choose(Action action)
{
    BoardInput::choose(action);
}

QPoint TestEraserTool::at(const QPointF &scenePos) const
{
    // Window coordinates, because the mouse events are sent to the View's window and not to its
    // viewport.
    return BoardInput::windowPoint(*m_view, scenePos);
}

// Presses at the first point, moves to each later one and releases at the last, so a track of n
// points makes n - 1 moves. A failed check returns from here only: the button is then not released
// and the calling test runs on.
void TestEraserTool::drag(const QList<QPointF> &track, bool checkSegments)
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(track.first()));
    for (int i = 1; i < track.size(); ++i)
        QTest::mouseMove(window, at(track.at(i)));
    // Checked before the release, since the segments exist only while the stroke is under way.
    if (checkSegments) {
        const QList<QGraphicsPathItem *> segments = m_fixture->page->eraseSegments();
        // One segment for each move: the eleven points of across() give ten.
        QCOMPARE(segments.size(), track.size() - 1);
        QGraphicsPathItem *segment = segments.first();
        QVERIFY(segment);
        QCOMPARE(segment->scene(), m_fixture->page);
        QCOMPARE(segment->zValue(), 4.0);
        QCOMPARE(segment->pen().color(), QColor(Qt::white));
        QCOMPARE(segment->pen().capStyle(), Qt::RoundCap);
        // The segment is drawn with the whole part of the width: 20.7 gives 20.
        QCOMPARE(segment->pen().widthF(), double(int(GlobalPen::eraserWidth())));
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(track.last()));
}

void TestEraserTool::widthIsWholeExceptForTheItems()
{
    // A fraction makes the real width and the whole one tell apart: 20.7 for the item, 20 for
    // segments, command and record.
    GlobalPen::setEraserWidth(20.7);
    auto *item = new WidthItem(QRectF(0, 0, 300, 100), m_fixture->page->parentItem());
    item->setPos(150, 150);
    choose(ActionPixelEraser);
    const QList<QPointF> track = across(200);
    drag(track, true);
    // One entry also proves that the item was erased once for the whole stroke, not once for each
    // segment.
    QCOMPARE(item->widths, QList<double>{20.7});
    QVERIFY(m_fixture->page->eraseSegments().isEmpty());
    QVERIFY(m_fixture->page->eraseTrail().isEmpty());
    // The item erased with the real width...
    QCOMPARE(item->eraseRegion().size(), 1);
    QCOMPARE(item->eraseRegion().top(), item->eraseFootprint(track, 20.7));
    // ...the command and the record carry the whole width.
    QCOMPARE(
        m_log->log.filter(QStringLiteral("erase")),
        QStringList{QStringLiteral("erase 20 %1 %2").arg(track.size()).arg(RecordingPageRecorder::name(item->id()))});
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const ErasePixelCommand *>(m_fixture->stack.command(0)));
    m_fixture->stack.undo();
    // Undo may either take the region off the stack or leave an empty one on top; both mean that
    // nothing is erased.
    QVERIFY(item->eraseRegion().isEmpty() || item->eraseRegion().top().isEmpty());
    m_fixture->stack.redo();
    // Redo erases from the command, which holds the whole width, so the item now gets 20 and the
    // footprint belonging to it.
    QCOMPARE(item->widths.last(), 20.0);
    QCOMPARE(item->eraseRegion().top(), item->eraseFootprint(track, 20));
}

void TestEraserTool::clickChangesNothing()
{
    auto *item = new TestItem(QRectF(0, 0, 300, 100), m_fixture->page->parentItem());
    item->setPos(150, 150);
    choose(ActionPixelEraser);
    // Press and release with no move between them make no segment, hence no erase, no command and
    // no record.
    QTest::mouseClick(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({200, 200}));
    QVERIFY(item->eraseRegion().isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.filter(QStringLiteral("erase")).isEmpty());
    QVERIFY(m_fixture->page->eraseSegments().isEmpty());
}

void TestEraserTool::lockedItemsKeepTheirInk()
{
    auto *locked = new TestItem(QRectF(0, 0, 300, 60), m_fixture->page->parentItem());
    locked->setPos(150, 170);
    locked->lock(true);
    auto *open = new TestItem(QRectF(0, 0, 300, 60), m_fixture->page->parentItem());
    open->setPos(150, 300);
    choose(ActionPixelEraser);
    // The track runs through both items: along y 200 inside the locked one (y 170 to 230), then
    // along y 330 inside the open one (y 300 to 360). Only the lock can explain a difference.
    drag({{120, 200}, {300, 200}, {300, 330}, {500, 330}});
    QVERIFY(locked->eraseRegion().isEmpty());
    QCOMPARE(open->eraseRegion().size(), 1);
    // The record carries all four points but names the open item alone.
    QCOMPARE(m_log->log.filter(QStringLiteral("erase")),
             QStringList{QStringLiteral("erase 20 4 %1").arg(RecordingPageRecorder::name(open->id()))});
}

void TestEraserTool::segmentsOfADeletedPage()
{
    // A stroke under way when its page goes: the next stroke elsewhere must
    // not touch the dead page's segments.
    choose(ActionPixelEraser);
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({200, 100}));
    QTest::mouseMove(window, at({300, 100}));
    // The press makes no segment; the two moves make one each.
    QCOMPARE(m_fixture->page->eraseSegments().size(), 2);
    // The page goes with the button still down, and the release below reaches a View that has lost
    // its page.
    m_fixture.reset();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({300, 100}));

    m_fixture = std::make_unique<PageFixture>();
    QVERIFY(m_fixture->page->eraseSegments().isEmpty());
    auto *item = new TestItem(QRectF(0, 0, 300, 100), m_fixture->page->parentItem());
    item->setPos(150, 150);
    // The same View goes on with the new page, so anything it kept from the broken stroke would
    // show in the checked drag.
    m_view->setWorkspace(m_fixture->page);
    drag(across(200), true);
    QCOMPARE(item->eraseRegion().size(), 1);
}

void TestEraserTool::touchEntryUsesTheFirstFinger()
{
    auto *item = new TestItem(QRectF(0, 0, 300, 100), m_fixture->page->parentItem());
    item->setPos(150, 150);
    WorkSpace *page = m_fixture->page;
    QList<QPointF> last;
    // Builds a touch event with scene positions only and calls the page's entry directly; neither
    // the View nor the chosen tool takes part.
    auto send = [&](QEvent::Type type, const QList<QPair<Qt::TouchPointState, QPointF>> &fingers) {
        QList<QTouchEvent::TouchPoint> points;
        Qt::TouchPointStates states;
        for (int i = 0; i < fingers.size(); ++i) {
            QTouchEvent::TouchPoint point(16777217 + i);
            point.setState(fingers.at(i).first);
            point.setScenePos(fingers.at(i).second);
            // A finger seen in the event before moves from where it was then; a new one starts
            // from its own position.
            point.setLastScenePos(i < last.size() ? last.at(i) : fingers.at(i).second);
            points << point;
            states |= fingers.at(i).first;
        }
        // Remembered after the points are built, as the next event's last positions; fingers
        // therefore have to keep their order from call to call.
        last.clear();
        for (const auto &finger : fingers)
            last << finger.second;
        QTouchEvent e(type, m_device, Qt::NoModifier, states, points);
        page->erasePixel(&e);
    };
    // The first finger erases along y 200; a second finger elsewhere does
    // nothing.
    send(QEvent::TouchBegin, {{Qt::TouchPointPressed, {100, 200}}});
    send(QEvent::TouchUpdate, {{Qt::TouchPointMoved, {300, 200}}, {Qt::TouchPointPressed, {600, 500}}});
    // The first finger stays at (300, 200) while the second moves, so the count below stays at the
    // one segment from 100 to 300.
    send(QEvent::TouchUpdate, {{Qt::TouchPointMoved, {300, 200}}, {Qt::TouchPointMoved, {700, 500}}});
    QCOMPARE(m_fixture->page->eraseSegments().size(), 1);
    send(QEvent::TouchUpdate, {{Qt::TouchPointMoved, {500, 200}}, {Qt::TouchPointMoved, {700, 550}}});
    send(QEvent::TouchEnd, {{Qt::TouchPointReleased, {500, 200}}, {Qt::TouchPointReleased, {700, 550}}});
    QCOMPARE(item->eraseRegion().size(), 1);
    // Only the first finger's three places count; its repeated position adds nothing to the area.
    QCOMPARE(item->eraseRegion().top(), item->eraseFootprint({{100, 200}, {300, 200}, {500, 200}}, 20));
    QCOMPARE(m_fixture->stack.count(), 1);

    // A locked page erases nothing.
    m_fixture->stack.clear();
    page->lock(true);
    // Otherwise the new touch would begin with the finished one's end as its last position.
    last.clear();
    send(QEvent::TouchBegin, {{Qt::TouchPointPressed, {100, 220}}});
    send(QEvent::TouchUpdate, {{Qt::TouchPointMoved, {400, 220}}});
    send(QEvent::TouchEnd, {{Qt::TouchPointReleased, {400, 220}}});
    QCOMPARE(m_fixture->stack.count(), 0);
}

void TestEraserTool::fingerErasesThroughMouseSynthesis()
{
    auto *item = new TestItem(QRectF(0, 0, 300, 100), m_fixture->page->parentItem());
    item->setPos(150, 150);
    choose(ActionPixelEraser);
    QWidget *viewport = m_view->viewport();
    // Each statement sends its event when the temporary sequence object is destroyed at the end of
    // the line, so the four arrive one by one as a press, two moves and a release.
    QTest::touchEvent(viewport, m_device).press(0, at({100, 200}), viewport);
    QTest::touchEvent(viewport, m_device).move(0, at({300, 200}), viewport);
    QTest::touchEvent(viewport, m_device).move(0, at({500, 200}), viewport);
    QTest::touchEvent(viewport, m_device).release(0, at({500, 200}), viewport);
    // One region and one command: the finger must not erase both as a touch and as the mouse made
    // from it.
    QCOMPARE(item->eraseRegion().size(), 1);
    QVERIFY(!item->eraseRegion().top().isEmpty());
    QCOMPARE(m_fixture->stack.count(), 1);
    // With the finger up, the page must not believe that a touch is still going on.
    QVERIFY(!m_fixture->page->touchHandling());
}

void TestEraserTool::temporaryEraserReturnsToThePen()
{
    auto *item = new TestItem(QRectF(0, 0, 300, 100), m_fixture->page->parentItem());
    item->setPos(150, 150);
    // The pen has to be chosen first, as it is the tool the temporary eraser must give back after
    // the stroke.
    choose(ActionHardPen);
    choose(ActionTemporaryEraser);
    drag(across(200));
    QCOMPARE(item->eraseRegion().size(), 1);
    QCOMPARE(UserAction::currentAction(), ActionHardPen);
}

void TestEraserTool::undoRestoresExactPixels()
{
    // A real stroke erased twice: undoing the second erase gives back the
    // page as the first left it, pixel for pixel.
    choose(ActionHardPen);
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 300}));
    // The wave stays between y 240 and 360, so the erasing lines from y 150 to 450 below cross it
    // completely.
    for (int x = 110; x <= 600; x += 10)
        QTest::mouseMove(window, at({double(x), 300 + 60 * qSin(x * 0.02)}));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({600, 300}));
    // Drops the writing command, so that the stack counts the two erases only.
    m_fixture->stack.clear();
    choose(ActionPixelEraser);
    drag({{200, 150}, {200, 450}});
    const QImage once = ReplayRig::render(m_fixture->page);
    drag({{400, 150}, {400, 450}});
    const QImage twice = ReplayRig::render(m_fixture->page);
    // Guards the test itself: if the second erase changed nothing, the comparisons after undo and
    // redo would prove nothing.
    QVERIFY(ReplayRig::differingPixels(once, twice) > 50);
    QCOMPARE(m_fixture->stack.count(), 2);
    m_fixture->stack.undo();
    QCOMPARE(ReplayRig::differingPixels(ReplayRig::render(m_fixture->page), once), 0);
    m_fixture->stack.redo();
    QCOMPARE(ReplayRig::differingPixels(ReplayRig::render(m_fixture->page), twice), 0);
}

void TestEraserTool::replayGivesTheSamePage()
{
    // The rig brings its own page and View, so the one from init is closed first.
    m_view.reset();
    ReplayRig rig;
    rig.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
    QWindow *window = rig.view.windowHandle();
    // Takes window positions as they are, without mapping, and sends the first point again as a
    // move, unlike the member function of this name.
    auto drag = [&](const QList<QPointF> &track) {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, track.first().toPoint());
        for (const QPointF &p : track)
            QTest::mouseMove(window, p.toPoint());
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, track.last().toPoint());
    };
    choose(ActionHardPen);
    for (int row = 0; row < 3; ++row) {
        QList<QPointF> track;
        // Three waves around y 150, 270 and 390, each 30 high either way, so they lie between y
        // 120 and 420.
        for (int x = 100; x <= 600; x += 10)
            track << QPointF(x, 150 + row * 120 + 30 * qSin(x * 0.03));
        drag(track);
    }
    choose(ActionPixelEraser);
    // Down through all three rows, then up through them again, so that both directions are
    // replayed.
    drag({{250, 80}, {260, 300}, {270, 520}});
    drag({{450, 520}, {440, 80}});
    const QImage original = ReplayRig::render(rig.page);
    QVERIFY(rig.replay());
    const QImage replayed = ReplayRig::render(rig.player.playerPage());
    QCOMPARE(ReplayRig::differingPixels(original, replayed), 0);
}

void TestEraserTool::objectEraserHidesWhatTheLassoTakes()
{
    auto *a = new TestItem(QRectF(0, 0, 80, 40), m_fixture->page->parentItem());
    a->setPos(150, 150);
    auto *b = new TestItem(QRectF(0, 0, 80, 40), m_fixture->page->parentItem());
    b->setPos(300, 150);
    auto *locked = new TestItem(QRectF(0, 0, 80, 40), m_fixture->page->parentItem());
    locked->setPos(450, 150);
    locked->lock(true);
    choose(ActionObjectEraser);
    // A closed rectangle from (100, 100) to (600, 250) around all three items; the locked one is
    // inside as well and must survive.
    drag({{100, 100}, {600, 100}, {600, 250}, {100, 250}, {100, 100}});
    QVERIFY(!a->isVisible() && !b->isVisible());
    QVERIFY(locked->isVisible());
    const QStringList group = m_log->log.filter(QRegularExpression(QStringLiteral("AddRemove|removeItem")));
    // Two of the four lines are the removals; the other two come from the AddRemove part of the
    // pattern.
    QCOMPARE(group.size(), 4);
    QCOMPARE(m_log->log.filter(QStringLiteral("removeItem")).size(), 2);
    // Both items go in one command, so a single undo brings them back together.
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const RemoveItemCommand *>(m_fixture->stack.command(0)));
    m_fixture->stack.undo();
    QVERIFY(a->isVisible() && b->isVisible());

    // A lasso that takes nothing records and pushes nothing.
    m_fixture->stack.clear();
    m_log->log.clear();
    // The items end at y 190, well above this lasso.
    drag({{100, 400}, {200, 400}, {200, 500}});
    QVERIFY(m_log->log.filter(QStringLiteral("removeItem")).isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
}

void TestEraserTool::manyStrokesEraseAsTheOutlineTells_data()
{
    QTest::addColumn<double>("width");
    // Widths on both sides of the layout's measures: 3 is no wider than the thinnest pen, and 90
    // is wider than the 52 between two rows of strokes.
    QTest::newRow("width 20") << 20.0;
    QTest::newRow("width 3") << 3.0;
    QTest::newRow("width 90") << 90.0;
}

void TestEraserTool::manyStrokesEraseAsTheOutlineTells()
{
    // The items erased, their erased areas and the page's pixels are what
    // stroking the trail's pieces into an outline for every item, testing
    // it, and erasing disc by disc give on a second page alike.
    QFETCH(double, width);
    GlobalPen::setEraserWidth(width);
    const QList<CustomAbstractItem *> strokes = strokePage(m_fixture->page);
    // A second page built alike but not shown; the reference erases it, then the two are compared
    // by index, as the ids belong to one page only.
    PageFixture reference;
    const QList<CustomAbstractItem *> alike = strokePage(reference.page);
    choose(ActionPixelEraser);
    QList<QPointF> track;
    for (int i = 0; i < 420; ++i) {
        // Three rows of 140 points, the middle one running back: point 139 is at x 756.7, and
        // point 140 starts the second row at x 770. The rows lie around y 70, 220 and 370.
        const int row = i / 140;
        const int col = i % 140;
        const double x = row % 2 ? 770 - col * 5.3 : 20 + col * 5.3;
        track << QPointF(x, 70 + row * 150 + 25 * qSin(i * 0.09));
    }
    drag(track);
    // Taken from the record instead of the track, because the mouse positions were rounded to
    // window pixels and the reference must erase along what the page really got.
    const QList<QPointF> points = m_log->lastPoints;
    QVERIFY(points.size() > 100);

    const QImage untouched = ReplayRig::render(reference.page);
    QList<int> expected;
    // The hit test takes the whole width and the footprint the real one, the same split as in the
    // tool; with the whole widths of this table the two are equal.
    for (QGraphicsItem *hit : EraseReference::hits(*reference.page, points, int(width))) {
        auto *item = dynamic_cast<CustomAbstractItem *>(hit);
        QVERIFY(item);
        expected << int(alike.indexOf(item));
        item->erase(EraseReference::footprint(*item, points, width));
    }
    QList<int> erased;
    for (const QUuid &id : m_log->lastIds) {
        // Stays -1 if no item has this id, which then fails the comparison with expected. The
        // search stops at the first match.
        int index = -1;
        for (int k = 0; k < strokes.size() && index < 0; ++k)
            index = strokes.at(k)->id() == id ? k : -1;
        erased << index;
    }
    QVERIFY(expected.size() > 10);
    // The plain items lie under the trail's second row.
    QVERIFY(expected.contains(int(strokes.size()) - 1));
    QVERIFY(expected.contains(int(strokes.size()) - 2));
    // Of the 163 items fewer than 143 may be hit, so the trail has to miss some and the test sees
    // wrong hits as well as missed ones.
    QVERIFY(expected.size() < strokes.size() - 20);
    // Compares the order too: the record must name the items in the order the reference finds
    // them.
    QCOMPARE(erased, expected);
    for (int k = 0; k < strokes.size(); ++k) {
        const QStack<QRegion> got = strokes.at(k)->eraseRegion();
        const QStack<QRegion> want = alike.at(k)->eraseRegion();
        // An item that was not erased may have an empty stack, where top() is not allowed; it
        // counts as an empty region.
        QCOMPARE(got.isEmpty() ? QRegion() : got.top(), want.isEmpty() ? QRegion() : want.top());
    }
    const QImage after = ReplayRig::render(reference.page);
    // Makes sure that the reference really erased something visible before the two pages are
    // compared pixel by pixel.
    QVERIFY(ReplayRig::differingPixels(untouched, after) > 100);
    QCOMPARE(ReplayRig::differingPixels(ReplayRig::render(m_fixture->page), after), 0);
}

QTEST_MAIN(TestEraserTool)
#include "tst_erasertool.moc"
