/*
 * Drags a page item with real window events, or with touch points handed straight to the item, and
 * checks where it ends, whether it is selected, and what reaches the undo stack and the recorder.
 * init() builds a fresh page, view and pair of items for each test, while the recycle bin is
 * shared, so cleanup() hides it again. Tests of the glide use a fake clock and step the glide by
 * hand, which makes speed a matter of the numbers in the test. A press, its moves and its release
 * have to come in that order, because a drag keeps state between them.
 */
#include "canvas/menus/itemmenu.h"
#include "canvas/menus/recyclebin.h"
#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "commands/undocommandtype.h"
#include "state/useraction.h"
#include "motionitem.h"
#include "pagefixture.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QTest>
#include <QWindow>

// Mouse and one-finger drags of a page item, driven through a real view:
// selection at release, the saved flags, the undo step and the records of
// each drag, the glide of a fast drag and the drop on the recycle bin.
class tst_ItemDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clickSelectsAtRelease();
    void dragMovesWithoutSelecting();
    void rightClickNeitherSelectsNorMoves();
    void rightPressKeepsItemSelectable();
    void flagsComeBackOnUngrab();
    void flagsComeBackBeforeTheMenu();
    void lockedItemOnlySelects();
    void mouseGlideNeedsFourMoves_data();
    void mouseGlideNeedsFourMoves();
    void pressDuringGlideEndsIt();
    void dropOnRecycleBin();
    void dropWithoutRecycleBinOrOffIt();
    void touchDrag();
    void touchGlideNeedsFiveMoves_data();
    void touchGlideNeedsFiveMoves();
    void touchDropOnRecycleBin();
    void touchIgnoredWhenLockedOrEmpty();
    void dragInAPlainScene();

private:
    QPoint windowPoint(const QPointF &scenePos) const;
    void press(const QPointF &scenePos, Qt::MouseButton button = Qt::LeftButton);
    void move(const QPointF &scenePos);
    void release(const QPointF &scenePos, Qt::MouseButton button = Qt::LeftButton);
    // Names the commands on the fixture's stack, oldest first, so a test can compare kind and
    // number in one check.
    QStringList commandTypes() const;

    PageFixture *m_fixture = nullptr;
    QGraphicsView *m_view = nullptr;
    MotionItem *m_item = nullptr;
    // Stands clear of m_item at (500, 400), as a second target for clicks, for the selection and
    // for the mouse grab.
    MotionItem *m_other = nullptr;
    // The recorder's name for m_item, needed to build the expected lines of the log.
    QString m_name;
};

void tst_ItemDrag::initTestCase()
{
    // The static tools, the recycle bin among them, are set up once for the whole run; the tests
    // later use the bin without asking whether it exists.
    UserAction::setAction(ActionSelect);
    WorkSpace::initializeStaticTool();
    QVERIFY(WorkSpace::recycleBin());
}

void tst_ItemDrag::init()
{
    // Set again for each test, because rightClickNeitherSelectsNorMoves() leaves another action
    // behind.
    UserAction::setAction(ActionSelect);
    m_fixture = new PageFixture(true);
    m_view = new QGraphicsView(m_fixture->page);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setGeometry(40, 40, 800, 600);
    m_view->show();
    // The events are sent to the window handle, so the window has to be on the screen before the
    // first press.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));

    m_item = new MotionItem(QRectF(0, 0, 100, 50), m_fixture->page->parentItem());
    // The item covers (100, 100) to (200, 150). Most tests press at (120, 120), which is 20 right
    // of and below its corner, so a drag to some point puts the item 20 short of it on both axes.
    m_item->setPos(100, 100);
    m_other = new MotionItem(QRectF(0, 0, 50, 50), m_fixture->page->parentItem());
    m_other->setPos(500, 400);
    m_name = RecordingPageRecorder::name(m_item->id());
}

void tst_ItemDrag::cleanup()
{
    // A bin left visible could catch the drop of the next test and turn its move into a removal.
    WorkSpace::recycleBin()->hide();
    // The view goes before the fixture, since it shows the fixture's page. The items hang below
    // the page's parent item and aren't deleted here.
    delete m_view;
    m_view = nullptr;
    delete m_fixture;
    m_fixture = nullptr;
}

