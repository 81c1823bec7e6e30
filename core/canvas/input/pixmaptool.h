#pragma once

#include "canvas/input/placingtool.h"

#include <QPixmap>
#include <QPointF>

class CustomPixmapItem;
class QGraphicsSceneMouseEvent;
class WorkSpace;

// Placing the system clipboard's picture: a click puts it at its natural
// size with its top-left corner at the press; a drag stretches it from the
// press to the pointer (mirrored while the pointer is left of or above the
// press) and the release leaves it filling the box between press and
// pointer, unmirrored. The picture is read from the clipboard once, at the
// press, so a drag costs no clipboard transfer per move. Afterwards the
// page returns to selecting.
class PixmapTool : public PlacingTool
{
public:
    explicit PixmapTool(WorkSpace *page);

    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // A picture still being placed is finished where it is.
    void cancel() override;

private:
    void finish(CustomPixmapItem *item, const QPointF &last, bool dragged);
    CustomPixmapItem *pending() const;

    WorkSpace *m_page;
    QPixmap m_picture;
    QPointF m_lastScenePos;
};
