#include "instruments/caliperclaw.h"

#include "instruments/custommeasuretoolitem.h"
#include "items/customitemtype.h"
#include "items/paintguard.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

CaliperClaw::CaliperClaw(const QPolygonF &polygon, QGraphicsItem *parent)
    : QGraphicsObjectEx(parent)
    , m_polygon(polygon)
    , m_bounds(polygon.boundingRect())
{
    setFlags(ItemIsSelectable);
}

int CaliperClaw::type() const
{
    return CustomItemTypeMeasureTool;
}

QRectF CaliperClaw::boundingRect() const
{
    return m_bounds;
}

QPainterPath CaliperClaw::shape() const
{
    QPainterPath path;
    path.addPolygon(m_polygon);
    path.closeSubpath();
    return path;
}

bool CaliperClaw::paintBody(QPainter *painter)
{
    if (!should_paint_item(workSpace(), this))
        return false;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(CustomMeasureToolItem::bodyColor());
    painter->drawPolygon(m_polygon);
    return true;
}

void CaliperClaw::press(const QPointF &scenePos)
{
    m_previousScenePos = scenePos;
    m_pressed = true;
}

void CaliperClaw::move(const QPointF &scenePos)
{
    if (!m_pressed)
        return;
    const QPointF d = scenePos - m_previousScenePos;
    m_previousScenePos = scenePos;
    emit posChanged(d.x(), d.y());
}

void CaliperClaw::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.size() != 1)
        return;
    const QTouchEvent::TouchPoint &point = points.first();
    switch (point.state()) {
    case Qt::TouchPointPressed:
        press(point.scenePos());
        break;
    case Qt::TouchPointMoved:
        move(point.scenePos());
        break;
    case Qt::TouchPointReleased:
        m_pressed = false;
        break;
    default:
        break;
    }
}

void CaliperClaw::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    press(event->scenePos());
}

void CaliperClaw::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    move(event->scenePos());
}

void CaliperClaw::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    m_pressed = false;
}
