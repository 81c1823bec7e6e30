/*
 * Draws the pencil leg and turns a drag into either an opening change or an arc. The press chooses
 * by its distance from the tip and sets one of two flags; moves and the release act on that flag,
 * and the release clears both. Steps are measured from m_previousScenePos.
 */
#include "instruments/compassesrightleg.h"

#include "instruments/instrumentgeometry.h"

#include <QPainter>

CompassesRightLeg::CompassesRightLeg(qreal width, qreal height, QGraphicsItem *parent)
    : InstrumentPart(QPolygonF({QPointF(0, 0), QPointF(width, 0), QPointF(width, height - 30),
                                QPointF(width / 2, height), QPointF(0, height - 30)}),
                     parent)
    , m_width(width)
    , m_height(height)
{
}

void CompassesRightLeg::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!paintOutline(painter, QColor(151, 109, 0)))
        return;
    painter->setBrush(QColor(0, 0, 0));
    painter->drawPolygon(
        QPolygonF({QPointF(m_width, m_height - 30), QPointF(m_width / 2, m_height), QPointF(0, m_height - 30)}));
}

void CompassesRightLeg::pointerPress(const Pointer &pointer)
{
    m_previousScenePos = pointer.scenePos;
    if (pointer.pos.y() > m_height - 30) {
        emit PenpointPressed(mapToParent(tip()));
        m_drawing = true;
        m_arcStartPending = true;
    } else {
        m_opening = true;
    }
}

void CompassesRightLeg::pointerMove(const Pointer &pointer)
{
    if (m_opening) {
        double radians = 0;
        // A rejected step leaves m_previousScenePos alone, so the next one is measured from the
        // last accepted point.
        if (!InstrumentGeometry::rotationStep(m_previousScenePos, pointer.scenePos, mapToScene(QPointF(0, 0)), radians))
            return;
        emit AngleChanged(radians);
    } else if (m_drawing) {
        emit posChanged(m_previousScenePos, pointer.scenePos, false, m_arcStartPending);
        // Only the first step of an arc carries the start mark.
        m_arcStartPending = false;
    }
    m_previousScenePos = pointer.scenePos;
}

void CompassesRightLeg::pointerRelease(const Pointer &pointer)
{
    // Closes the arc even when no move came; start and end are then both true in this one signal.
    if (m_drawing)
        emit posChanged(m_previousScenePos, pointer.scenePos, true, m_arcStartPending);
    m_opening = false;
    m_drawing = false;
    if (!pointer.touch)
        m_arcStartPending = false;
}
