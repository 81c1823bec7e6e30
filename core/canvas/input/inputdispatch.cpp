/*
 * Routes a page's mouse and touch input to the tool registered for the current action. A mouse
 * press fixes the action for its moves and release, while touch looks the action up again at each
 * event. Touch sequences that a tool does not take are refused and return as mouse input; while a
 * tool does take them, mouse events are dropped. multiWrite(), erasePixel() and multiGesture() are
 * separate entries that bypass the tool table and number their fingers in slot maps of their own.
 * The gesture classifier and its slots are shared by all pages, so one gesture runs at a time.
 */
#include "canvas/input/inputdispatch.h"

#include "canvas/page/pageactions.h"
#include "canvas/canvaslog.h"
#include "canvas/menus/slider.h"
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QTimer>
#include <QTouchEvent>
#include <utility>

namespace {
bool isTouchType(QEvent::Type type)
{
    return type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd;
}

// Only the topmost item counts: an instrument covered by another item at this point is not found.
bool onInstrument(WorkSpace *page, const QPointF &scenePos)
{
    QGraphicsItem *item = page->itemAt(scenePos, QTransform());
    return item && item->type() == CustomItemTypeMeasureTool;
}

// The slots of the host's gesture entry: the gesture state is shared by all
// pages, so is its numbering.
TouchSlotMap &gestureSlots()
{
    static TouchSlotMap map;
    return map;
}
} // namespace

// m_select and m_textBox receive this dispatcher before the table below is filled, so their
// constructors cannot rely on toolFor().
InputDispatch::InputDispatch(WorkSpace *page)
    : m_page(page)
    , m_select(page, *this)
    , m_writing(page)
    , m_eraser(page, m_select)
    , m_roam(page)
    , m_shapes(page)
    , m_pixmap(page)
    , m_mask(page)
    , m_formula(page)
    , m_textBox(page, *this)
    , m_fill(page)
    , m_print(page)
    , m_partZoom(page)
    , m_tools{&m_shapes, &m_writing,  &m_select, &m_pixmap, &m_mask,    &m_textBox,
              &m_print,  &m_partZoom, &m_roam,   &m_eraser, &m_formula, &m_fill}
{
    const std::pair<Action, PageTool *> table[] = {
        {ActionSelect, &m_select},
        {ActionRoam, &m_roam},
        {ActionHardPen, &m_writing},
        {ActionTexturePen, &m_writing},
        {ActionChineseBrushPen, &m_writing},
        {ActionSmartPen, &m_writing},
        {ActionBrushPen, &m_writing},
        {ActionMarkingPen, &m_writing},
        {ActionFadingPen, &m_writing},
        {ActionMultiWrite, &m_writing},
        {ActionTemporaryEraser, &m_eraser},
        {ActionPixelEraser, &m_eraser},
        {ActionObjectEraser, &m_eraser},
        {ActionSolidFigure, &m_shapes},
        {ActionPolygon, &m_shapes},
        {ActionLine, &m_shapes},
        {ActionEllipse, &m_shapes},
        {ActionCircle, &m_shapes},
        {ActionTable, &m_shapes},
        {ActionText, &m_textBox},
        {ActionMathFormula, &m_formula},
        {ActionFillColor, &m_fill},
        {ActionPartZoomIn, &m_partZoom},
        {ActionZoomOut, &m_partZoom},
        {ActionMask, &m_mask},
        {ActionDrawPixmap, &m_pixmap},
        {ActionGrabPartAndPrint, &m_print},
    };
    // The index is not checked here, so m_toolOf has to be long enough for the highest action
    // listed. One tool may stand under several actions and tells them apart by the action in its
    // ToolEvent.
    for (const auto &[action, tool] : table)
        m_toolOf[action] = tool;
}

// Null stands both for an action outside the table and for one without a tool, so callers test the
// result before using it.
PageTool *InputDispatch::toolFor(Action action) const
{
    return action >= 0 && action < int(m_toolOf.size()) ? m_toolOf[action] : nullptr;
}

