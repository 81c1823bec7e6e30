/*
 * Turns pointer drags between press and release into posChanged steps, each measured from the
 * event before, so that the steps add up to the whole drag.
 */
#include "instruments/caliperclaw.h"

CaliperClaw::CaliperClaw(const QPolygonF &polygon, QGraphicsItem *parent)
    : InstrumentPart(polygon, parent)
{
}

void CaliperClaw::pointerPress(const Pointer &pointer)
{
    m_previousScenePos = pointer.scenePos;
    m_pressed = true;
}

void CaliperClaw::pointerMove(const Pointer &pointer)
{
    if (!m_pressed)
        return;
    const QPointF d = pointer.scenePos - m_previousScenePos;
    m_previousScenePos = pointer.scenePos;
    emit posChanged(d.x(), d.y());
}

void CaliperClaw::pointerRelease(const Pointer &)
{
    m_pressed = false;
}
