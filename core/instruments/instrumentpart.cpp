/*
 * Uses one polygon for painting, hit testing and bounds, and passes mouse and touch events to
 * deliverMouse and deliverTouch, which call the pointer handlers a subclass supplies. The bounds
 * are computed once, in the constructor, because the outline never changes afterwards.
 */
#include "instruments/instrumentpart.h"

#include "items/customitemtype.h"
#include "items/paintguard.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

InstrumentPart::InstrumentPart(const QPolygonF &outline, QGraphicsItem *parent)
    : QGraphicsObjectEx(parent)
    , m_outline(outline)
    , m_bounds(outline.boundingRect())
{
    setFlags(ItemIsSelectable);
}

int InstrumentPart::type() const
{
    return CustomItemTypeMeasureTool;
}

QRectF InstrumentPart::boundingRect() const
{
    return m_bounds;
}

QPainterPath InstrumentPart::shape() const
{
    QPainterPath path;
    path.addPolygon(m_outline);
    // addPolygon leaves the subpath open, and an outline need not repeat its first point.
    path.closeSubpath();
    return path;
}

bool InstrumentPart::paintOutline(QPainter *painter, const QColor &colour)
{
    if (!should_paint_item(workSpace(), this))
        return false;
    // Hint, pen and brush stay set on the painter, so a subclass that draws more needs its own
    // pen.
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPolygon(m_outline);
    return true;
}

void InstrumentPart::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    deliverTouch(this, points);
}

void InstrumentPart::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    deliverMouse(event);
}

void InstrumentPart::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    deliverMouse(event);
}

void InstrumentPart::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    deliverMouse(event);
}