GestureClassifier &InputDispatch::gestureClassifier()
{
    static GestureClassifier classifier;
    return classifier;
}

bool InputDispatch::hasTouchHandler(Action action) const
{
    const PageTool *tool = toolFor(action);
    return tool && tool->takesTouch(action);
}

// The other half of pauseCacheUpdates(): called after the left button's release and at the end of
// a touch sequence that a tool handled.
void InputDispatch::startCacheTimerIfQueued()
{
    m_page->model().resumeCacheUpdates();
}

void InputDispatch::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    // A tool is following a touch sequence: mouse events are dropped meanwhile, so that one
    // contact does not act twice.
    if (m_touchHandling)
        return;
    // Set before the lock test, while m_leftButtonPressed is set only for a press that reaches a
    // tool or the instrument. If the page is unlocked before the button goes up, the rest of the
    // drag goes to the scene and not to a tool that never saw its press.
    m_mousePressed = true;
    if (m_page->locked()) {
        m_page->moveSlider2UnlockPage();
        e->accept();
        return;
    }
    if (Slider *slider = WorkSpace::slider(); slider && slider->isVisible())
        slider->hide();
    // Other buttons get the scene's standard handling. The qualified calls reach the base class
    // directly, with no virtual call that could lead back here.
    if (e->button() != Qt::LeftButton) {
        if (e->type() == QEvent::GraphicsSceneMouseDoubleClick)
            m_page->QGraphicsScene::mouseDoubleClickEvent(e);
        else
            m_page->QGraphicsScene::mousePressEvent(e);
        return;
    }
    m_page->model().pauseCacheUpdates();
    m_leftButtonPressed = true;
    // Kept for the moves and the release that follow, so a tool that sees the press also sees the
    // end of the drag, even if the current action changes meanwhile. An instrument under the
    // pointer takes precedence over the current tool.
    m_pressAction = UserAction::currentAction();
    if (onInstrument(m_page, e->scenePos()))
        m_pressAction = ActionMeasureTool;
    dispatchMouse(e);
}

void InputDispatch::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e)
{
    if (m_page->locked())
        return;
    // The second click of a double click is handled as a press. The event keeps its type, so
    // handOn() still delivers it to the scene as a double click.
    mousePressEvent(e);
}

void InputDispatch::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    // A move without a press before it is dropped, so hovering reaches neither the tools nor the
    // scene.
    if (m_touchHandling || m_page->locked() || !m_mousePressed)
        return;
    if (!m_leftButtonPressed) {
        m_page->QGraphicsScene::mouseMoveEvent(e);
        return;
    }
    dispatchMouse(e);
}

void InputDispatch::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    if (m_touchHandling || m_page->locked() || !m_mousePressed) {
        // Cleared even when the release is dropped, or later hovering would pass for a drag.
        m_mousePressed = false;
        return;
    }
    m_mousePressed = false;
    if (!m_leftButtonPressed) {
        m_page->QGraphicsScene::mouseReleaseEvent(e);
        return;
    }
    // Cleared before the tool runs, so removeUnnecessaryPoint() called during its release already
    // sees the button as up. Cache updates resume only after the tool has finished.
    m_leftButtonPressed = false;
    dispatchMouse(e);
    startCacheTimerIfQueued();
}

