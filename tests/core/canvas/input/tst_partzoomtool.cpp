// The part-zoom tool through a real View: a box larger than 100 x 100 is
// brought to the middle and zoomed to fill the width, clicks, small and
// flat boxes zoom in one step; undo; the box's place; a locked page; the
// box hidden at a tool change.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/scalecommand.h"
#include "commands/undocommandtype.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "state/useraction.h"
#include "testitem.h"

#include <QGraphicsRectItem>
#include <QtTest>

// Drags or clicks on a shown page with the part-zoom tool and reads the outcome from the page's
// scale, the undo stack and a test item at a known place. The init slot puts that item on the page
// before the view is shown and the tool chosen, since its movement is what proves where a zoom was
// centred. Tests send their input through drag() or, when they must look in the middle of a
// gesture, as single events. The rubber band is looked up with box(), which can return null before
// a first drag has made one.
class TestPartZoomTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void zoomByBoxOrStep_data();
    void zoomByBoxOrStep();
    void boxIsShiftedAndHidden();
    void undoTakesTheZoomBack();
    void lockedPageDoesNothing();
    void toolChangeHidesTheBox();

private:
    void drag(const QList<QPointF> &track);
    QGraphicsRectItem *box() const;
    QPoint at(const QPointF &p) const { return BoardInput::windowPoint(*m_view, p); }

    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    // A child of the page's parent item, which deletes it with the page; init makes a new one each
    // time.
    TestItem *m_item = nullptr;
};

void TestPartZoomTool::init()
{
    m_fixture = std::make_unique<PageFixture>();
    m_item = new TestItem(QRectF(0, 0, 100, 50), m_fixture->page->parentItem());
    m_item->setPos(100, 100);
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    BoardInput::choose(ActionPartZoomIn);
}

void TestPartZoomTool::cleanup()
{
    // The view goes before the page it shows, and the action is reset so that the next init
    // chooses its tool from a neutral state.
    m_view.reset();
    m_fixture.reset();
    BoardInput::choose(ActionNone);
}

