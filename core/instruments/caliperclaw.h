#pragma once

#include "core_global.h"
#include "instruments/instrumentpart.h"

// A sliding jaw of the caliper: reports pointer drags as posChanged(dx, dy)
// in scene units and never moves itself; the caliper moves both jaws.
class CORE_EXPORT CaliperClaw : public InstrumentPart
{
    Q_OBJECT
public:
    CaliperClaw(const QPolygonF &polygon, QGraphicsItem *parent);

signals:
    void posChanged(qreal dx, qreal dy);

protected:
    void pointerPress(const Pointer &pointer) override;
    void pointerMove(const Pointer &pointer) override;
    void pointerRelease(const Pointer &pointer) override;

private:
    bool m_pressed = false;
};
