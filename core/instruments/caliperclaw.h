#pragma once

#include "core_global.h"
#include "items/qgraphicsobjectex.h"

#include <QPolygonF>

// A sliding jaw of the caliper: a fixed polygon that reports pointer drags
// as posChanged(dx, dy) in scene units. It never moves itself; the caliper
// moves both jaws. Child of the caliper, item coordinates of its own.
class CORE_EXPORT CaliperClaw : public QGraphicsObjectEx
{
    Q_OBJECT
public:
    CaliperClaw(const QPolygonF &polygon, QGraphicsItem *parent);

    int type() const override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    QPolygonF polygon() const { return m_polygon; }

    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

signals:
    void posChanged(qreal dx, qreal dy);

protected:
    // Fills the polygon with the instrument body colour; false when the
    // page does not paint the claw now.
    bool paintBody(QPainter *painter);
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void press(const QPointF &scenePos);
    void move(const QPointF &scenePos);

    QPolygonF m_polygon;
    QRectF m_bounds;
    bool m_pressed = false;
    QPointF m_previousScenePos;
};
