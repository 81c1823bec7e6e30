#pragma once

#include "canvas/input/pagetool.h"
#include "core_global.h"

#include <QRectF>

class QGraphicsRectItem;
class QGraphicsSceneMouseEvent;
class QPainter;
class WorkSpace;

// Printing a dragged part of the page: a dotted frame follows the pointer
// from the press; at the release the part of the page under the frame, the
// frame included, is fitted onto an A4 page at screen resolution, after
// PrintService agreed. Then the tool before this one comes back.
class CORE_EXPORT PrintTool : public PageTool
{
public:
    explicit PrintTool(WorkSpace *page);

    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // A frame still being dragged goes.
    void cancel() override;

    // The frame being dragged; null outside a drag.
    QGraphicsRectItem *frame() const { return m_frame; }

    // Paints source (scene coordinates) of page onto painter's whole device,
    // keeping its aspect ratio. A source without area paints nothing.
    static void printPart(WorkSpace *page, QPainter *painter, const QRectF &source);

private:
    void dropFrame();

    WorkSpace *m_page;
    QGraphicsRectItem *m_frame = nullptr;
};
