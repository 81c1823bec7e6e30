// The page's input dispatch through a real View: touch ids mapped to slots,
// refused touch sequences coming back as mouse input, cancelled touches, the
// mouse latch, instruments, selection outlines, handles and roaming.
#include "canvas/input/inputdispatch.h"
#include "canvas/menus/slider.h"
#include "canvas/input/touchslotmap.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/roamundocommand.h"
#include "commands/scalecommand.h"
#include "items/customtoolitem.h"
#include "items/toolitemprivate.h"
#include "pagefixture.h"
#include "state/useraction.h"
#include "testitem.h"

#include <QGraphicsPathItem>
#include <QGraphicsSceneEvent>
#include <QSignalSpy>
#include <QtTest>

// Drives a page with simulated mouse and touch events sent to a real View and checks what the
// dispatch made of them. Before each test init() makes a fresh View, and cleanup() drops it and
// resets the tool, while the touch device is kept for the whole run. A typical test builds its own
// PageFixture, shows the page, picks a tool through UserAction and calls settle() before sending
// input, since the page learns of the tool late. Results are read from the outlines, item
// positions, page scale and undo stack. The two slot map tests use TouchSlotMap directly.
class TestInputDispatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void slotMapNumbersPointsFromZero();
    void slotMapCopiesEvents();
    void realTouchIdsGetSlots();
    void tenFingersKeepTheirOwnState();
    void refusedTouchComesBackAsMouse();
    void touchCancelResetsEverything();
    void mouseDragStaysWithThePressTool();
    void zoomOutPresses();
    void instrumentPressAndRelease();
    void instrumentTouchStaysWithTheScene();
    void toolChangeDeletesOutlines();
    void outlineSelectsWhatItCrosses();
    void handlesReachableByMouseAndTouch();
    void touchOnItemIsAnItemGesture();
    void roamByTouch();
    void lockedPageShowsTheSlider();

private:
    void show(WorkSpace *page);
    // Gives a point in the View's window. Mouse events are sent to that window and touch points
    // are given relative to the viewport, so one result serves both only because the two origins
    // coincide.
    QPoint at(const QPointF &scenePos) const;

    std::unique_ptr<View> m_view;
    // Shared by the tests, so each should leave it with no finger down; a finger left pressed
    // would carry over into the next test.
    QTouchDevice *m_device = nullptr;
};

namespace {
// A measuring instrument as the page sees one: its type, movable, and
// telling which touch events reached it.
class FakeInstrument : public QGraphicsRectItem
{
public:
    FakeInstrument()
        : QGraphicsRectItem(0, 0, 100, 100)
    {
        // With this flag the base class moves the item on a mouse drag, so no mouse handling is
        // needed here.
        setFlag(ItemIsMovable);
        // Qt delivers touch events only to items that ask for them; without this sceneEvent()
        // would see none.
        setAcceptTouchEvents(true);
    }
    // Above the page's items, its corner at (200, 200).
    static FakeInstrument *placedOn(WorkSpace *page)
    {
        auto *instrument = new FakeInstrument;
        instrument->setPos(200, 200);
        instrument->setZValue(5);
        // Added to the scene itself and not below the page's parent item, so roaming the page
        // would not carry it along. The scene owns it from here on.
        page->addItem(instrument);
        return instrument;
    }
    int type() const override { return CustomItemTypeMeasureTool; }
    QList<QEvent::Type> touches;

protected:
    bool sceneEvent(QEvent *e) override
    {
        if (e->type() == QEvent::TouchBegin || e->type() == QEvent::TouchUpdate || e->type() == QEvent::TouchEnd) {
            touches.append(e->type());
            // Accepting the begin makes this item the target of the rest of the sequence, so
            // updates and the end arrive even when the finger leaves its rectangle.
            e->accept();
            return true;
        }
        // Everything else, mouse events included, must reach the base class, or the item could no
        // longer be dragged.
        return QGraphicsRectItem::sceneEvent(e);
    }
};

int outlinesIn(WorkSpace *page)
{
    int n = 0;
    for (QGraphicsItem *item : page->items())
        n += qgraphicsitem_cast<QGraphicsPathItem *>(item) != nullptr;
    return n;
}

// Call this after each UserAction::setAction(); without it the next input would still meet the
// previous tool.
void settle()
{
    // Tool changes reach the page through posted events.
    QCoreApplication::processEvents();
}
} // namespace

