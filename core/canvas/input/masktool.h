#pragma once

#include "canvas/input/placingtool.h"

class CustomMaskItem;
class QGraphicsSceneMouseEvent;
class WorkSpace;

// Drawing a screen mask: the mask is made at the press (its origin there)
// with the current fill brush, or solid blue when that brush is empty or a
// texture, and follows the pointer. A click, or a drag up or to the left,
// leaves the 200 x 100 default mask centred on the press instead. The
// finished mask is recorded, then undoable; the page returns to selecting.
class MaskTool : public PlacingTool
{
public:
    explicit MaskTool(WorkSpace *page);

    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // A mask still being drawn is finished as it is.
    void cancel() override;

private:
    void finish(CustomMaskItem *mask);
    CustomMaskItem *pending() const;

    WorkSpace *m_page;
};
