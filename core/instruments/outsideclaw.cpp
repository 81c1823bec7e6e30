/*
 * Draws a caliper jaw and, over it, a red scale whose ticks are placed by vernierX. The scale is
 * skipped when paintOutline returns false.
 */
#include "instruments/outsideclaw.h"

#include "instruments/custommeasuretoolitem.h"

#include <QPainter>

OutsideClaw::OutsideClaw(QGraphicsItem *parent)
    : CaliperClaw(QPolygonF({QPointF(0, 0), QPointF(0, 120), QPointF(20, 100), QPointF(30, 20), QPointF(200, 20),
                             QPointF(200, 0)}),
                  parent)
{
}

float OutsideClaw::vernierX(int i)
{
    // Each step is 0.4 px short of a 4 px millimetre: division 5 lies near 4 + 18 = 22, division
    // 10 near 40.
    float x = 4.0f;
    for (int k = 0; k < i; ++k)
        x += 3.6f;
    return x;
}

void OutsideClaw::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!paintOutline(painter, CustomMeasureToolItem::bodyColor()))
        return;
    // Width 0 makes a cosmetic pen, one pixel wide at any zoom.
    painter->setPen(QPen(Qt::red, 0));
    painter->drawLine(QPointF(4, 0), QPointF(4, 15));
    for (int i = 1; i <= 10; ++i) {
        const float x = vernierX(i);
        if (i == 5 || i == 10) {
            painter->drawLine(QPointF(x, 0), QPointF(x, 15));
            painter->drawText(QPointF(int(x), 25), QString::number(i));
        } else {
            painter->drawLine(QPointF(x, 0), QPointF(x, 10));
        }
    }
}
