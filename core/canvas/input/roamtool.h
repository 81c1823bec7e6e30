#pragma once

#include "canvas/input/pagetool.h"

#include <QPointF>

class QGraphicsSceneMouseEvent;
class QTouchEvent;
class WorkSpace;

// Roaming a page by dragging: each step moves the content by the pointer's
// scene movement (recorded by the page), and the whole drag becomes one
// RoamUndoCommand at the release. With touch one finger drives; another
// finger that moves takes over from its next step.
class RoamTool : public PageTool
{
public:
    explicit RoamTool(WorkSpace *page);

    // Touch ids are slots (TouchSlotMap).
    bool takesTouch(Action action) const override;
    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // A drag under way goes on to its release, which makes its undo step:
    // the content has moved already.
    void cancel() override {}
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
