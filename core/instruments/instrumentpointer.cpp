/*
 * Turns touch points and scene mouse events into one Pointer record and calls pointerPress,
 * pointerMove or pointerRelease by the kind of event. Both paths fill the same positions, so
 * handlers can ignore the source; only a finger sets the touch flag.
 */
#include "instruments/instrumentpointer.h"

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>

void InstrumentPointer::deliverTouch(const QGraphicsItem *item, const QList<QTouchEvent::TouchPoint> &points)
{
    // Instruments have no pinch: only a single finger acts.
    if (points.size() != 1)
        return;
    const QTouchEvent::TouchPoint &point = points.first();
    Pointer pointer;
    pointer.scenePos = point.scenePos();
    pointer.lastScenePos = point.lastScenePos();
    // Both points go through the item's present transform: once the item has moved, lastPos is the
    // old scene point seen from its new place.
    pointer.pos = item->mapFromScene(pointer.scenePos);
    pointer.lastPos = item->mapFromScene(pointer.lastScenePos);
    pointer.screenPos = point.screenPos().toPoint();
    pointer.touch = true;
    switch (point.state()) {
    case Qt::TouchPointPressed:
        pointerPress(pointer);
        break;
    case Qt::TouchPointMoved:
        pointerMove(pointer);
        break;
    case Qt::TouchPointReleased:
        pointerRelease(pointer);
        break;
    default:
        break;
    }
}

void InstrumentPointer::deliverMouse(QGraphicsSceneMouseEvent *event)
{
    Pointer pointer;
    pointer.pos = event->pos();
    pointer.lastPos = event->lastPos();
    pointer.scenePos = event->scenePos();
    pointer.lastScenePos = event->lastScenePos();
    pointer.screenPos = event->screenPos();
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        // Accepted: the piece keeps the mouse until the release.
        event->accept();
        pointerPress(pointer);
        break;
    case QEvent::GraphicsSceneMouseMove:
        pointerMove(pointer);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        pointerRelease(pointer);
        break;
    // A double click that Qt's default handler forwards to mousePressEvent keeps its own type and
    // ends here, without a pointerPress.
    default:
        break;
    }
}
