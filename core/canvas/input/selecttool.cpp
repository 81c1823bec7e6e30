#include "canvas/input/selecttool.h"

#include "canvas/input/inputdispatch.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "canvas/input/tabledrop.h"
#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"
#include "items/customtoolitem.h"
#include "state/useraction.h"

#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>

namespace {
bool isPressable(QGraphicsItem *item)
{
    return (item->flags() & QGraphicsItem::ItemIsSelectable) || dynamic_cast<CustomToolItem *>(item);
}

// Outlines are the page's own scene items; anything else a slot was given
// is only forgotten.
void deleteOutline(WorkSpace *page, QGraphicsPathItem *outline)
{
    if (outline->scene() != page)
        return;
    page->removeItem(outline);
    delete outline;
}
} // namespace

SelectTool::SelectTool(WorkSpace *page, InputDispatch &input)
    : m_page(page)
    , m_input(input)
{
}

QGraphicsItem *SelectTool::pressableItemAt(WorkSpace *page, const QPointF &scenePos)
{
    // A part of an item (a stroke's picture, a group member) counts as the
    // item it belongs to; the page's root is no item.
    for (QGraphicsItem *item = page->itemAt(scenePos, QTransform()); item && item != page->parentItem();
         item = item->parentItem()) {
        if (isPressable(item))
            return item;
    }
    return nullptr;
}

bool SelectTool::takesTouch(Action action) const
{
    Q_UNUSED(action)
    return true;
}

void SelectTool::press(const ToolEvent &e)
{
    if (e.touch) {
        m_gestureItems.clear();
        discard();
        touchPoints(e.touch);
        return;
    }
    m_page->resetTempItems();
    m_mouseOnItem = false;
    QGraphicsItem *item = pressableItemAt(m_page, e.mouse->scenePos());
    if (!item) {
        drawSelectArea(e.mouse);
        return;
    }
    m_mouseOnItem = true;
    auto *handle = dynamic_cast<CustomToolItem *>(item);
    auto *board = handle ? handle->owner() : dynamic_cast<CustomAbstractItem *>(item);
    m_pressed = board;
    if (!handle && board && board->locked())
        m_page->clearSelection();
    m_input.passToScene(e.mouse, MousePhase::Press);
}

void SelectTool::move(const ToolEvent &e)
{
    if (e.touch)
        touchPoints(e.touch);
    else if (m_mouseOnItem)
        m_input.passToScene(e.mouse, MousePhase::Move);
    else
        drawSelectArea(e.mouse);
}

void SelectTool::release(const ToolEvent &e)
{
    if (e.touch) {
        touchPoints(e.touch);
        return;
    }
    if (m_mouseOnItem) {
        // A drag that ends over a table may put the item into a cell
        // first; the grabber is still the dragged item then.
        if (TableDrop::mouseRelease(m_page, e.mouse->scenePos()) == TableDrop::Next::Stop) {
            // The release is not delivered, but the grab must end, or
            // the item would keep the mouse.
            if (QGraphicsItem *grabber = m_page->mouseGrabberItem())
                grabber->ungrabMouse();
        } else {
            m_input.passToScene(e.mouse, MousePhase::Release);
            m_page->showItemTool();
        }
    } else
        drawSelectArea(e.mouse);
    m_mouseOnItem = false;
}

void SelectTool::cancel()
{
    discard();
    m_pressed = nullptr;
}

CustomAbstractItem *SelectTool::heldItem(int slot) const
{
    return slot == 0 ? m_pressed.data() : nullptr;
}

void SelectTool::forgetHeld()
{
    m_pressed = nullptr;
}

void SelectTool::forgetOutlines()
{
    m_outlines.clear();
    m_paths.clear();
}

bool SelectTool::gatherGestureItems(const QList<QTouchEvent::TouchPoint> &points)
{
    for (const QTouchEvent::TouchPoint &point : points) {
        if (point.state() != Qt::TouchPointPressed || point.id() < 0)
            continue;
        if (QGraphicsItem *item = pressableItemAt(m_page, point.scenePos()))
            m_gestureItems.insert(point.id(), item);
    }
    return !m_gestureItems.isEmpty();
}

void SelectTool::touchPoints(QTouchEvent *e)
{
    const QList<QTouchEvent::TouchPoint> &points = e->touchPoints();
    for (const QTouchEvent::TouchPoint &point : points) {
        switch (point.state()) {
        case Qt::TouchPointPressed:
            if (QGraphicsItem *item = pressableItemAt(m_page, point.scenePos())) {
                if (point.id() >= 0)
                    m_gestureItems.insert(point.id(), item);
            } else
                drawSelectArea(point);
            break;
        case Qt::TouchPointMoved:
            drawSelectArea(point);
            break;
        case Qt::TouchPointReleased:
            // An item that went into a table cell has left the page: its
            // gesture ends without the release, which would otherwise
            // make a move step (or a glide) of a hidden item.
            if (TableDrop::touchRelease(m_page, point.scenePos(), m_gestureItems.value(point.id())))
                m_gestureItems.remove(point.id());
            m_page->showItemTool();
            drawSelectArea(point);
            break;
        default:
            break;
        }
    }
    runItemGesture(points);
}

