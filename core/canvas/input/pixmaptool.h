#pragma once

#include "canvas/input/pagetool.h"

#include <QPixmap>
#include <QPointF>
#include <QPointer>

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
class PixmapTool : public PageTool
{
public:
    explicit PixmapTool(WorkSpace *page);

    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // A picture still being placed is finished where it is.
    void cancel() override;
    // The picture being placed, held by slot 0.
    CustomAbstractItem *heldItem(int slot) const override;
    void forgetHeld() override;

private:
    void finish(CustomPixmapItem *item, const QPointF &last, bool dragged);
    CustomPixmapItem *pending() const;

    WorkSpace *m_page;
    QPointer<CustomPixmapItem> m_pending;
    QPixmap m_picture;
    QPointF m_lastScenePos;
};
