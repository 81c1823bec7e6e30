#pragma once

#include "canvas/input/pagetool.h"
#include "canvas/input/slottable.h"

#include <QPointer>
#include <QTouchEvent>
#include <QUuid>
#include <QVector>

class CustomAbstractItem;
class PageRecorder;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;
class WorkSpace;

// The pens of one page: hard, texture, marking and fading pens write
// CustomWritingItem strokes, the brush pen CustomBrushLineItem strokes, the
// calligraphy brush CustomChineseBrushLineItem strokes; the smart pen writes
// a temporary stroke and replaces it at the release by the shape the
// recogniser finds.
//
// A stroke is made at the press under the page's root (its own coordinates
// are scene coordinates), fed scene points, reported to the recorder as it
// grows and becomes one AddItemCommand at its release. The mouse writes in
// slot 0, each finger in the slot of its touch id (slots 0..254 from
// TouchSlotMap); the tool holds each slot's stroke until its release. Per point the cost is one
// addPoint and one small record, independent of the stroke's length.
class WritingTool : public PageTool
{
public:
    enum Pen { HardPen, BrushPen, ChineseBrushPen, SmartPen };

    explicit WritingTool(WorkSpace *page);

    // The pen of a writing action; the hard pen's flavours (texture,
    // marking, fading) and the finger writing tool write with the hard pen.
    static Pen penFor(Action action);

    // Every pen takes touch but the texture pen: a finger's stroke would
    // not be textured, so its touches come back as mouse input. The finger
    // writing tool takes touch only; its mouse input does nothing.
    bool takesTouch(Action action) const override;
    // The hard pen's flavour (texture, marking) is the tool latched at the
    // mouse press.
    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // Temporary smart-pen strokes go, as toolChanged() does, and every
    // slot forgets its stroke; other strokes stay as they are.
    void cancel() override;
    // Touch begin, update and end, ids being slots.
    void handleTouch(Pen pen, QTouchEvent *e);

    // A stroke continued from the previous one within 300 units and 3000 ms
    // joins it in a group (recorded and undoable).
    void autoGroupWritingPath(CustomAbstractItem *previous, CustomAbstractItem *current);
    // Hides the mouse stroke still being drawn (a gesture began with it);
    // nothing when no stroke is in progress.
    void removeUnnecessaryPoint(bool mouseStrokeInProgress);
    // A tool change: temporary smart-pen strokes still held are reported
    // removed and deleted, so they leave no debris on the page.
    void toolChanged();

    // The last stroke a mouse press began, or the mouse smart pen's last
    // result; null when none.
    CustomAbstractItem *lastItem() const;
    // The stroke being written in a slot.
    CustomAbstractItem *heldItem(int slot) const override { return m_strokes.value(slot); }
    void forgetHeld() override;

private:
    void mousePress(Pen pen, int pressAction, QGraphicsSceneMouseEvent *e);
    void mouseMove(Pen pen, QGraphicsSceneMouseEvent *e);
    void mouseRelease(Pen pen, QGraphicsSceneMouseEvent *e);
    CustomAbstractItem *createStroke(Pen pen, int slot, int pressAction, bool touch);
    void addPoint(Pen pen, CustomAbstractItem *stroke, const QPointF &p);
    // Adds the two extra points of a short stroke, each with its record.
    // origin: the fixed origin, or null to read the stroke's last point
    // before each one.
    void addExtraPoints(Pen pen, CustomAbstractItem *stroke, const QPointF *origin);
    void recordPoints(Pen pen, const QList<QUuid> &ids, const QList<QPointF> &points);
    void recordPoint(Pen pen, CustomAbstractItem *stroke, const QPointF &p);
    void recordEnd(Pen pen, CustomAbstractItem *stroke);
    // The stroke in a slot, if it is one this pen draws.
    CustomAbstractItem *strokeIn(Pen pen, int slot) const;
    void finishStroke(Pen pen, CustomAbstractItem *stroke, bool mouse);
    void finishSmartStroke(int slot, bool mouse);

    WorkSpace *m_page;
    QPointer<CustomAbstractItem> m_lastItem;
    // The earlier stroke the mouse stroke in progress continues.
    QPointer<CustomAbstractItem> m_link;
    // The stroke each slot draws, and whether it is a temporary smart-pen
    // stroke.
    SlotTable<CustomAbstractItem *> m_strokes;
    SlotTable<bool> m_smartSlots;
    // Reused per touch event, so an event allocates nothing per point
    // once the lists have grown.
    QList<QUuid> m_eventIds;
    QList<QPointF> m_eventPoints;
};
