/*
 * Passes mouse and touch input on an icon to member functions of an owner item. setHandlers
 * supplies the owner and both functions; where the owner or the matching function is null, input
 * leads only to the pressed and released signals. The owner is held as a plain pointer, so it must
 * outlive the input or be replaced through setHandlers.
 */
#include "items/customtoolitem.h"

#include "items/customabstractitem.h"
#include "platform/corelog.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

CustomToolItem::CustomToolItem(QGraphicsItem *parent)
    : QGraphicsObjectEx(parent)
{
    // Not selectable: rubber bands and select-all must never pick a handle.
    // The handle still gets its press because it accepts it itself.
    setFlags(GraphicsItemFlags());
}

CustomToolItem::~CustomToolItem()
{
    qCDebug(lcCore) << "Destroy CustomToolItem";
}

void CustomToolItem::setHandlers(CustomAbstractItem *owner, MouseHandler mouse, TouchHandler touch)
{
    m_owner = owner;
    m_mouseHandler = mouse;
    m_touchHandler = touch;
}

CustomAbstractItem *CustomToolItem::owner() const
{
    return m_owner;
}

void CustomToolItem::setImage(const QImage &image)
{
    // Qt needs this call before the bounds change, or the scene index keeps the old rectangle. A
    // 24 by 16 image gives (0, 0, 24, 16).
    prepareGeometryChange();
    m_image = image;
    m_boundingRect = image.isNull() ? QRectF() : QRectF(0, 0, image.width(), image.height());
    update();
}

QImage CustomToolItem::image() const
{
    return m_image;
}

QRectF CustomToolItem::boundingRect() const
{
    return m_boundingRect;
}

void CustomToolItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QPointF(0, 0), m_image);
}

// QGraphicsItem's own press handler ignores the event for an item neither movable nor selectable,
// and the mouse grab would be lost.
void CustomToolItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Kept (not passed to the base), so the moves and the release come here.
    if (m_owner && m_mouseHandler)
        (m_owner->*m_mouseHandler)(event);
    emit pressed();
}

void CustomToolItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_owner && m_mouseHandler)
        (m_owner->*m_mouseHandler)(event);
}

void CustomToolItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_owner && m_mouseHandler)
        (m_owner->*m_mouseHandler)(event);
    emit released(event->scenePos());
}

void CustomToolItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (m_owner && m_touchHandler)
        (m_owner->*m_touchHandler)(points);
    // The handler gets any number of touch points, but the signals stand for a single finger: two
    // points emit nothing.
    if (points.size() != 1)
        return;
    if (points.first().state() == Qt::TouchPointPressed)
        emit pressed();
    else if (points.first().state() == Qt::TouchPointReleased)
        emit released(points.first().scenePos());
}

QVariant CustomToolItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return QGraphicsObjectEx::itemChange(change, value);
}
