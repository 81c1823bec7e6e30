#pragma once

#include "core_global.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QTouchEvent>

class QGraphicsItem;
class QGraphicsSceneMouseEvent;

// The pointer side of an instrument or instrument part: mouse events and a
// single touch point both arrive as one Pointer at pointerPress, pointerMove
// and pointerRelease, so each piece writes its input handling once.
class CORE_EXPORT InstrumentPointer
{
public:
    // One pointer event: item and scene positions, now and at the event
    // before.
    struct Pointer
    {
        QPointF pos;
        QPointF lastPos;
        QPointF scenePos;
        QPointF lastScenePos;
        // Where a drop on the recycle bin is tested.
        QPoint screenPos;
        bool touch = false;
    };

    virtual ~InstrumentPointer() = default;

protected:
    virtual void pointerPress(const Pointer &pointer) = 0;
    virtual void pointerMove(const Pointer &pointer) = 0;
    virtual void pointerRelease(const Pointer &pointer) = 0;

    // Hands one touch point on to the handlers, item positions mapped into
    // item; lists of any other size and stationary points do nothing.
    void deliverTouch(const QGraphicsItem *item, const QList<QTouchEvent::TouchPoint> &points);
    // Hands a press, move or release on to the handler of its kind.
    void deliverMouse(QGraphicsSceneMouseEvent *event);
};
