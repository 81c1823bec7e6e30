#pragma once

#include "canvas/input/pagetool.h"

class CustomAbstractItem;
class QGraphicsSceneMouseEvent;
class WorkSpace;

// Filling the touched item with the current fill brush (GlobalPen::brush and
// its file). Items of the fillable kinds (ItemFact::Fillable) are filled
// when unlocked; a group has each of its unlocked members of those kinds
// filled, one FillColorCommand and one record each.
// An unlocked table gives the cell under the pointer the brush's colour as
// its background, one undo step of the table's own. Only presses act; the
// tool stays current.
class FillColorTool : public PageTool
{
public:
    explicit FillColorTool(WorkSpace *page);

    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override { Q_UNUSED(e) }
    void release(const ToolEvent &e) override { Q_UNUSED(e) }
    void cancel() override {}

private:
    void fill(CustomAbstractItem *item);

    WorkSpace *m_page;
};
