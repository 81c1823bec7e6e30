/*
 * Draws the needle leg and turns drags into posChanged steps. Press and move both store the scene
 * point, so a step is measured from the event before; no mode is kept, which leaves the release
 * nothing to undo.
 */
#include "instruments/compassesleftleg.h"

#include <QPainter>

CompassesLeftLeg::CompassesLeftLeg(qreal width, qreal height, QGraphicsItem *parent)
    : InstrumentPart(QPolygonF({QPointF(-width, 0), QPointF(0, 0), QPointF(0, height), QPointF(-width, height - 50)}),
                     parent)
    , m_height(height)
{
}

void CompassesLeftLeg::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintOutline(painter, QColor(151, 109, 0));
}

void CompassesLeftLeg::pointerPress(const Pointer &pointer)
{
    m_previousScenePos = pointer.scenePos;
}

void CompassesLeftLeg::pointerMove(const Pointer &pointer)
{
    const QPointF d = pointer.scenePos - m_previousScenePos;
    m_previousScenePos = pointer.scenePos;
    emit posChanged(d.x(), d.y());
}

void CompassesLeftLeg::pointerRelease(const Pointer &)
{
}
