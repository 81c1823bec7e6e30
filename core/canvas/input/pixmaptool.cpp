#include "canvas/input/pixmaptool.h"

#include "canvas/page/pageactions.h"
#include "canvas/page/workspace.h"
#include "content/media/custompixmapitem.h"
#include "items/customitemtype.h"
#include "state/useraction.h"

#include <QClipboard>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <cmath>

PixmapTool::PixmapTool(WorkSpace *page)
    : m_page(page)
{
}

CustomPixmapItem *PixmapTool::pending() const
{
    // Only this tool places into its own slot: a picture item.
    return static_cast<CustomPixmapItem *>(placed());
}

void PixmapTool::release(const ToolEvent &e)
{
    if (CustomPixmapItem *item = pending())
        finish(item, e.mouse->lastScenePos(), !item->image().isNull());
    forgetHeld();
    m_picture = QPixmap();
    UserAction::setAction(ActionSelect);
}

void PixmapTool::press(const ToolEvent &e)
{
    const QPointF scenePos = e.mouse->scenePos();
    const QClipboard *clipboard = QGuiApplication::clipboard();
    m_picture = clipboard ? clipboard->pixmap() : QPixmap();
    if (m_picture.isNull())
        return;
    auto *item = new CustomPixmapItem(QPixmap(), m_page->parentItem());
    item->setPos(m_page->parentItem()->mapFromScene(scenePos));
    m_lastScenePos = scenePos;
    setPlaced(item);
}

void PixmapTool::move(const ToolEvent &event)
{
    const QGraphicsSceneMouseEvent *e = event.mouse;
    CustomPixmapItem *item = pending();
    if (!item || m_picture.isNull())
        return;
    m_lastScenePos = e->scenePos();
    const QPointF origin = item->scenePos();
    const double dx = e->scenePos().x() - origin.x();
    const double dy = e->scenePos().y() - origin.y();
    if (item->image().isNull()) {
        item->setPixmap(m_picture);
        const QSizeF size = item->boundingRect().size();
        if (size.isEmpty())
            return;
        item->setTransform(QTransform(item->transform()).scale(dx / size.width(), dy / size.height()));
        return;
    }
    // A pointer level with or plumb below the press would flatten the
    // picture to nothing.
    if (e->lastScenePos().x() == origin.x() || e->lastScenePos().y() == origin.y())
        return;
    const QSizeF size = item->boundingRect().size();
    if (size.isEmpty())
        return;
    item->setTransform(QTransform().scale(dx / size.width(), dy / size.height()));
}

void PixmapTool::finish(CustomPixmapItem *item, const QPointF &last, bool dragged)
{
    const QPointF origin = item->scenePos();
    const int w = int(std::trunc(last.x() - origin.x()));
    const int h = int(std::trunc(last.y() - origin.y()));
    if (!dragged || w == 0 || h == 0) {
        // A click, or a drag that spans no area (which would leave an empty
        // picture nobody can see or select), places the picture as it is.
        item->resetTransform();
        item->setPixmap(m_picture);
    } else {
        const QPixmap scaled = m_picture.scaled(std::abs(w), std::abs(h), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
        item->resetTransform();
        item->setPixmap(scaled);
        item->setOffset(
            QPointF(std::min(last.x(), origin.x()) - origin.x(), std::min(last.y(), origin.y()) - origin.y()));
    }
    item->setZValue(0);
    item->installToolItem();
    m_page->actions().addNew({item}, PageActions::Report::Creation, PageActions::Order::PushThenRecord);
}

void PixmapTool::cancel()
{
    // Finished, it is recorded and undoable like any placed picture instead
    // of staying on the page unknown to both.
    if (CustomPixmapItem *item = pending())
        finish(item, m_lastScenePos, !item->image().isNull());
    forgetHeld();
    m_picture = QPixmap();
}
