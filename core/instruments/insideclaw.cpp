/*
 * Hands a fixed seven-point outline to the base class and paints it in the measuring tool's body
 * colour, drawing nothing on top.
 */
#include "instruments/insideclaw.h"

#include "instruments/custommeasuretoolitem.h"

InsideClaw::InsideClaw(QGraphicsItem *parent)
    : CaliperClaw(QPolygonF({QPointF(0, 0), QPointF(0, -20), QPointF(10, -60), QPointF(20, -70), QPointF(20, -20),
                             QPointF(200, -20), QPointF(200, 0)}),
                  parent)
{
}

void InsideClaw::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintOutline(painter, CustomMeasureToolItem::bodyColor());
}