void InputDispatch::dispatchMouse(QGraphicsSceneMouseEvent *e)
{
    if (m_pressAction == ActionMeasureTool) {
        // The instrument moves itself; letting go of it returns to selecting.
        const MousePhase phase = mousePhase(e);
        if (phase == MousePhase::Release)
            UserAction::setAction(ActionSelect);
        passToScene(e, phase == MousePhase::Other ? MousePhase::Press : phase);
        return;
    }
    PageTool *tool = toolFor(m_pressAction);
    if (!tool) {
        // Without a tool the scene handles the event and decides whether it is accepted.
        handOn(e);
        return;
    }
    // Reset for each event, because handOn() sets it when called while the tool runs. A handed-on
    // event keeps the acceptance the scene gave it; any other is accepted below.
    m_handedOn = false;
    const ToolEvent event{m_pressAction, e, nullptr};
    switch (mousePhase(e)) {
    case MousePhase::Press:
        tool->press(event);
        break;
    case MousePhase::Move:
        tool->move(event);
        break;
    case MousePhase::Release:
        tool->release(event);
        break;
    case MousePhase::Other:
        break;
    }
    // The view passes on a scene event nobody accepted, up to its parents.
    if (!m_handedOn)
        e->accept();
}

// Goes by the given phase and not by the event's type, so a double click passed as Press arrives
// as a plain press. The overload without a phase keeps the two apart.
void InputDispatch::passToScene(QGraphicsSceneMouseEvent *e, MousePhase phase)
{
    switch (phase) {
    case MousePhase::Press:
        m_page->QGraphicsScene::mousePressEvent(e);
        break;
    case MousePhase::Move:
        m_page->QGraphicsScene::mouseMoveEvent(e);
        break;
    case MousePhase::Release:
        m_page->QGraphicsScene::mouseReleaseEvent(e);
        break;
    case MousePhase::Other:
        break;
    }
}

void InputDispatch::handOn(QGraphicsSceneMouseEvent *e)
{
    m_handedOn = true;
    passToScene(e);
}

void InputDispatch::passToScene(QGraphicsSceneMouseEvent *e)
{
    switch (e->type()) {
    case QEvent::GraphicsSceneMousePress:
        m_page->QGraphicsScene::mousePressEvent(e);
        break;
    case QEvent::GraphicsSceneMouseDoubleClick:
        m_page->QGraphicsScene::mouseDoubleClickEvent(e);
        break;
    case QEvent::GraphicsSceneMouseMove:
        m_page->QGraphicsScene::mouseMoveEvent(e);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        m_page->QGraphicsScene::mouseReleaseEvent(e);
        break;
    default:
        break;
    }
}

// Returns false when a touch begin is refused; for a sequence on the instrument the result is the
// scene's. In the remaining cases the event is accepted and true is returned.
bool InputDispatch::touchEvent(QTouchEvent *e)
{
    const QEvent::Type type = e->type();
    if (m_page->locked()) {
        if (type == QEvent::TouchBegin)
            m_page->moveSlider2UnlockPage();
        // Accepted although nothing is done with it, so that the touch does not return as mouse
        // input.
        e->accept();
        return true;
    }
    if (type == QEvent::TouchBegin) {
        // This comes before the choice of a tool, so a refused sequence pauses here and again at
        // the mouse press it turns into.
        m_page->model().pauseCacheUpdates();
        if (Slider *slider = WorkSpace::slider(); slider && slider->isVisible())
            slider->hide();
        // The first finger alone decides, and the decision holds until the touch end or
        // cancelTouch(). Fingers that land on the instrument later change nothing.
        m_touchToScene = !e->touchPoints().isEmpty() && onInstrument(m_page, e->touchPoints().first().scenePos());
    }
    if (m_touchToScene) {
        // The instrument keeps the whole sequence, whatever the tool.
        const bool result = m_page->QGraphicsScene::event(e);
        if (type == QEvent::TouchEnd)
            m_touchToScene = false;
        return result;
    }

    // Read at each event: if the action changes during a sequence, the next update goes to the new
    // action's tool, which has not seen the begin.
    const Action action = UserAction::currentAction();
    PageTool *tool = toolFor(action);
    if (!tool || !tool->takesTouch(action)) {
        m_touchHandling = false;
        if (type == QEvent::TouchBegin) {
            // Refused, the sequence comes back as mouse input, which the
            // tool's mouse handler takes.
            m_slots.clear();
            e->ignore();
            return false;
        }
        // A sequence begun under another tool: its slots still follow it.
        m_slots.map(*e);
        e->accept();
        return true;
    }

    m_touchHandling = true;
    m_pressAction = action;
    // The renumbered copy is owned here and dies with this call, so a tool must not keep the
    // pointer from its ToolEvent.
    std::unique_ptr<QTouchEvent> mapped = m_slots.map(*e);
    const ToolEvent event{action, nullptr, mapped.get()};
    if (type == QEvent::TouchBegin)
        tool->press(event);
    else if (type == QEvent::TouchUpdate)
        tool->move(event);
    else
        tool->release(event);
    if (type == QEvent::TouchEnd) {
        startCacheTimerIfQueued();
        m_touchHandling = false;
    }
    e->accept();
    return true;
}

