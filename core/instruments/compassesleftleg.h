#pragma once

#include "core_global.h"
#include "instruments/instrumentpart.h"

// The needle leg of the compasses: a bar left of its origin (the hinge)
// with the needle tip at (0, height). Dragging it moves the compasses.
class CORE_EXPORT CompassesLeftLeg : public InstrumentPart
{
    Q_OBJECT
public:
    CompassesLeftLeg(qreal width, qreal height, QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    QPointF needleTip() const { return QPointF(0, m_height); }

signals:
    void posChanged(qreal dx, qreal dy);

protected:
    void pointerPress(const Pointer &pointer) override;
    void pointerMove(const Pointer &pointer) override;
    void pointerRelease(const Pointer &pointer) override;

private:
    qreal m_height;
};
