#pragma once

#include "canvas/input/pagetool.h"

#include <QPointF>

class QGraphicsRectItem;
class QGraphicsSceneMouseEvent;
class WorkSpace;

// Zooming into a dragged box. The box follows the pointer shifted 16 units
// right and down from the normalised rectangle between press and pointer;
// a box larger than 100 x 100 is brought to the middle of the view and
// zoomed to fill its width, anything else (a click, a small or a flat box)
// zooms in one step. Both are one ScaleCommand. The tool stays current.
class PartZoomTool : public PageTool
{
public:
    explicit PartZoomTool(WorkSpace *page);

    // Zooming into a box, and zooming out one step at each press (one
    // ScaleCommand each); nothing on a locked page.
    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // The box is hidden.
    void cancel() override;

    // The box, made at the first press as a top-level item of the page;
    // null before. The page's scene owns it.
    QGraphicsRectItem *zoomRect() const { return m_partZoomRect; }

private:
    void zoomOneStep();
    void zoomOut();

    WorkSpace *m_page;
    QPointF m_partZoomStart;
    bool m_partZoomDragging = false;
    QGraphicsRectItem *m_partZoomRect = nullptr;
};