// Writes with the hard pen whatever the current action is. Its slot map is separate from that of
// touchEvent(), so the two entries do not disturb each other's finger numbers.
void InputDispatch::multiWrite(QTouchEvent *e)
{
    if (m_page->locked() || !isTouchType(e->type()))
        return;
    std::unique_ptr<QTouchEvent> mapped = m_writeSlots.map(*e);
    m_writing.handleTouch(WritingTool::HardPen, mapped.get());
}

void InputDispatch::erasePixel(QTouchEvent *e)
{
    if (m_page->locked() || !isTouchType(e->type()))
        return;
    // The eraser follows only the point with id 0, while raw touch ids need not start at 0, so the
    // numbering has to come first.
    std::unique_ptr<QTouchEvent> mapped = m_eraseSlots.map(*e);
    m_eraser.erasePixel(mapped.get());
}

void InputDispatch::removeUnnecessaryPoint()
{
    m_writing.removeUnnecessaryPoint(m_leftButtonPressed);
}

// Uses the page's first view only. Without a view it returns false and leaves *global as it was.
bool InputDispatch::toGlobal(const QPointF &scenePos, QPointF *global) const
{
    const QList<QGraphicsView *> views = m_page->views();
    if (views.isEmpty())
        return false;
    QGraphicsView *view = views.first();
    *global = view->viewport()->mapToGlobal(view->mapFromScene(scenePos));
    return true;
}

// Reports the first finger's current and last positions on the screen. Without points or a view
// nothing is emitted, not even for the end of a swipe.
void InputDispatch::emitSwipe(const QList<QTouchEvent::TouchPoint> &points, bool end)
{
    QPointF now;
    QPointF before;
    if (!points.isEmpty() && toGlobal(points.first().scenePos(), &now)
        && toGlobal(points.first().lastScenePos(), &before))
        emit m_page->gestureChangePage(now, before, end);
}

