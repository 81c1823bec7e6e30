#pragma once

#include "core_global.h"
#include "records/variant.h"

#include <QGraphicsItem>
#include <QList>
#include <QTouchEvent>

class CustomAbstractItem;
class QGraphicsSceneMouseEvent;

// What an apparatus item tells its handle drag: which handle a press grabs,
// how a drag step changes the shape, and the shape value the undo command
// and the recorder carry. Points in item coordinates.
class CORE_EXPORT PhysicsHandles
{
public:
    virtual ~PhysicsHandles() = default;
    // Grabs the handle within reach of the press (the class's order and
    // strict distances) and notes its grab values; false when none is.
    virtual bool grabHandle(const QPointF &press) = 0;
    // One drag step to p; false when the class refuses it, which ends the
    // event there (the base's move handling does not run).
    virtual bool dragStep(const QPointF &p) = 0;
    // The drag's last word before it is reported (the spring settles its
    // handle there).
    virtual void dragFinished() {}
    virtual Variant shapeValue() const = 0;
};

// The handle-drag protocol the car, lever, incline plane and spring share,
// for the mouse and for one finger. A grab saves the item's flags and
// clears ItemIsMovable so the base's move handling leaves the item in
// place; every release after a grab pushes one ShapeChangedCommand (even for
// equal values) and sends the recorder one shape-change group. The item
// owns its drag and calls it from its own handlers.
class CORE_EXPORT PhysicsHandleDrag
{
public:
    PhysicsHandleDrag(CustomAbstractItem *item, PhysicsHandles *handles);

    bool isDragging() const;

    // After the base's press: grabs with the left button in the select tool
    // on an unlocked item.
    void mousePress(QGraphicsSceneMouseEvent *event);
    // Whether the base's move handling is to run after this move.
    bool mouseMove(QGraphicsSceneMouseEvent *event);
    // Ends a drag; the base's release runs afterwards in any case.
    void mouseRelease();
    // Whether the points go on to the base's touch handling. One finger
    // never changes a locked item.
    bool touch(const QList<QTouchEvent::TouchPoint> &points);

    // Lays the item's handles out again when its frame shows.
    static void layoutHandles(CustomAbstractItem *item);

private:
    bool tryGrab(const QPointF &scenePos);
    // Whether the drag goes on to the base (the step was not refused).
    bool step(const QPointF &scenePos);
    void finish();

    CustomAbstractItem *m_item;
    PhysicsHandles *m_handles;
    bool m_dragging = false;
    QGraphicsItem::GraphicsItemFlags m_savedFlags;
    Variant m_valueAtGrab;
};
