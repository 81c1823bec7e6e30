#pragma once

#include "state/useraction.h"

class CustomAbstractItem;
class QGraphicsSceneMouseEvent;
class QTouchEvent;

// One event of a pointer sequence as a tool sees it. The mouse is one
// pointer in slot 0 and comes as the scene's event (a tool may hand it on
// to the scene). Touch comes as the points of one QTouchEvent, their ids
// already mapped to slots 0..254, each point with its own state; the points
// of one event stay together, as a writing record lists them all.
struct ToolEvent
{
    // The tool the sequence belongs to: latched at the mouse press, the
    // current one for touch.
    Action action = ActionNone;
    // Exactly one of the two is set.
    QGraphicsSceneMouseEvent *mouse = nullptr;
    QTouchEvent *touch = nullptr;
};

// What the page's input dispatch drives: the input of one pointer sequence
// apart from what it makes of it. A tool serves one or more actions
// (InputDispatch::toolFor) and keeps its own per-pointer state, by slot.
class PageTool
{
public:
    virtual ~PageTool() = default;

    // Whether the tool takes the page's own touch input for action. A
    // refused touch sequence is turned into mouse input by Qt.
    virtual bool takesTouch(Action action) const
    {
        Q_UNUSED(action)
        return false;
    }
    // Mouse press or double click; TouchBegin.
    virtual void press(const ToolEvent &e) = 0;
    // Mouse move; TouchUpdate.
    virtual void move(const ToolEvent &e) = 0;
    // Mouse release; TouchEnd.
    virtual void release(const ToolEvent &e) = 0;
    // The sequence ends without its release: the tool changes, the touch
    // was cancelled or the page goes. What a press began is finished or
    // taken back, and the per-pointer state goes.
    virtual void cancel() = 0;
    // The item the tool holds for a pointer slot; null for none and for
    // slots outside 0..254.
    virtual CustomAbstractItem *heldItem(int slot) const
    {
        Q_UNUSED(slot)
        return nullptr;
    }
    // Forgets every held item without finishing it: the items stay on the
    // page as they are.
    virtual void forgetHeld() {}
};