void TestInputDispatch::init()
{
    // Repeated before every test, ahead of the View and of any page the test creates.
    WorkSpace::initializeStaticTool();
    if (!m_device)
        m_device = QTest::createTouchDevice();
    m_view = std::make_unique<View>();
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->resize(800, 600);
    m_view->show();
    // Input sent to a window that is not yet exposed may be lost, so the test does not start
    // before this.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestInputDispatch::cleanup()
{
    // The test's fixture is a local and is already gone here, so in this class the page dies
    // before the View that showed it.
    m_view.reset();
    UserAction::setAction(ActionNone);
    settle();
}

void TestInputDispatch::show(WorkSpace *page)
{
    m_view->setWorkspace(page);
}

QPoint TestInputDispatch::at(const QPointF &scenePos) const
{
    // Without a frame the viewport fills the View's window.
    return m_view->viewport()->mapTo(m_view.get(), m_view->mapFromScene(scenePos));
}

void TestInputDispatch::slotMapNumbersPointsFromZero()
{
    // Qt 5 numbers points (device << 24) + n.
    TouchSlotMap map;
    QCOMPARE(map.acquire(33554433), 0);
    QCOMPARE(map.acquire(33554434), 1);
    // Asking again for a known id returns its slot and takes no second one.
    QCOMPARE(map.acquire(33554433), 0);
    QCOMPARE(map.slotOf(33554434), 1);
    // Looking up an unknown id gives -1 and, unlike acquire(), reserves nothing.
    QCOMPARE(map.slotOf(7), -1);
    map.release(33554433);
    QCOMPARE(map.slotOf(33554433), -1);
    // The lowest free slot is taken again first.
    QCOMPARE(map.acquire(33554435), 0);
    // Slot 0 now belongs to 33554435 and slot 1 still to 33554434; a release does not renumber the
    // others.
    QCOMPARE(map.count(), 2);
    map.clear();
    for (int i = 0; i < TouchSlotMap::Slots; ++i)
        QCOMPARE(map.acquire(1000 + i), i);
    // A full map refuses a further finger with -1 and keeps its count, so callers must expect -1
    // from acquire() as well.
    QCOMPARE(map.acquire(5000), -1);
    QCOMPARE(map.count(), TouchSlotMap::Slots);
}

void TestInputDispatch::slotMapCopiesEvents()
{
    TouchSlotMap map;
    QTouchEvent::TouchPoint a(33554433);
    a.setState(Qt::TouchPointPressed);
    a.setScenePos(QPointF(10, 20));
    QTouchEvent begin(QEvent::TouchBegin, m_device, Qt::NoModifier, Qt::TouchPointPressed, {a});
    auto mapped = map.map(begin);
    QCOMPARE(mapped->touchPoints().first().id(), 0);
    QCOMPARE(mapped->touchPoints().first().scenePos(), QPointF(10, 20));
    QCOMPARE(mapped->device(), m_device);
    // The ids are replaced in the copy; the event passed in keeps the id Qt gave it.
    QCOMPARE(begin.touchPoints().first().id(), 33554433);

    // One finger lifts while another lands in the same event: they do not
    // share a slot, and the lifted one's slot is free afterwards.
    a.setState(Qt::TouchPointReleased);
    QTouchEvent::TouchPoint b(33554434);
    b.setState(Qt::TouchPointPressed);
    // Releases have to take effect after all points are numbered. Freeing slot 0 first would hand
    // it to the new finger, and both points of this event would carry id 0.
    QTouchEvent update(QEvent::TouchUpdate, m_device, Qt::NoModifier, Qt::TouchPointReleased | Qt::TouchPointPressed,
                       {a, b});
    mapped = map.map(update);
    QCOMPARE(mapped->touchPoints().at(0).id(), 0);
    QCOMPARE(mapped->touchPoints().at(1).id(), 1);
    QCOMPARE(map.slotOf(33554433), -1);
    QCOMPARE(map.count(), 1);
    b.setState(Qt::TouchPointReleased);
    QTouchEvent end(QEvent::TouchEnd, m_device, Qt::NoModifier, Qt::TouchPointReleased, {b});
    mapped = map.map(end);
    // A lifted point is still numbered with its old slot, 1 here, so the receiver can tell which
    // finger ended; only then does the count fall to 0.
    QCOMPARE(mapped->touchPoints().first().id(), 1);
    QCOMPARE(map.count(), 0);
}

void TestInputDispatch::realTouchIdsGetSlots()
{
    PageFixture fixture;
    show(fixture.page);
    UserAction::setAction(ActionSelect);
    settle();
    QWidget *viewport = m_view->viewport();

    // Each chained touchEvent() is one event, sent when the temporary dies at the semicolon. So
    // both fingers land together.
    QTest::touchEvent(viewport, m_device)
        .press(0, at({100, 100}), m_view->viewport())
        .press(1, at({300, 100}), m_view->viewport());
    QVERIFY(fixture.page->touchHandling());
    // Outlines are looked up by slot, not by Qt's touch id.
    QGraphicsPathItem *first = fixture.page->selectPathItem(0);
    QGraphicsPathItem *second = fixture.page->selectPathItem(1);
    QVERIFY(first && second);
    QCOMPARE(first->zValue(), 3.0);
    QCOMPARE(first->pen(), QPen(Qt::black, 0, Qt::DotLine));

    QTest::touchEvent(viewport, m_device)
        .move(0, at({120, 140}), m_view->viewport())
        .move(1, at({320, 140}), m_view->viewport());
    // The first element stays where the finger landed while the current position follows it, so
    // mixed up fingers would show in either pair of checks.
    QCOMPARE(first->path().elementAt(0), QPointF(100, 100));
    QCOMPARE(second->path().elementAt(0), QPointF(300, 100));
    QCOMPARE(first->path().currentPosition(), QPointF(120, 140));
    QCOMPARE(second->path().currentPosition(), QPointF(320, 140));

    // The first finger lifts; a new finger takes the freed slot 0.
    QTest::touchEvent(viewport, m_device).release(0, at({120, 140}), m_view->viewport()).stationary(1);
    QVERIFY(!fixture.page->selectPathItem(0));
    // The same object as before: lifting one finger must not rebuild or shift the outline of the
    // other.
    QCOMPARE(fixture.page->selectPathItem(1), second);
    // Test id 2 lands as a new finger, yet its outline is found under 0. A lookup by finger id
    // would miss it.
    QTest::touchEvent(viewport, m_device)
        .press(2, at({500, 300}), m_view->viewport())
        .move(1, at({330, 150}), m_view->viewport());
    QVERIFY(fixture.page->selectPathItem(0));
    QTest::touchEvent(viewport, m_device).move(2, at({510, 300}), m_view->viewport()).stationary(1);
    QCOMPARE(fixture.page->selectPathItem(0)->path().elementAt(0), QPointF(500, 300));
    QCOMPARE(second->path().currentPosition(), QPointF(330, 150));

    QTest::touchEvent(viewport, m_device)
        .release(1, at({330, 150}), m_view->viewport())
        .release(2, at({500, 300}), m_view->viewport());
    // Touch handling ends with the last finger, not with the first one that lifts.
    QVERIFY(!fixture.page->touchHandling());
    QCOMPARE(outlinesIn(fixture.page), 0);
}

void TestInputDispatch::tenFingersKeepTheirOwnState()
{
    PageFixture fixture;
    show(fixture.page);
    UserAction::setAction(ActionSelect);
    settle();
    QWidget *viewport = m_view->viewport();
    // Starts run from x = 40 to 670, all inside the 800 wide View, 70 apart.
    auto start = [](int i) { return QPointF(40 + 70 * i, 100); };

    QTest::QTouchEventSequence press = QTest::touchEvent(viewport, m_device);
    for (int i = 0; i < 10; ++i)
        press.press(i, at(start(i)), m_view->viewport());
    // A named sequence lives until the function returns, so commit() sends it now. Without it the
    // press would go out after the moves.
    press.commit();
    for (int step = 1; step <= 5; ++step) {
        QTest::QTouchEventSequence move = QTest::touchEvent(viewport, m_device);
        for (int i = 0; i < 10; ++i)
            move.move(i, at(start(i) + QPointF(0, 20 * step)), m_view->viewport());
        move.commit();
    }
    QCOMPARE(outlinesIn(fixture.page), 10);
    for (int i = 0; i < 10; ++i) {
        QGraphicsPathItem *outline = fixture.page->selectPathItem(i);
        QVERIFY(outline);
        QCOMPARE(outline->path().elementAt(0), start(i));
        QCOMPARE(outline->path().currentPosition(), start(i) + QPointF(0, 100));
        // One starting point plus one line for each of the five moves: an update adds exactly one
        // element to each finger's path.
        QCOMPARE(outline->path().elementCount(), 6);
    }
    // One finger slides off the view and lifts there: its outline ends.
    QTest::QTouchEventSequence off = QTest::touchEvent(viewport, m_device);
    // Given directly and not through at(), this point lies outside the 800 by 600 View. The
    // sequence belongs to the viewport since the press, so the lift still has to arrive.
    off.move(9, QPoint(900, 700), m_view->viewport());
    for (int i = 0; i < 9; ++i)
        off.stationary(i);
    off.commit();
    QTest::QTouchEventSequence lift = QTest::touchEvent(viewport, m_device);
    lift.release(9, QPoint(900, 700), m_view->viewport());
    // The fingers that stay down are listed as stationary, so that the event describes all ten and
    // only finger 9 ends.
    for (int i = 0; i < 9; ++i)
        lift.stationary(i);
    lift.commit();
    QVERIFY(!fixture.page->selectPathItem(9));
    QCOMPARE(outlinesIn(fixture.page), 9);
    QTest::QTouchEventSequence release = QTest::touchEvent(viewport, m_device);
    for (int i = 0; i < 9; ++i)
        release.release(i, at(start(i) + QPointF(0, 100)), m_view->viewport());
    release.commit();
    QCOMPARE(outlinesIn(fixture.page), 0);
    QVERIFY(!fixture.page->touchHandling());
}

void TestInputDispatch::refusedTouchComesBackAsMouse()
{
    // Zoom out has no touch handler: a tap is refused as touch and reaches
    // the tool as a synthesised mouse press.
    PageFixture fixture;
    show(fixture.page);
    UserAction::setAction(ActionZoomOut);
    settle();
    QTest::touchEvent(m_view->viewport(), m_device).press(0, at({200, 200}), m_view->viewport());
    QTest::touchEvent(m_view->viewport(), m_device).release(0, at({200, 200}), m_view->viewport());
    QVERIFY(!fixture.page->touchHandling());
    // A single factor of 0.86 and a single command show that the tap was not handled twice, once
    // as touch and once as mouse.
    QVERIFY(qAbs(fixture.page->scaleRatio() - 0.86) < 1e-9);
    QCOMPARE(fixture.stack.count(), 1);
    QVERIFY(dynamic_cast<const ScaleCommand *>(fixture.stack.command(0)));
}

void TestInputDispatch::touchCancelResetsEverything()
{
    PageFixture fixture;
    show(fixture.page);
    UserAction::setAction(ActionSelect);
    settle();
    // The two fingers pressed on this device are never released, so it is kept apart from
    // m_device, which the other tests reuse.
    QTouchDevice *device = QTest::createTouchDevice();
    QTest::touchEvent(m_view->viewport(), device)
        .press(0, at({100, 100}), m_view->viewport())
        .press(1, at({200, 100}), m_view->viewport());
    QCOMPARE(outlinesIn(fixture.page), 2);
    QVERIFY(fixture.page->touchHandling());

    // A cancel carries no points, so the page cannot end the fingers one by one from it; it has to
    // drop all its touch state at once.
    QTouchEvent cancel(QEvent::TouchCancel, device, Qt::NoModifier, Qt::TouchPointStates(), {});
    QCoreApplication::sendEvent(m_view->viewport(), &cancel);
    QVERIFY(!fixture.page->touchHandling());
    QCOMPARE(outlinesIn(fixture.page), 0);
    QVERIFY(!fixture.page->selectPathItem(0) && !fixture.page->selectPathItem(1));

    // Mouse input works again at once, and the next touch starts at slot 0.
    QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    // The mouse draws in outline 0, the slot the first finger also takes. A slot left over from
    // the cancelled touch would be in the way here.
    QVERIFY(fixture.page->selectPathItem(0));
    QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    QTouchDevice *next = QTest::createTouchDevice();
    // Finger id 5 on another device still gets slot 0, which holds only if the cancel also emptied
    // the slot map.
    QTest::touchEvent(m_view->viewport(), next).press(5, at({400, 400}), m_view->viewport());
    QVERIFY(fixture.page->selectPathItem(0));
    QTest::touchEvent(m_view->viewport(), next).move(5, at({410, 400}), m_view->viewport());
    QCOMPARE(fixture.page->selectPathItem(0)->path().elementAt(0), QPointF(400, 400));
    QTest::touchEvent(m_view->viewport(), next).release(5, at({400, 400}), m_view->viewport());
}

void TestInputDispatch::mouseDragStaysWithThePressTool()
{
    PageFixture fixture;
    show(fixture.page);
    UserAction::setAction(ActionRoam);
    settle();
    QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    // The press latches its tool, and the moves and the release follow the latch and not the
    // current action.
    QCOMPARE(fixture.page->pressAction(), int(ActionRoam));
    UserAction::setAction(ActionSelect);
    settle();
    QTest::mouseMove(m_view->windowHandle(), at({130, 110}));
    QTest::mouseMove(m_view->windowHandle(), at({150, 120}));
    QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({150, 120}));
    // Still a roam: no selection outline was drawn, one undo step.
    QCOMPARE(fixture.page->parentItem()->pos(), QPointF(50, 20));
    QCOMPARE(outlinesIn(fixture.page), 0);
    QCOMPARE(fixture.stack.count(), 1);
    QVERIFY(dynamic_cast<const RoamUndoCommand *>(fixture.stack.command(0)));
    fixture.stack.undo();
    QCOMPARE(fixture.page->parentItem()->pos(), QPointF(0, 0));
}