// The begin sets the classifier's reference, updates feed it until a kind is found and then act on
// that kind, and the end closes a pinch or a swipe. The points are a copy, so their states can be
// changed below without touching the event.
void InputDispatch::multiGesture(QTouchEvent *raw)
{
    const QEvent::Type type = raw->type();
    if (m_page->locked() || !isTouchType(type))
        return;
    std::unique_ptr<QTouchEvent> mapped = gestureSlots().map(*raw);
    QList<QTouchEvent::TouchPoint> points = mapped->touchPoints();
    GestureClassifier &classifier = gestureClassifier();

    if (type == QEvent::TouchBegin) {
        if (points.size() >= 2)
            classifier.begin(true, points.at(0).scenePos(), points.at(1).scenePos());
        else
            classifier.begin(false);
        return;
    }

    if (type == QEvent::TouchEnd) {
        if (classifier.kind() == GestureClassifier::Pinch)
            m_select.endGesture();
        else if (classifier.kind() == GestureClassifier::Swipe) {
            emitSwipe(points, true);
            // Reset so that a further touch end does not announce the end of the swipe twice.
            classifier.setKind(GestureClassifier::Undecided);
        }
        return;
    }

    // Taken before update() on purpose: the event that settles the kind still has its points
    // marked as pressed below, and the gesture then starts from those points in the same call.
    const bool undecided = classifier.kind() == GestureClassifier::Undecided;
    if (undecided && points.size() >= 2 && points.at(0).state() != Qt::TouchPointReleased
        && points.at(1).state() != Qt::TouchPointReleased) {
        QPointF globalPrevious;
        QPointF globalCurrent;
        // Read before update(), which moves the reference on. If either position cannot be mapped,
        // both pointers are null and a roam stays a roam.
        const bool shown = toGlobal(classifier.previousFirst(), &globalPrevious)
                           && toGlobal(points.at(0).scenePos(), &globalCurrent);
        classifier.update(points.at(0).scenePos(), points.at(1).scenePos(), shown ? &globalPrevious : nullptr,
                          shown ? &globalCurrent : nullptr);
    }
    if (undecided) {
        // Until the kind is known, every finger counts as just pressed, so
        // the item gesture finds the items under all of them once it is.
        for (QTouchEvent::TouchPoint &point : points) {
            if (point.state() == Qt::TouchPointMoved || point.state() == Qt::TouchPointStationary)
                point.setState(Qt::TouchPointPressed);
        }
    }

    switch (classifier.kind()) {
    case GestureClassifier::Roam:
        qCDebug(lcCanvasInput) << "this operation is roam";
        removeUnnecessaryPoint();
        // Only the first finger's step since its last position moves the page; the second finger
        // has no say.
        if (!points.isEmpty())
            m_page->roam(points.first().scenePos() - points.first().lastScenePos());
        break;
    case GestureClassifier::Swipe:
        removeUnnecessaryPoint();
        emitSwipe(points, false);
        break;
    case GestureClassifier::Pinch: {
        qCDebug(lcCanvasInput) << " this operation is scale ...";
        removeUnnecessaryPoint();
        // Items under the fingers take the gesture first; the page zooms only when none were
        // gathered.
        if (!m_select.gatherGestureItems(points)) {
            if (points.size() >= 2) {
                // Each update multiplies the current scale by its own step. At a scale of 1.5,
                // fingers going from 200 to 220 apart give 1.5 * 220 / 200 = 1.65.
                const double before = QLineF(points.at(0).lastScenePos(), points.at(1).lastScenePos()).length();
                const double after = QLineF(points.at(0).scenePos(), points.at(1).scenePos()).length();
                // Two fingers that started on one spot give no ratio.
                if (before > 0)
                    m_page->scale(m_page->scaleRatio() * after / before);
            }
        } else
            m_select.runItemGesture(points);
        break;
    }
    default:
        break;
    }
}

// Drops the touch state without calling the tools' cancel(). The gesture slots are shared, so a
// cancel on one page restarts their numbering for all pages.
void InputDispatch::cancelTouch()
{
    m_touchHandling = false;
    m_select.endGesture();
    m_touchToScene = false;
    m_slots.clear();
    m_writeSlots.clear();
    m_eraseSlots.clear();
    gestureSlots().clear();
}

void InputDispatch::toolChanged()
{
    // m_tools holds each tool once. Going through m_toolOf instead would cancel a tool once for
    // each of its actions.
    for (PageTool *tool : m_tools)
        tool->cancel();
}

// The first tool holding an item for the slot wins, in the order of m_tools, so the shape tool is
// asked before the others. Null means that no tool holds one.
CustomAbstractItem *InputDispatch::heldItem(int slot) const
{
    for (const PageTool *tool : m_tools) {
        if (CustomAbstractItem *item = tool->heldItem(slot))
            return item;
    }
    return nullptr;
}

void InputDispatch::forgetHeld()
{
    // Asks all tools, whichever is current, since a tool may still hold an item from an earlier
    // action.
    for (PageTool *tool : m_tools)
        tool->forgetHeld();
}
