#pragma once

#include "canvas/input/pagetool.h"
#include "canvas/input/slottable.h"

#include <QMap>
#include <QPainterPath>
#include <QPointer>
#include <QTouchEvent>

class CustomAbstractItem;
class InputDispatch;
class QGraphicsItem;
class QGraphicsPathItem;
class QGraphicsSceneMouseEvent;
class WorkSpace;

// The select tool of one page: a press on an item hands the drag to the item
// (its own press logic selects and moves it, its handles scale and turn it),
// a press on empty page draws a dotted selection outline, one per pointer,
// which selects what it crosses at the release. Touch points that press
// items are passed on to those items as one item gesture per item, inside
// the recorder's touch bracket.
//
// Points are scene coordinates; touch ids are slots 0..254 (TouchSlotMap).
// The outlines are scene items of the page until their pointer lifts or the
// tool changes; the tool holds them by slot.
class SelectTool : public PageTool
{
public:
    // Events a press on an item hands to it go through input.
    SelectTool(WorkSpace *page, InputDispatch &input);

    bool takesTouch(Action action) const override;
    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // Pending outlines go, as discard() does, and the pressed item is
    // forgotten.
    void cancel() override;
    // The board item the last mouse press hit (slot 0), until the next
    // press on empty page or a tool change.
    CustomAbstractItem *heldItem(int slot) const override;
    void forgetHeld() override;

    // The pending outline of a slot; null for none.
    QGraphicsPathItem *outline(int slot) const { return m_outlines.value(slot); }
    // Forgets every outline, leaving it on the page.
    void forgetOutlines();

    // Outline of the mouse (slot 0) and of one touch point.
    void drawSelectArea(QGraphicsSceneMouseEvent *e);
    void drawSelectArea(const QTouchEvent::TouchPoint &point);
    // The outline path of a slot, empty when it has none.
    QPainterPath outlinePath(int slot) const;

    // Passes the touch points of the gesture items to those items, grouped
    // by item, inside one recorder bracket; released points leave the
    // gesture. points holds the event's points by slot.
    void runItemGesture(const QList<QTouchEvent::TouchPoint> &points);
    // The item under each just pressed point joins the item gesture;
    // whether the gesture holds any item.
    bool gatherGestureItems(const QList<QTouchEvent::TouchPoint> &points);
    // The item gesture ends: a new touch sequence or a cancelled one.
    void endGesture() { m_gestureItems.clear(); }

    // Takes every pending outline off the page and deletes it, and forgets
    // the item a mouse press hit: a tool change or a cancelled touch.
    void discard();

    // What the page finds under a pointer: the topmost item that can take a
    // press, a selection handle counting as one although handles are never
    // selectable themselves.
    static QGraphicsItem *pressableItemAt(WorkSpace *page, const QPointF &scenePos);

private:
    // The points of one touch event, each by its own state.
    void touchPoints(QTouchEvent *e);
    void startOutline(int slot, const QPointF &scenePos, bool touch);
    void extendOutline(int slot, const QPointF &scenePos);
    // Selects what the outline crosses and deletes it; false when the slot
    // held none.
    bool finishOutline(int slot);

    WorkSpace *m_page;
    InputDispatch &m_input;
    // The outline item of each slot, and its path as drawn so far (scene
    // coordinates).
    SlotTable<QGraphicsPathItem *> m_outlines;
    SlotTable<QPainterPath> m_paths;
    // The item of each finger of an item gesture, by slot.
    QMap<int, QGraphicsItem *> m_gestureItems;
    QPointer<CustomAbstractItem> m_pressed;
    // A mouse press hit an item: moves and the release go to the scene.
    bool m_mouseOnItem = false;
};