void TestInputDispatch::zoomOutPresses()
{
    PageFixture fixture;
    show(fixture.page);
    UserAction::setAction(ActionZoomOut);
    settle();
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    // Ten factors of 0.86 leave about 0.221, and the tolerance absorbs the rounding of the
    // repeated products.
    QVERIFY(qAbs(fixture.page->scaleRatio() - std::pow(0.86, 10)) < 1e-9);
    // Zoom commands do not merge: each click is an undo step, and one undo returns only to 0.86 to
    // the ninth, about 0.257.
    QCOMPARE(fixture.stack.count(), 10);
    fixture.stack.undo();
    QVERIFY(qAbs(fixture.page->scaleRatio() - std::pow(0.86, 9)) < 1e-9);
}

void TestInputDispatch::instrumentPressAndRelease()
{
    PageFixture fixture;
    show(fixture.page);
    FakeInstrument *instrument = FakeInstrument::placedOn(fixture.page);
    UserAction::setAction(ActionRoam);
    settle();
    QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({250, 250}));
    // The item under the pointer decides here: Roam is selected, but a press on an instrument
    // latches the measuring action.
    QCOMPARE(fixture.page->pressAction(), int(ActionMeasureTool));
    QTest::mouseMove(m_view->windowHandle(), at({280, 260}));
    QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({280, 260}));
    // The instrument moved itself, the page did not roam, and letting go
    // returned to the select tool.
    QCOMPARE(instrument->pos(), QPointF(230, 210));
    QCOMPARE(fixture.page->parentItem()->pos(), QPointF(0, 0));
    QCOMPARE(UserAction::currentAction(), ActionSelect);
    QCOMPARE(fixture.stack.count(), 0);
}

