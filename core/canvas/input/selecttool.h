#pragma once

#include "canvas/input/pagetool.h"

#include <QPainterPath>
#include <QTouchEvent>
#include <QVector>

class InputDispatch;
class QGraphicsItem;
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
// tool changes; the page's per-pointer vectors hold them.
class SelectTool : public PageTool
{
public:
    // Events a press on an item hands to it go through input.
    SelectTool(WorkSpace *page, InputDispatch &input);

    bool takesTouch(Action action) const override;
    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // Pending outlines go, as discard() does.
    void cancel() override;

    // Outline of the mouse (slot 0) and of one touch point.
    void drawSelectArea(QGraphicsSceneMouseEvent *e);
    void drawSelectArea(const QTouchEvent::TouchPoint &point);
    // The outline path of a slot, empty when it has none.
    QPainterPath outlinePath(int slot) const;

    // Passes the touch points of the page's gesture items to those items,
    // grouped by item, inside one recorder bracket; released points leave
    // the gesture. points holds the event's points by slot.
    void runItemGesture(const QList<QTouchEvent::TouchPoint> &points);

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
    // The outline of each slot as drawn so far (scene coordinates).
    QVector<QPainterPath> m_paths;
    // A mouse press hit an item: moves and the release go to the scene.
    bool m_mouseOnItem = false;
};