QPoint tst_ItemDrag::windowPoint(const QPointF &scenePos) const
{
    // From the scene to the viewport, in whole pixels, and on to the view, whose window receives
    // the events.
    return m_view->viewport()->mapTo(m_view, m_view->mapFromScene(scenePos));
}

void tst_ItemDrag::press(const QPointF &scenePos, Qt::MouseButton button)
{
    QTest::mousePress(m_view->windowHandle(), button, Qt::NoModifier, windowPoint(scenePos));
}

void tst_ItemDrag::move(const QPointF &scenePos)
{
    QTest::mouseMove(m_view->windowHandle(), windowPoint(scenePos));
}

void tst_ItemDrag::release(const QPointF &scenePos, Qt::MouseButton button)
{
    QTest::mouseRelease(m_view->windowHandle(), button, Qt::NoModifier, windowPoint(scenePos));
}

// The cast needs the commands on the stack to derive from AbstractUndoCommand. A type without a
// name here comes out as its hexadecimal number, so a failing comparison still shows what was
// pushed.
QStringList tst_ItemDrag::commandTypes() const
{
    QStringList types;
    for (int i = 0; i < m_fixture->stack.count(); ++i) {
        const int type = static_cast<const AbstractUndoCommand *>(m_fixture->stack.command(i))->type();
        types << (type == UndoCommandTypeMoveItem     ? QStringLiteral("move")
                  : type == UndoCommandTypeRemoveItem ? QStringLiteral("remove")
                                                      : QString::number(type, 16));
    }
    return types;
}

void tst_ItemDrag::clickSelectsAtRelease()
{
    m_other->setSelected(true);
    press(QPointF(120, 120));
    // Still unselected while the button is down, and not selectable.
    QVERIFY(!m_item->isSelected());
    // The flag is taken away during the press, which keeps QGraphicsItem's own press handling from
    // selecting the item; the release puts it back.
    QVERIFY(!(m_item->flags() & QGraphicsItem::ItemIsSelectable));
    release(QPointF(120, 120));
    QVERIFY(m_item->isSelected());
    // The click replaces the selection, so the item selected beforehand loses it.
    QVERIFY(!m_other->isSelected());
    QVERIFY(m_item->flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(m_item->pos(), QPointF(100, 100));
    // Selecting is neither an undo step nor something the recorder hears of as a move.
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_fixture->recorded().isEmpty());
}

