#pragma once

#include <QPointF>

class QGraphicsSceneMouseEvent;
class QTouchEvent;
class WorkSpace;

// Roaming a page by dragging: each step moves the content by the pointer's
// scene movement (recorded by the page), and the whole drag becomes one
// RoamUndoCommand at the release. With touch one finger drives; another
// finger that moves takes over from its next step.
class RoamTool
{
public:
    explicit RoamTool(WorkSpace *page);

    void handleRoam(QGraphicsSceneMouseEvent *e);
    // Touch ids are slots (TouchSlotMap).
    void handleRoam(QTouchEvent *e);
    // Sum of the steps of the drag so far, scene units.
    QPointF roamDelta() const { return m_roamDelta; }
    int roamTouchId() const { return m_roamTouchId; }

private:
    void step(const QPointF &delta);
    void finish();

    WorkSpace *m_page;
    QPointF m_roamDelta;
    // No finger drives until a touch begin names one.
    int m_roamTouchId = -1;
};
