/*
 * Turns one mouse drag into a recorded mask. The press creates the item and holds it, and moves
 * resize it. Release and cancel both finish, record and let go of it, but only release switches
 * back to selecting.
 */
#include "canvas/input/masktool.h"

#include "canvas/page/pageactions.h"
#include "canvas/page/workspace.h"
#include "content/custommaskitem.h"
#include "items/customitemtype.h"
#include "state/globalpen.h"
#include "state/useraction.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>

namespace {
const QRectF DefaultMask(0, 0, 200, 100);
} // namespace

MaskTool::MaskTool(WorkSpace *page)
    : m_page(page)
{
}

CustomMaskItem *MaskTool::pending() const
{
    return static_cast<CustomMaskItem *>(placed());
}

void MaskTool::press(const ToolEvent &e)
{
    auto *mask = new CustomMaskItem(m_page->parentItem());
    mask->setPos(m_page->parentItem()->mapFromScene(e.mouse->scenePos()));
    const QBrush brush = GlobalPen::brush();
    // A mask hides what lies under it: it needs an opaque plain fill.
    if (brush != QBrush(Qt::NoBrush) && brush.texture().isNull())
        mask->setBrush(brush);
    else
        mask->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    mask->setZValue(0);
    mask->installToolItem();
    setPlaced(mask);
}

void MaskTool::move(const ToolEvent &e)
{
    // Measured in the mask's own coordinates, so dragging up or left gives a negative size for
    // finish() to replace.
    if (CustomMaskItem *mask = pending()) {
        const QPointF p = mask->mapFromScene(e.mouse->scenePos());
        mask->setRect(QRectF(0, 0, p.x(), p.y()));
    }
}

void MaskTool::release(const ToolEvent &e)
{
    Q_UNUSED(e)
    if (CustomMaskItem *mask = pending())
        finish(mask);
    // Let go before the action changes: a tool change cancels the tools, and a mask still held
    // would be recorded twice.
    forgetHeld();
    UserAction::setAction(ActionSelect);
}

void MaskTool::finish(CustomMaskItem *mask)
{
    const QRectF rect = mask->rect();
    // Without transforms, a drag from (300, 300) to (250, 400) gives width -50, so the default
    // rectangle is used and shifted by (-100, -50).
    if (!(rect.width() > 0) || !(rect.height() > 0)) {
        mask->setRect(DefaultMask);
        mask->moveBy(-DefaultMask.width() / 2, -DefaultMask.height() / 2);
    }
    m_page->actions().addNew({mask}, PageActions::Report::Creation);
}

void MaskTool::cancel()
{
    // Finished, it is recorded and undoable like any drawn mask instead of
    // staying on the page unknown to both.
    if (CustomMaskItem *mask = pending())
        finish(mask);
    forgetHeld();
}