void TestInputDispatch::instrumentTouchStaysWithTheScene()
{
    PageFixture fixture;
    show(fixture.page);
    FakeInstrument *instrument = FakeInstrument::placedOn(fixture.page);
    UserAction::setAction(ActionRoam);
    settle();
    QWidget *viewport = m_view->viewport();
    QTest::touchEvent(viewport, m_device).press(0, at({250, 250}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).move(0, at({300, 260}), m_view->viewport());
    // At x = 320 the finger has left the instrument, which ends at 300, and its events still go
    // there.
    QTest::touchEvent(viewport, m_device).move(0, at({320, 260}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).release(0, at({320, 260}), m_view->viewport());
    // The parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(instrument->touches,
             (QList<QEvent::Type>{QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchUpdate, QEvent::TouchEnd}));
    // The roam tool never saw the finger.
    QCOMPARE(fixture.page->parentItem()->pos(), QPointF(0, 0));
    QCOMPARE(fixture.stack.count(), 0);
    QVERIFY(!fixture.page->touchHandling());
    // The next sequence off the instrument roams again.
    QTest::touchEvent(viewport, m_device).press(0, at({500, 500}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).move(0, at({510, 500}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).release(0, at({510, 500}), m_view->viewport());
    QCOMPARE(fixture.page->parentItem()->pos(), QPointF(10, 0));
}

void TestInputDispatch::toolChangeDeletesOutlines()
{
    PageFixture fixture;
    show(fixture.page);
    UserAction::setAction(ActionSelect);
    settle();
    QWidget *viewport = m_view->viewport();
    QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(m_view->windowHandle(), at({200, 200}));
    QTest::touchEvent(viewport, m_device).press(0, at({400, 400}), m_view->viewport());
    // Button and finger are both down, yet there is one outline and not two, since both belong to
    // slot 0.
    QCOMPARE(outlinesIn(fixture.page), 1);
    // The change comes in the middle of the stroke. A roam keeps going in that case, but an
    // outline is thrown away.
    UserAction::setAction(ActionRoam);
    settle();
    // Nothing of the pending outline stays on the page.
    QCOMPARE(outlinesIn(fixture.page), 0);
    QVERIFY(!fixture.page->selectPathItem(0));
    // Let go only after the check, so that neither button nor finger stays pressed for the next
    // test.
    QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({200, 200}));
    QTest::touchEvent(viewport, m_device).release(0, at({400, 400}), m_view->viewport());
}

void TestInputDispatch::outlineSelectsWhatItCrosses()
{
    PageFixture fixture;
    show(fixture.page);
    auto *crossed = new TestItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    crossed->setPos(200, 200);
    auto *apart = new TestItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    apart->setPos(600, 400);
    UserAction::setAction(ActionSelect);
    settle();
    QWidget *viewport = m_view->viewport();
    // Three sides of a rectangle around the first item, which covers (200, 200) to (300, 250). The
    // path is left open on the left, so the open side has to count as closed.
    QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({150, 150}));
    QTest::mouseMove(m_view->windowHandle(), at({350, 150}));
    QTest::mouseMove(m_view->windowHandle(), at({350, 300}));
    QTest::mouseMove(m_view->windowHandle(), at({150, 300}));
    QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({150, 300}));
    QVERIFY(crossed->isSelected());
    QVERIFY(!apart->isSelected());
    QCOMPARE(outlinesIn(fixture.page), 0);

    // By finger the same.
    fixture.page->clearSelection();
    QTest::touchEvent(viewport, m_device).press(0, at({550, 350}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).move(0, at({750, 350}), m_view->viewport());
    // The drawn lines, along y = 350 and x = 750, do not touch the item at (600, 400) to (700,
    // 450). Only the closing line back to (550, 350) cuts through it, so an item partly inside the
    // outline is selected too.
    QTest::touchEvent(viewport, m_device).move(0, at({750, 500}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).release(0, at({750, 500}), m_view->viewport());
    QVERIFY(apart->isSelected());
    QVERIFY(!crossed->isSelected());
}

void TestInputDispatch::handlesReachableByMouseAndTouch()
{
    PageFixture fixture;
    show(fixture.page);
    auto *item = new TestItem(QRectF(0, 0, 200, 100), fixture.page->parentItem());
    item->setPos(200, 200);
    // The handles have to be installed and the item selected before a handle can be expected to be
    // visible.
    item->installToolItem();
    item->setSelected(true);
    CustomToolItem *handle = item->toolItemPrivate()->handle(ToolItemPrivate::Rotate);
    QVERIFY(handle && handle->isVisible());
    QVERIFY(!(handle->flags() & QGraphicsItem::ItemIsSelectable));
    QSignalSpy pressed(handle, &CustomToolItem::pressed);
    UserAction::setAction(ActionSelect);
    settle();
    // Computed once and used for both inputs. It stays valid because press and release happen on
    // the same spot and nothing is dragged.
    const QPointF grip = handle->sceneBoundingRect().center();
    QWidget *viewport = m_view->viewport();

    QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(grip));
    QCOMPARE(pressed.count(), 1);
    // The cast gives both sides the same type, which QCOMPARE requires. As mouse grabber the
    // handle receives the moves and the release, and no outline is started.
    QCOMPARE(fixture.page->mouseGrabberItem(), static_cast<QGraphicsItem *>(handle));
    QCOMPARE(outlinesIn(fixture.page), 0);
    QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(grip));
    QVERIFY(item->calls.contains(QStringLiteral("rotate press")));
    QVERIFY(item->calls.contains(QStringLiteral("rotate release")));

    // Selected again, so the touch half finds the handle whatever the mouse release did to the
    // selection.
    item->setSelected(true);
    QTest::touchEvent(viewport, m_device).press(0, at(grip), m_view->viewport());
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(outlinesIn(fixture.page), 0);
    QTest::touchEvent(viewport, m_device).release(0, at(grip), m_view->viewport());
    // One call for the press and one for the release: the finger reaches the item through its
    // handle as a one point touch.
    QCOMPARE(item->calls.filter(QStringLiteral("rotate touch1")).size(), 2);
}

