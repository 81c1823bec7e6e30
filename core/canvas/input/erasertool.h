#pragma once

#include "canvas/input/pagetool.h"

#include <QList>
#include <QTouchEvent>

class QGraphicsItem;
class QGraphicsPathItem;
class QGraphicsSceneMouseEvent;
class SelectTool;
class WorkSpace;

// The erasers of one page. The pixel eraser paints white preview segments
// while the pointer moves and, at the release, rubs the whole trail out of
// every unlocked item under it at once: one ErasePixelCommand (with each
// item's erased area from before the stroke) and one record, both with the
// integer width. The object eraser draws a lasso as the select tool does
// and hides the unlocked items it selected, as one RemoveItemCommand.
//
// The trail of the stroke under way and its preview segments are this
// eraser's: a stroke begins and ends on one page, and the segments are items
// of that page, which deletes them with itself. Points are scene
// coordinates.
class EraserTool : public PageTool
{
public:
    EraserTool(WorkSpace *page, SelectTool &select);

    // The mouse: the pixel eraser, the temporary eraser (its release
    // returns to the tool it interrupted) and the object eraser. Their
    // touches come back as mouse input.
    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // A stroke under way goes on to its release: the tool it was begun
    // with is latched.
    void cancel() override {}

    // Touch begin, update and end; only the first point of an event, and
    // only when it is the first finger (slot 0).
    void erasePixel(QTouchEvent *e);

    // The stroke under way: its trail and preview segments, both empty
    // between strokes.
    const QList<QPointF> &trail() const { return m_points; }
    const QList<QGraphicsPathItem *> &segments() const { return m_segments; }

private:
    void begin(const QPointF &scenePos);
    void extend(const QPointF &from, const QPointF &to);
    void finish();
    void eraseObject(QGraphicsSceneMouseEvent *e);
    void deleteSegments();
    // The page's visible items under the trail, topmost first.
    QList<QGraphicsItem *> hitItems(const QList<QPointF> &points, int width) const;

    WorkSpace *m_page;
    SelectTool &m_select;
    QList<QPointF> m_points;
    QList<QGraphicsPathItem *> m_segments;
};
