#pragma once

#include "core_global.h"
#include "instruments/instrumentpointer.h"
#include "items/qgraphicsobjectex.h"

#include <QPolygonF>

// A child piece of an instrument (caliper jaws, compasses hand and legs): a
// fixed outline polygon in its own item coordinates, selectable only, with
// mouse and single-finger touch both arriving as one Pointer
// (InstrumentPointer). Parts talk to
// their instrument through signals.
class CORE_EXPORT InstrumentPart : public QGraphicsObjectEx, public InstrumentPointer
{
    Q_OBJECT
public:
    InstrumentPart(const QPolygonF &outline, QGraphicsItem *parent);

    int type() const override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    QPolygonF outline() const { return m_outline; }

    // One touch point acts like the mouse; any other count does nothing.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

protected:
    // Fills the outline with colour, no pen; false when the page does not
    // paint the part now.
    bool paintOutline(QPainter *painter, const QColor &colour);

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

    QPointF m_previousScenePos;

private:
    QPolygonF m_outline;
    QRectF m_bounds;
};