void SelectTool::runItemGesture(const QList<QTouchEvent::TouchPoint> &points)
{
    QMap<int, QGraphicsItem *> &gesture = m_gestureItems;
    if (gesture.isEmpty())
        return;
    RecordGroup group(m_page->recorder(), RecordGroup::SelectWithTouch);
    QList<int> ids = gesture.keys();
    QList<QTouchEvent::TouchPoint> collected;
    while (!ids.isEmpty()) {
        QGraphicsItem *item = gesture.value(ids.first());
        collected.clear();
        // Every finger on the same item goes to it in one call, so two
        // fingers on one picture pinch it.
        for (auto it = ids.begin(); it != ids.end();) {
            if (gesture.value(*it) != item) {
                ++it;
                continue;
            }
            for (const QTouchEvent::TouchPoint &point : points) {
                if (point.id() != *it)
                    continue;
                collected.append(point);
                if (point.state() == Qt::TouchPointReleased)
                    gesture.remove(*it);
                break;
            }
            it = ids.erase(it);
        }
        if (auto *target = dynamic_cast<QGraphicsObjectEx *>(item))
            target->touchEvent(collected);
    }
}

void SelectTool::drawSelectArea(QGraphicsSceneMouseEvent *e)
{
    switch (e->type()) {
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseDoubleClick:
        startOutline(0, e->scenePos(), false);
        break;
    case QEvent::GraphicsSceneMouseMove:
        extendOutline(0, e->scenePos());
        break;
    case QEvent::GraphicsSceneMouseRelease:
        if (finishOutline(0) && UserAction::currentAction() == ActionSelect) {
            m_page->moveSlider2GroupItem();
            m_page->showItemTool();
        }
        break;
    default:
        break;
    }
}

void SelectTool::drawSelectArea(const QTouchEvent::TouchPoint &point)
{
    const int slot = point.id();
    if (!SlotTable<QGraphicsPathItem *>::contains(slot))
        return;
    switch (point.state()) {
    case Qt::TouchPointPressed:
        startOutline(slot, point.scenePos(), true);
        break;
    case Qt::TouchPointMoved: {
        const QPointF step = point.scenePos() - point.lastScenePos();
        if (qAbs(step.x()) > 1e-12 || qAbs(step.y()) > 1e-12)
            extendOutline(slot, point.scenePos());
        break;
    }
    case Qt::TouchPointReleased:
        if (finishOutline(slot)) {
            m_page->moveSlider2GroupItem();
            m_page->showItemTool();
        }
        break;
    default:
        break;
    }
}

void SelectTool::startOutline(int slot, const QPointF &scenePos, bool touch)
{
    // A pointer that never released leaves no outline behind.
    if (QGraphicsPathItem *old = m_outlines.value(slot))
        deleteOutline(m_page, old);
    // The item forgets a path of a lone start point (Qt compares it equal
    // to its own empty path), so the tool keeps the path itself.
    const QPainterPath path(scenePos);
    m_paths.set(slot, path);
    auto *outline = new QGraphicsPathItem(path);
    outline->setZValue(3.0);
    outline->setPen(QPen(Qt::black, 0, Qt::DotLine));
    if (touch)
        outline->setFlag(QGraphicsItem::ItemIsSelectable, false);
    m_page->addItem(outline);
    m_outlines.set(slot, outline);
}

void SelectTool::extendOutline(int slot, const QPointF &scenePos)
{
    QGraphicsPathItem *outline = m_outlines.value(slot);
    if (!outline)
        return;
    QPainterPath path = m_paths.value(slot);
    path.lineTo(scenePos);
    outline->setPath(path);
    m_paths.set(slot, path);
}

bool SelectTool::finishOutline(int slot)
{
    QGraphicsPathItem *outline = m_outlines.value(slot);
    if (!outline)
        return false;
    m_outlines.set(slot, nullptr);
    const QPainterPath path = m_paths.value(slot);
    m_paths.set(slot, QPainterPath());
    m_page->removeItem(outline);
    delete outline;
    m_page->setSelectionArea(path);
    return true;
}

void SelectTool::discard()
{
    m_mouseOnItem = false;
    for (int slot = 0; slot < SlotTable<QGraphicsPathItem *>::Slots; ++slot) {
        if (QGraphicsPathItem *outline = m_outlines.value(slot)) {
            m_outlines.set(slot, nullptr);
            m_paths.set(slot, QPainterPath());
            deleteOutline(m_page, outline);
        }
    }
}

QPainterPath SelectTool::outlinePath(int slot) const
{
    return m_outlines.value(slot) ? m_paths.value(slot) : QPainterPath();
}