void TestInputDispatch::touchOnItemIsAnItemGesture()
{
    PageFixture fixture(true);
    show(fixture.page);
    auto *item = new TestItem(QRectF(0, 0, 200, 100), fixture.page->parentItem());
    item->setPos(200, 200);
    UserAction::setAction(ActionSelect);
    settle();
    QWidget *viewport = m_view->viewport();
    QTest::touchEvent(viewport, m_device).press(0, at({250, 250}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).move(0, at({280, 270}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).release(0, at({280, 270}), m_view->viewport());
    // The finger dragged the item; each event was one bracket of the
    // recorder holding the item's points.
    QCOMPARE(item->pos(), QPointF(230, 220));
    QCOMPARE(outlinesIn(fixture.page), 0);
    const QStringList touches = fixture.recorded().filter(QStringLiteral("selectItemWithTouch"));
    // Press, move and release give one recorded entry each, while the undo stack below holds the
    // whole drag as one command.
    QCOMPARE(touches.size(), 3);
    QCOMPARE(fixture.stack.count(), 1);
}

void TestInputDispatch::roamByTouch()
{
    PageFixture fixture;
    show(fixture.page);
    UserAction::setAction(ActionRoam);
    settle();
    QWidget *viewport = m_view->viewport();
    QTest::touchEvent(viewport, m_device).press(0, at({100, 100}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).move(0, at({120, 90}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).move(0, at({160, 80}), m_view->viewport());
    QTest::touchEvent(viewport, m_device).release(0, at({160, 80}), m_view->viewport());
    QCOMPARE(fixture.page->parentItem()->pos(), QPointF(60, -20));
    // Two moves, one command: the step covers the finger's full way from (100, 100) to (160, 80),
    // so undo and redo jump between the end positions.
    QCOMPARE(fixture.stack.count(), 1);
    fixture.stack.undo();
    QCOMPARE(fixture.page->parentItem()->pos(), QPointF(0, 0));
    fixture.stack.redo();
    QCOMPARE(fixture.page->parentItem()->pos(), QPointF(60, -20));
}

void TestInputDispatch::lockedPageShowsTheSlider()
{
    PageFixture fixture;
    show(fixture.page);
    fixture.page->lock(true);
    UserAction::setAction(ActionRoam);
    settle();
    Slider *slider = WorkSpace::slider();
    QVERIFY(slider);
    // The slider is static and shared by pages, so it may be showing already; hidden first, its
    // visibility below can only come from the touch.
    slider->hide();
    QTest::touchEvent(m_view->viewport(), m_device).press(0, at({100, 100}), m_view->viewport());
    QVERIFY(slider->isVisible());
    QTest::touchEvent(m_view->viewport(), m_device).move(0, at({200, 100}), m_view->viewport());
    QTest::touchEvent(m_view->viewport(), m_device).release(0, at({200, 100}), m_view->viewport());
    // The finger travelled 100 to the right with the roam tool chosen, and the locked page did not
    // follow.
    QCOMPARE(fixture.page->parentItem()->pos(), QPointF(0, 0));
    // Sliding it to the end opens the page.
    emit slider->finished();
    QVERIFY(!fixture.page->locked());
    slider->hide();
    // With the page open again the same kind of press must leave the slider hidden, which also
    // leaves it hidden for later tests.
    QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QVERIFY(!slider->isVisible());
    QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({100, 100}));
}

QTEST_MAIN(TestInputDispatch)
#include "tst_inputdispatch.moc"
