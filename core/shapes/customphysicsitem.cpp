/*
 * Serves one stored rectangle as bounds and hit area and offers pointer input to the handle drag.
 * A press reaches the base class first and then the drag, while moves and touches reach the base
 * only when the drag returns true. The eraser calls do nothing, and setItemRect() is the one place
 * that changes the rectangle.
 */
#include "shapes/customphysicsitem.h"

#include "shapes/shapeitemsupport.h"

CustomPhysicsItem::CustomPhysicsItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(ShapeItemSupport::ItemFlags);
}

CustomPhysicsItem::~CustomPhysicsItem() = default;

void CustomPhysicsItem::copyFrame(const CustomPhysicsItem &other)
{
    m_locked = other.m_locked;
    m_link = other.m_link;
    ShapeItemSupport::copyLook(this, other);
}

bool CustomPhysicsItem::isDragging() const
{
    return m_drag.isDragging();
}

void CustomPhysicsItem::setItemRect(const QRectF &rect)
{
    // Must precede the new value, so that the scene still sees the old bounds.
    prepareGeometryChange();
    m_rect = rect;
    *m_boundingRect = m_rect;
}

QRectF CustomPhysicsItem::boundingRect() const
{
    *m_boundingRect = m_rect;
    return m_rect;
}

QPainterPath CustomPhysicsItem::shape() const
{
    return ShapeItemSupport::cachedBoundsShape(m_rect, m_boundingRect, m_pen);
}

void CustomPhysicsItem::erase(const QList<QPointF> &, double)
{
}

void CustomPhysicsItem::erase(const QRegion &)
{
}

void CustomPhysicsItem::restorErase(const QList<QPointF> &, double)
{
}

void CustomPhysicsItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    CustomAbstractItem::mousePressEvent(event);
    m_drag.mousePress(event);
}

void CustomPhysicsItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // A locked apparatus ignores moves and releases entirely.
    if (locked())
        return;
    if (m_drag.mouseMove(event))
        CustomAbstractItem::mouseMoveEvent(event);
}

void CustomPhysicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (locked())
        return;
    // The drag ends before the base class handles the release.
    m_drag.mouseRelease();
    CustomAbstractItem::mouseReleaseEvent(event);
}

void CustomPhysicsItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (m_drag.touch(points))
        CustomAbstractItem::touchEvent(points);
}