// A slow drag in two moves: too few for a glide, so the release makes the undo step at once.
void tst_ItemDrag::dragMovesWithoutSelecting()
{
    FakeTrackClock clock;
    press(QPointF(120, 120));
    clock.advance(100);
    move(QPointF(130, 125));
    clock.advance(100);
    move(QPointF(150, 135));
    clock.advance(100);
    release(QPointF(150, 135));

    // The pointer went from (120, 120) to (150, 135), a distance of (30, 15), which is added to
    // the start at (100, 100).
    QCOMPARE(m_item->pos(), QPointF(130, 115));
    QVERIFY(!m_item->isSelected());
    QVERIFY(m_item->flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(!m_item->gliding());
    // Two moves, but one step: undo returns to the place before the drag, not to the (110, 105) in
    // between.
    QCOMPARE(commandTypes(), QStringList{QStringLiteral("move")});
    m_fixture->stack.undo();
    QCOMPARE(m_item->pos(), QPointF(100, 100));
    m_fixture->stack.redo();
    QCOMPARE(m_item->pos(), QPointF(130, 115));

    // clang-format off
    const QStringList expected{
        QStringLiteral("beginMoveItem"), QStringLiteral("moveItem %1 110,105").arg(m_name),
        QStringLiteral("endMoveItem"),   QStringLiteral("beginMoveItem"),
        QStringLiteral("moveItem %1 130,115").arg(m_name), QStringLiteral("endMoveItem"),
        // undo and redo of the command
        QStringLiteral("beginMoveItem"), QStringLiteral("moveItem %1 100,100").arg(m_name),
        QStringLiteral("endMoveItem"),   QStringLiteral("beginMoveItem"),
        QStringLiteral("moveItem %1 130,115").arg(m_name), QStringLiteral("endMoveItem")};
    // clang-format on
    QCOMPARE(m_fixture->recorded(), expected);
}

void tst_ItemDrag::rightClickNeitherSelectsNorMoves()
{
    // Outside the select tool there is no item menu to select the item.
    UserAction::setAction(ActionRoam);
    // Not just the click but the whole right-button drag, by 40 on both axes, has to leave the
    // item alone.
    press(QPointF(120, 120), Qt::RightButton);
    move(QPointF(160, 160));
    release(QPointF(160, 160), Qt::RightButton);
    QCOMPARE(m_item->pos(), QPointF(100, 100));
    QVERIFY(!m_item->isSelected());
    QVERIFY(m_item->flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_fixture->recorded().isEmpty());
}

void tst_ItemDrag::rightPressKeepsItemSelectable()
{
    // The press alone, before any menu, keeps the flag.
    QGraphicsSceneMouseEvent rightPress(QEvent::GraphicsSceneMousePress);
    rightPress.setButton(Qt::RightButton);
    rightPress.setButtons(Qt::RightButton);
    rightPress.setScenePos(QPointF(120, 120));
    // Calls the handlers directly, so the view sends no context menu event and the effect of the
    // press can be seen by itself.
    m_item->mousePressEvent(&rightPress);
    QVERIFY(m_item->flags() & QGraphicsItem::ItemIsSelectable);
    QGraphicsSceneMouseEvent rightRelease(QEvent::GraphicsSceneMouseRelease);
    rightRelease.setButton(Qt::RightButton);
    rightRelease.setScenePos(QPointF(120, 120));
    m_item->mouseReleaseEvent(&rightRelease);
    QVERIFY(!m_item->isSelected());

    // The context menu comes at the press here (as on X11) and selects the
    // item; the press must not have taken its selectability away.
    press(QPointF(120, 120), Qt::RightButton);
    QVERIFY(m_item->flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(m_item->isSelected());
    release(QPointF(120, 120), Qt::RightButton);
    QVERIFY(m_item->isSelected());
    QVERIFY(m_item->flags() & QGraphicsItem::ItemIsSelectable);
    // The user closes the item menu the press opened.
    if (WorkSpace::itemMenu())
        WorkSpace::itemMenu()->hide();

    // A left click elsewhere and back still selects it.
    press(QPointF(520, 420));
    release(QPointF(520, 420));
    QVERIFY(!m_item->isSelected());
    press(QPointF(120, 120));
    release(QPointF(120, 120));
    QVERIFY(m_item->isSelected());
}

// A drag can end without a release. If the flags were put back at the release alone, the item
// would stay unselectable for good.
void tst_ItemDrag::flagsComeBackOnUngrab()
{
    press(QPointF(120, 120));
    QVERIFY(!(m_item->flags() & QGraphicsItem::ItemIsSelectable));
    // Something else takes the grab before the release arrives.
    m_other->grabMouse();
    QVERIFY(m_item->flags() & QGraphicsItem::ItemIsSelectable);
    m_other->ungrabMouse();
    // setSelected() does nothing on an item without the selectable flag, so this proves that the
    // flag works again and isn't merely set.
    m_item->setSelected(true);
    QVERIFY(m_item->isSelected());
}

void tst_ItemDrag::flagsComeBackBeforeTheMenu()
{
    press(QPointF(120, 120));
    QVERIFY(!(m_item->flags() & QGraphicsItem::ItemIsSelectable));
    // A menu key while the button is down.
    const QPoint at = windowPoint(QPointF(120, 120));
    // The event wants a position in the viewport and one on the screen. The window point serves as
    // the first, because a view without a frame has its viewport at (0, 0).
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, m_view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(m_view->viewport(), &menu);
    // sendEvent() returns after the event is handled, so the flag can be checked at once. It has
    // to be back before the menu selects the item, or that selection would have no effect.
    QVERIFY(m_item->flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(m_item->isSelected());
    release(QPointF(120, 120));
    QVERIFY(m_item->isSelected());
}

void tst_ItemDrag::lockedItemOnlySelects()
{
    m_item->lock(true);
    press(QPointF(120, 120));
    // Unlike an unlocked item, a locked one is selected at the press: no drag can follow, so there
    // is nothing to wait for.
    QVERIFY(m_item->isSelected());
    QVERIFY(m_item->flags() & QGraphicsItem::ItemIsSelectable);
    move(QPointF(180, 180));
    release(QPointF(180, 180));
    QCOMPARE(m_item->pos(), QPointF(100, 100));
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_fixture->recorded().isEmpty());
}

// Three moves and four are the two sides of the limit; six shows that more moves don't undo the
// glide.
void tst_ItemDrag::mouseGlideNeedsFourMoves_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("glides");
    QTest::newRow("three moves") << 3 << false;
    QTest::newRow("four moves") << 4 << true;
    QTest::newRow("six moves") << 6 << true;
}

void tst_ItemDrag::mouseGlideNeedsFourMoves()
{
    QFETCH(int, moves);
    QFETCH(bool, glides);

    FakeTrackClock clock;
    press(QPointF(120, 120));
    QPointF at(120, 120);
    for (int i = 0; i < moves; ++i) {
        // Small equal steps of time and distance, 4 to the right in each, give the drag a steady
        // speed that doesn't depend on how fast the test runs.
        clock.advance(5);
        at += QPointF(4, 0);
        move(at);
    }
    clock.advance(5);
    release(at); // the release adds the last sample
    // Where the pointer leaves the item: 112 after three moves, 116 after four, 124 after six. The
    // glide hasn't moved it yet.
    const QPointF dragged(100 + 4 * moves, 100);
    QCOMPARE(m_item->pos(), dragged);
    QCOMPARE(m_item->gliding(), glides);
    if (!glides) {
        QCOMPARE(commandTypes(), QStringList{QStringLiteral("move")});
        return;
    }
    // No step yet: the command comes when the glide ends.
    QCOMPARE(m_fixture->stack.count(), 0);
    // Runs the glide to its end without waiting for a timer. The loop relies on inertiaMove()
    // clearing gliding() when the item comes to rest.
    while (m_item->gliding())
        m_item->inertiaMove();
    // The glide must carry the item more than 10 further in the direction of the drag, and not at
    // all sideways.
    QVERIFY(m_item->pos().x() > dragged.x() + 10);
    QCOMPARE(m_item->pos().y(), 100.0);
    QCOMPARE(commandTypes(), QStringList{QStringLiteral("move")});
    m_fixture->stack.undo();
    // Drag and glide are one step, so undo goes back to where the press found the item and not to
    // where the glide began.
    QCOMPARE(m_item->pos(), QPointF(100, 100));
}

// Four moves of 5 start a glide, one step of it is run, and a press then catches the item on its
// way.
void tst_ItemDrag::pressDuringGlideEndsIt()
{
    FakeTrackClock clock;
    press(QPointF(120, 120));
    for (int i = 1; i <= 4; ++i) {
        clock.advance(5);
        move(QPointF(120 + 5 * i, 120));
    }
    clock.advance(5);
    release(QPointF(140, 120));
    QVERIFY(m_item->gliding());
    m_item->inertiaMove();
    const QPointF caught = m_item->pos();

    // The item has moved on since the release, so the point is taken from where it is now; a fixed
    // point might miss it.
    press(m_item->sceneBoundingRect().center());
    QVERIFY(!m_item->gliding());
    // The press takes the caught place as the start of a new drag. The step of the glide has to be
    // closed before that, or it would lose the place it started from.
    QCOMPARE(m_item->posBeforeMoved(), caught);
    release(m_item->sceneBoundingRect().center());
    // The glide's step, and nothing for the click that caught it.
    QCOMPARE(commandTypes(), QStringList{QStringLiteral("move")});
    QVERIFY(m_item->isSelected());
}

void tst_ItemDrag::dropOnRecycleBin()
{
    RecycleBin *bin = WorkSpace::recycleBin();
    const QPoint target = m_view->windowHandle()->mapToGlobal(windowPoint(QPointF(400, 300)));
    // Puts the release point 10 pixels inside the bin. The bin is placed in screen coordinates,
    // hence the mapping through the window.
    bin->move(target - QPoint(10, 10));
    bin->show();

    press(QPointF(120, 120));
    move(QPointF(250, 200));
    move(QPointF(400, 300));
    release(QPointF(400, 300));

    // The item is back at its start although it was dropped at the bin, so that undoing the
    // removal shows it where it stood before the drag.
    QCOMPARE(m_item->pos(), QPointF(100, 100));
    QVERIFY(!m_item->isVisible());
    QVERIFY(!m_item->gliding());
    // The drag leaves no move step behind: one undo must be enough to bring the item back.
    QCOMPARE(commandTypes(), QStringList{QStringLiteral("remove")});
    const QStringList log = m_fixture->recorded();
    const QStringList tail{QStringLiteral("beginMoveItem"),
                           QStringLiteral("moveItem %1 100,100").arg(m_name),
                           QStringLiteral("endMoveItem"),
                           QStringLiteral("beginAddRemoveItem"),
                           QStringLiteral("removeItem %1").arg(m_name),
                           QStringLiteral("endAddRemoveItem")};
    QCOMPARE(log.mid(log.size() - tail.size()), tail);
    // Six lines for the two moves of the drag, then the six of the tail. The way back is recorded
    // before the removal, so a replay of the log passes through the same states.
    QCOMPARE(log.size(), 6 + tail.size());

    m_fixture->stack.undo();
    QVERIFY(m_item->isVisible());
    QCOMPARE(m_item->pos(), QPointF(100, 100));
}

void tst_ItemDrag::dropWithoutRecycleBinOrOffIt()
{
    // The bin exists but is hidden: the drag is an ordinary move.
    press(QPointF(120, 120));
    move(QPointF(400, 300));
    release(QPointF(400, 300));
    QVERIFY(m_item->isVisible());
    // The release point less the offset of 20 at which the item was picked up.
    QCOMPARE(m_item->pos(), QPointF(380, 280));
    QCOMPARE(commandTypes(), QStringList{QStringLiteral("move")});

    // Shown somewhere else.
    RecycleBin *bin = WorkSpace::recycleBin();
    // The bin's corner is at (700, 50) and the release at (420, 310), left of it, so a visible bin
    // the pointer isn't over must not take the item.
    bin->move(m_view->windowHandle()->mapToGlobal(windowPoint(QPointF(700, 50))));
    bin->show();
    press(QPointF(400, 300));
    move(QPointF(420, 310));
    release(QPointF(420, 310));
    QVERIFY(m_item->isVisible());
    QCOMPARE(commandTypes(), (QStringList{QStringLiteral("move"), QStringLiteral("move")}));
}

// Hands the touch points straight to the item. Each carries the last and the current position, and
// the item moves by their difference.
void tst_ItemDrag::touchDrag()
{
    FakeTrackClock clock;
    m_item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(120, 120), QPointF(120, 120))});
    clock.advance(100);
    m_item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(120, 120), QPointF(135, 110))});
    clock.advance(100);
    m_item->touchEvent({touchPoint(0, Qt::TouchPointReleased, QPointF(135, 110), QPointF(135, 110))});

    // (135, 110) less (120, 120) is (15, -10), added to (100, 100).
    QCOMPARE(m_item->pos(), QPointF(115, 90));
    QVERIFY(!m_item->gliding());
    QCOMPARE(commandTypes(), QStringList{QStringLiteral("move")});
    // The steps of a touch drag are not moves of the record: the touch
    // points themselves are recorded.
    const QString touched = QStringLiteral("selectItemWithTouch %1 1").arg(m_name);
    // One line for each of the three events, press and release included. Recording the moves as
    // well would shift the item twice in a replay.
    QCOMPARE(m_fixture->recorded(), (QStringList{touched, touched, touched}));
}

