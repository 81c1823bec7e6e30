#pragma once

#include "core_global.h"
#include "instruments/instrumentpart.h"

// The pencil leg of the compasses, hanging from its origin (the hinge): a
// press on the lead (the last 30 units) draws an arc about the needle tip,
// a press above it opens or closes the legs. Item coordinates: a bar of
// width x height with the lead's tip at (width/2, height).
class CORE_EXPORT CompassesRightLeg : public InstrumentPart
{
    Q_OBJECT
public:
    CompassesRightLeg(qreal width, qreal height, QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    QPointF tip() const { return QPointF(m_width / 2, m_height); }
    bool drawing() const { return m_drawing; }

signals:
    // The leg was turned by delta radians about the hinge, clockwise on
    // screen positive.
    void AngleChanged(qreal delta);
    void posChanged(QPointF previous, QPointF current, bool isEnd = false, bool isStart = false);
    // The tip in the compasses' coordinates.
    void PenpointPressed(QPointF tip);

protected:
    void pointerPress(const Pointer &pointer) override;
    void pointerMove(const Pointer &pointer) override;
    void pointerRelease(const Pointer &pointer) override;

private:
    qreal m_width;
    qreal m_height;
    bool m_opening = false;
    bool m_drawing = false;
    bool m_arcStartPending = false;
};
