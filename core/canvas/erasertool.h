#pragma once

#include <QList>
#include <QTouchEvent>

class QGraphicsItem;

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
// The trail and its segments are the page's process-wide lists
// (WorkSpace::m_erasePoints, m_erasePathItems): one erase stroke runs at a
// time, on whichever page. Points are scene coordinates.
class EraserTool
{
public:
    EraserTool(WorkSpace *page, SelectTool &select);

    // Press (or double click), move and release of the left button.
    void erasePixel(QGraphicsSceneMouseEvent *e);
    // Touch begin, update and end; only the first point of an event, and
    // only when it is the first finger (slot 0).
    void erasePixel(QTouchEvent *e);
    void eraseObject(QGraphicsSceneMouseEvent *e);

private:
    void press(const QPointF &scenePos);
    void move(const QPointF &from, const QPointF &to);
    void release();
    static void deleteSegments();
    // The page's visible items under the trail, topmost first.
    QList<QGraphicsItem *> hitItems(const QList<QPointF> &points, int width) const;

    WorkSpace *m_page;
    SelectTool &m_select;
};