// Presses at the first point, moves through the others and releases at the last. A track of one
// point is a click without moves; an empty track is not allowed, as first() needs an element.
void TestPartZoomTool::drag(const QList<QPointF> &track)
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(track.first()));
    for (int i = 1; i < track.size(); ++i)
        QTest::mouseMove(window, at(track.at(i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(track.last()));
}

QGraphicsRectItem *TestPartZoomTool::box() const
{
    // Searches the items of the whole page, because the box has no parent item. Hidden boxes are
    // found too, which the visibility checks rely on, and the page's own parent item is left out.
    for (QGraphicsItem *item : m_fixture->page->items()) {
        if (item->type() == QGraphicsRectItem::Type && item != m_fixture->page->parentItem())
            return static_cast<QGraphicsRectItem *>(item);
    }
    return nullptr;
}

void TestPartZoomTool::zoomByBoxOrStep_data()
{
    QTest::addColumn<QList<QPointF>>("track");
    QTest::addColumn<bool>("partZoom");

    QTest::newRow("click") << QList<QPointF>{{300, 300}} << false;
    // The box ends 100 wide and 200 high. A width of exactly 100 is not larger than 100, so this
    // still counts as a small box.
    QTest::newRow("small box") << QList<QPointF>{{300, 300}, {350, 350}, {400, 500}} << false;
    // The middle point spans 200 x 200, but the last one is level with the press, so the height is
    // 0. Only the final box decides, not the largest one reached.
    QTest::newRow("flat last move") << QList<QPointF>{{100, 100}, {300, 300}, {400, 100}} << false;
    QTest::newRow("plumb last move") << QList<QPointF>{{100, 100}, {300, 300}, {100, 400}} << false;
    QTest::newRow("box") << QList<QPointF>{{100, 100}, {200, 200}, {300, 250}} << true;
    // The same two corners as the row above in reverse order, so the same zoom is expected.
    QTest::newRow("box backwards") << QList<QPointF>{{300, 250}, {200, 200}, {100, 100}} << true;
}

void TestPartZoomTool::zoomByBoxOrStep()
{
    QFETCH(QList<QPointF>, track);
    QFETCH(bool, partZoom);

    WorkSpace *page = m_fixture->page;
    drag(track);
    QCOMPARE(m_fixture->stack.count(), 1);
    auto *command = dynamic_cast<const ScaleCommand *>(m_fixture->stack.command(0));
    QVERIFY(command);
    if (partZoom) {
        // Box (116, 116, 200, 150): its centre (216, 191) comes to the middle
        // of the 800 x 600 view, zoomed by 800 / 200.
        QCOMPARE(page->scaleRatio(), 4.0);
        const QPointF boxCentreBefore(216, 191);
        // In item coordinates this is (116, 91), outside the 100 x 50 item. That does no harm,
        // since mapToScene works for points beyond the item's bounds.
        const QPointF itemPointThere = boxCentreBefore - QPointF(100, 100);
        QCOMPARE(m_item->mapToScene(itemPointThere), QPointF(400, 300));
    } else {
        // One step towards 1 / 0.8, damped by the page.
        QCOMPARE(page->scaleRatio(), 1 + (1 / 0.8 - 1) * 0.7);
    }
    // A click may never create a box, so null is accepted along with a hidden one.
    QVERIFY(!box() || !box()->isVisible());
    QCoreApplication::processEvents();
    // The tool stays chosen after a zoom, so several can follow each other.
    QCOMPARE(UserAction::currentAction(), ActionPartZoomIn);
}

void TestPartZoomTool::boxIsShiftedAndHidden()
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    QTest::mouseMove(window, at({250, 320}));
    QGraphicsRectItem *rect = box();
    QVERIFY(rect);
    QVERIFY(rect->isVisible());
    QCOMPARE(rect->parentItem(), nullptr);
    // The drag from (300, 300) to (250, 320) normalises to (250, 300, 50, 20), and the box is
    // drawn 16 further right and down, which gives (266, 316).
    QCOMPARE(rect->rect(), QRectF(266, 316, 50, 20));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({250, 320}));
    QVERIFY(!rect->isVisible());
    // The one box is reused by the next drag.
    drag({{100, 100}, {150, 150}});
    QCOMPARE(box(), rect);
}

void TestPartZoomTool::undoTakesTheZoomBack()
{
    const QPointF before = m_item->scenePos();
    drag({{100, 100}, {200, 200}, {300, 250}});
    // A click after the box zoom adds a step of its own. The two must not merge, so that the first
    // undo returns to 4.0 and only the second to 1.0.
    drag({{400, 300}});
    QCOMPARE(m_fixture->stack.count(), 2);
    m_fixture->stack.undo();
    QCOMPARE(m_fixture->page->scaleRatio(), 4.0);
    m_fixture->stack.undo();
    QCOMPARE(m_fixture->page->scaleRatio(), 1.0);
    QCOMPARE(m_item->scenePos(), before);
    QCOMPARE(m_item->sceneBoundingRect(), QRectF(100, 100, 100, 50));
}

void TestPartZoomTool::lockedPageDoesNothing()
{
    m_fixture->page->lock(true);
    drag({{100, 100}, {200, 200}, {300, 250}});
    QCOMPARE(m_fixture->stack.count(), 0);
    QCOMPARE(m_fixture->page->scaleRatio(), 1.0);
    // No box at all, not just a hidden one: on a locked page the gesture must not even start.
    QVERIFY(!box());
}

void TestPartZoomTool::toolChangeHidesTheBox()
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({300, 300}));
    QVERIFY(box()->isVisible());
    BoardInput::choose(ActionSelect);
    // Checked before the release, so it is the tool change that hides the box and not the end of
    // the drag.
    QVERIFY(!box()->isVisible());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({300, 300}));
}

QTEST_MAIN(TestPartZoomTool)
#include "tst_partzoomtool.moc"
