/*
 * Runs one handle drag from grab to report, for mouse and single-finger input alike. Both inputs
 * go through tryGrab, step and finish, which convert scene points to item points and leave the
 * shape itself to the PhysicsHandles object. m_dragging decides whether later moves and releases
 * belong to the drag.
 */
#include "shapes/physicshandledrag.h"

#include "items/boundingrectitem.h"
#include "items/customabstractitem.h"
#include "items/itemhost.h"
#include "items/toolitemprivate.h"
#include "state/useraction.h"

#include <QGraphicsSceneMouseEvent>

PhysicsHandleDrag::PhysicsHandleDrag(CustomAbstractItem *item, PhysicsHandles *handles)
    : m_item(item)
    , m_handles(handles)
{
}

bool PhysicsHandleDrag::isDragging() const
{
    return m_dragging;
}

void PhysicsHandleDrag::layoutHandles(CustomAbstractItem *item)
{
    ToolItemPrivate *handles = item->toolItemPrivate();
    // A hidden frame is skipped.
    if (handles && handles->frame() && handles->frame()->isVisible())
        handles->layoutToolItems();
}

bool PhysicsHandleDrag::tryGrab(const QPointF &scenePos)
{
    const QPointF p = m_item->mapFromScene(scenePos);
    if (!m_handles->grabHandle(p))
        return false;
    m_dragging = true;
    // Must be read before the first step, since it becomes the old value that finish reports.
    m_valueAtGrab = m_handles->shapeValue();
    // Saved before the flag is cleared, so finish restores movability exactly as it was.
    m_savedFlags = m_item->flags();
    m_item->setFlag(QGraphicsItem::ItemIsMovable, false);
    return true;
}

bool PhysicsHandleDrag::step(const QPointF &scenePos)
{
    if (!m_handles->dragStep(m_item->mapFromScene(scenePos)))
        return false;
    layoutHandles(m_item);
    return true;
}

void PhysicsHandleDrag::finish()
{
    m_dragging = false;
    m_item->setFlags(m_savedFlags);
    // Comes before shapeValue() below, so the reported value includes any last adjustment. Without
    // a host the drag still ends, but nothing is reported.
    m_handles->dragFinished();
    if (ItemHost *page = m_item->host())
        page->changeShape(m_item, m_valueAtGrab, m_handles->shapeValue(), true);
}

void PhysicsHandleDrag::mousePress(QGraphicsSceneMouseEvent *event)
{
    if (m_item->locked() || event->button() != Qt::LeftButton || UserAction::currentAction() != ActionSelect)
        return;
    tryGrab(event->scenePos());
}

bool PhysicsHandleDrag::mouseMove(QGraphicsSceneMouseEvent *event)
{
    if (!m_dragging)
        return true;
    return step(event->scenePos());
}

void PhysicsHandleDrag::mouseRelease()
{
    if (m_dragging)
        finish();
}

bool PhysicsHandleDrag::touch(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.isEmpty())
        return false;
    // Several fingers go to the base even during a drag, which stays active until a single-finger
    // release.
    if (points.size() > 1)
        return true;
    const QTouchEvent::TouchPoint &point = points.first();
    switch (point.state()) {
    case Qt::TouchPointPressed:
        // A locked item passes the touch on; the base ignores it.
        return m_item->locked() || !tryGrab(point.scenePos());
    case Qt::TouchPointMoved:
        if (!m_dragging)
            return true;
        // The result is dropped: unlike a mouse move, a touch move during a drag is kept from the
        // base whether or not the step was refused.
        step(point.scenePos());
        return false;
    case Qt::TouchPointReleased:
        if (!m_dragging)
            return true;
        finish();
        return false;
    default:
        return false;
    }
}