// By touch it takes one move more than by mouse: four are not enough here.
void tst_ItemDrag::touchGlideNeedsFiveMoves_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("glides");
    QTest::newRow("four moves") << 4 << false;
    QTest::newRow("five moves") << 5 << true;
}

void tst_ItemDrag::touchGlideNeedsFiveMoves()
{
    QFETCH(int, moves);
    QFETCH(bool, glides);

    FakeTrackClock clock;
    QPointF at(120, 120);
    m_item->touchEvent({touchPoint(0, Qt::TouchPointPressed, at, at)});
    for (int i = 0; i < moves; ++i) {
        clock.advance(5);
        m_item->touchEvent({touchPoint(0, Qt::TouchPointMoved, at, at + QPointF(0, 4))});
        // The end of one move is the last position of the next, so the differences add up to 4 per
        // move with no gap.
        at += QPointF(0, 4);
    }
    clock.advance(5);
    m_item->touchEvent({touchPoint(0, Qt::TouchPointReleased, at, at)});
    QCOMPARE(m_item->gliding(), glides);
    // Without a glide the release has already made the step; with one the stack is still empty.
    QCOMPARE(m_fixture->stack.count(), glides ? 0 : 1);
    while (m_item->gliding())
        m_item->inertiaMove();
    // Downwards on the screen.
    QVERIFY(m_item->pos().y() >= 100 + 4 * moves);
    QCOMPARE(m_item->pos().x(), 100.0);
    QCOMPARE(commandTypes(), QStringList{QStringLiteral("move")});
}

