#pragma once

#include <QPointF>

class QGraphicsRectItem;
class QGraphicsSceneMouseEvent;
class WorkSpace;

// Zooming into a dragged box. The box follows the pointer shifted 16 units
// right and down from the normalised rectangle between press and pointer;
// a box larger than 100 x 100 is brought to the middle of the view and
// zoomed to fill its width, anything else (a click, a small or a flat box)
// zooms in one step. Both are one ScaleCommand. The tool stays current.
class PartZoomTool
{
public:
    explicit PartZoomTool(WorkSpace *page);

    // Press (or double click), move and release; nothing on a locked page.
    void partZoomin(QGraphicsSceneMouseEvent *e);
    // A tool change: the box is hidden.
    void toolChanged();

    // The box, made at the first press as a top-level item of the page;
    // null before. The page's scene owns it.
    QGraphicsRectItem *zoomRect() const { return m_partZoomRect; }

private:
    void press(const QPointF &scenePos);
    void move(const QPointF &scenePos);
    void release();
    void zoomOneStep();

    WorkSpace *m_page;
    QPointF m_partZoomStart;
    bool m_partZoomDragging = false;
    QGraphicsRectItem *m_partZoomRect = nullptr;
};