void tst_ItemDrag::touchDropOnRecycleBin()
{
    RecycleBin *bin = WorkSpace::recycleBin();
    // The bin is far from the scene points used below, so the drop can succeed through the screen
    // position of the release alone.
    bin->move(QPoint(2000, 2000));
    bin->show();

    m_item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(120, 120), QPointF(120, 120))});
    m_item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(120, 120), QPointF(300, 300))});
    // The screen point is rounded to whole pixels for the test.
    m_item->touchEvent(
        {touchPoint(0, Qt::TouchPointReleased, QPointF(300, 300), QPointF(300, 300), QPointF(2000.4, 1999.6))});
    // Rounded, (2000.4, 1999.6) is (2000, 2000), the bin's top left pixel. Cutting off the
    // fractions would give (2000, 1999), one row above the bin.
    QVERIFY(!m_item->isVisible());
    QCOMPARE(m_item->pos(), QPointF(100, 100));
    QCOMPARE(commandTypes(), QStringList{QStringLiteral("remove")});
}

// An empty list of points must be ignored before a first point is read from it. The locked item
// then gets a complete drag, and not even the touches themselves are recorded.
void tst_ItemDrag::touchIgnoredWhenLockedOrEmpty()
{
    m_item->touchEvent({});
    m_item->lock(true);
    m_item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(120, 120), QPointF(120, 120))});
    m_item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(120, 120), QPointF(300, 300))});
    m_item->touchEvent({touchPoint(0, Qt::TouchPointReleased, QPointF(300, 300), QPointF(300, 300))});
    QCOMPARE(m_item->pos(), QPointF(100, 100));
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_fixture->recorded().isEmpty());
}

void tst_ItemDrag::dragInAPlainScene()
{
    // Not a page: the drag and the glide still move the item; there is
    // nothing to record, push or drop onto.
    FakeTrackClock clock;
    // Declared before the view, so the view is destroyed first.
    QGraphicsScene scene(0, 0, 800, 600);
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setGeometry(40, 40, 800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *item = new MotionItem(QRectF(0, 0, 100, 50));
    // The scene takes ownership of the item.
    scene.addItem(item);
    item->setPos(100, 100);
    RecycleBin *bin = WorkSpace::recycleBin();
    const auto at = [&view](const QPointF &p) { return view.viewport()->mapTo(&view, view.mapFromScene(p)); };
    // The bin is visible and under the release point, which on a page would remove the item.
    bin->move(view.windowHandle()->mapToGlobal(at(QPointF(300, 120))) - QPoint(10, 10));
    bin->show();

    QTest::mousePress(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, at(QPointF(120, 120)));
    for (int i = 1; i <= 4; ++i) {
        clock.advance(5);
        // Four moves of 45 end at (300, 120), enough for a glide, and leave the item at (280,
        // 100).
        QTest::mouseMove(view.windowHandle(), at(QPointF(120 + 45 * i, 120)));
    }
    clock.advance(5);
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, at(QPointF(300, 120)));
    // Without a page the bin is passed over, and the drag goes on to its glide.
    QVERIFY(item->isVisible());
    QCOMPARE(item->pos(), QPointF(280, 100));
    QVERIFY(item->gliding());
    while (item->gliding())
        item->inertiaMove();
    // More than 20 past the release position; there is no undo stack to check here, so the place
    // tells whether the glide ran.
    QVERIFY(item->pos().x() > 300);
    QVERIFY(!item->isSelected());
}

QTEST_MAIN(tst_ItemDrag)
#include "tst_itemdrag.moc"
