/*
 * Puts board items into table cells as pictures when a drag ends over a table. Both release
 * entries look up the table under the pointer, then either move the dragged item itself into it or
 * use a temporary copy of the single selected item. Both ways share one path: the item is rendered
 * to a pixmap, the pixmap is offered to the table, and the item is then taken off the page.
 * Nothing is kept between calls; selection, mouse grabber and locks are read from the page at the
 * release, so the mouse entry has to run before the scene lets go of its grabber.
 */
#include "canvas/input/tabledrop.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "commands/changetableshapecommand.h"
#include "content/charts/custompiechartelement.h"
#include "content/table/customtableitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "items/customtoolitem.h"
#include "records/itemrecord.h"
#include "records/picturelimits.h"
#include "records/recordreader.h"

#include <QDebug>
#include <QGraphicsProxyWidget>
#include <QPainter>

namespace {

// The one selected page item when it is not a table; null otherwise.
CustomAbstractItem *singleSelectedNonTable(WorkSpace *page)
{
    const QList<CustomAbstractItem *> selected = page->selectedItems();
    // The size is tested first, so first() is never called on an empty list.
    if (selected.size() != 1 || selected.first()->type() == CustomItemTypeTable)
        return nullptr;
    return selected.first();
}

} // namespace

CustomTableItem *TableDrop::tableAt(WorkSpace *page, const QPointF &scenePos)
{
    if (!page)
        return nullptr;
    // QGraphicsScene lists the items from the top of the stack down, so the first visible table
    // met is the topmost one.
    const QList<QGraphicsItem *> under = page->items(scenePos);
    for (QGraphicsItem *item : under) {
        if (auto *table = dynamic_cast<CustomTableItem *>(item); table && table->isVisible())
            return table;
    }
    return nullptr;
}

QPixmap TableDrop::drawSelectToPixmap(WorkSpace *page, QGraphicsItem *item)
{
    if (!page || !item)
        return QPixmap();
    const int type = item->type();
    if (type == CustomItemTypeGroup) {
        if (!page->isGroupItemDrop2TableEnable(static_cast<CustomGroupItem *>(item)))
            return QPixmap();
    } else if (type == CustomItemTypeTable || type == CustomItemTypeText || dynamic_cast<CustomPieChartElement *>(item)
               || dynamic_cast<CustomToolItem *>(item) || dynamic_cast<QGraphicsProxyWidget *>(item)) {
        return QPixmap();
    }
    // A stroke already has its picture; every other kind answers null.
    if (auto *custom = dynamic_cast<CustomAbstractItem *>(item)) {
        const QPixmap stroke = custom->fastCatchPixmap();
        if (!stroke.isNull())
            return stroke;
    }
    const QRectF bounds = item->sceneBoundingRect();
    // toSize() rounds to whole pixels: bounds of 120.6 by 40.2 give 121 by 40, while a side under
    // half a pixel becomes 0 and counts as empty below. The pixel count is multiplied in 64 bits
    // because two large sides can overflow an int.
    const QSize size = bounds.size().toSize();
    // A picture the size of a runaway item is refused, not attempted.
    if (size.isEmpty() || qint64(size.width()) * size.height() > PictureLimits::MaxPicturePixels)
        return QPixmap();
    QPixmap picture(size);
    if (picture.isNull())
        return QPixmap();
    // A new QPixmap holds undefined pixels, so it must be filled before painting; alpha 0 keeps
    // the area around the item transparent.
    picture.fill(QColor(255, 255, 255, 0));
    QPainter painter(&picture);
    page->renderItem(&painter, item);
    // Ends the painting before the pixmap is returned; the painter would otherwise still be active
    // on it at that moment.
    painter.end();
    return picture;
}

// Needs a non-null table. The page changes last: a missing picture, a locked table or a refusal by
// the table returns false with the item still in place.
bool TableDrop::dropItem(WorkSpace *page, CustomTableItem *table, const QPointF &scenePos, CustomAbstractItem *item)
{
    const QPixmap picture = drawSelectToPixmap(page, item);
    if (picture.isNull() || table->locked())
        return false;
    if (!table->dropPixmapToTable(picture, scenePos, item))
        return false;
    page->removeCustomItem(item);
    return true;
}

void TableDrop::dropCopyOfSelection(WorkSpace *page, CustomTableItem *table, const QPointF &scenePos)
{
    CustomAbstractItem *selected = singleSelectedNonTable(page);
    if (!selected)
        return;
    CustomAbstractItem *copy = copyCustomItem(selected);
    if (!copy)
        return;
    // The parent is set before the position because pos() is relative to the parent.
    copy->setParentItem(page->parentItem());
    copy->setPos(selected->pos());
    copy->installToolItem();
    if (PageRecorder *recorder = page->recorder())
        recorder->copyItems({copy}, true);
    // Undoing the drop must not show the copy beside its original.
    ChangeTableShapeCommand::markDropCarrier(copy);
    const QPixmap picture = drawSelectToPixmap(page, copy);
    // The tests stop at the first failure, so a null picture or a locked table never reaches
    // dropPixmapToTable().
    const bool kept = !picture.isNull() && !table->locked() && table->dropPixmapToTable(picture, scenePos, copy);
    // Runs whether or not the cell took the copy, and has to come before the delete, as it still
    // needs the item.
    page->removeCustomItem(copy);
    if (!kept)
        delete copy;
}

TableDrop::Next TableDrop::mouseRelease(WorkSpace *page, const QPointF &scenePos)
{
    CustomTableItem *table = tableAt(page, scenePos);
    if (!table)
        return Next::Release;
    QGraphicsItem *grabber = page->mouseGrabberItem();
    auto *board = dynamic_cast<CustomAbstractItem *>(grabber);
    // The lock is tested before the type, so a locked table that holds the grab stops the release
    // as well.
    if (board && board->locked())
        return Next::Stop;
    if (board && board->type() != CustomItemTypeTable) {
        // The result is not needed: when the table refuses the item, it stays on the page and the
        // scene finishes an ordinary release.
        dropItem(page, table, scenePos, board);
        return Next::Release;
    }
    if (dynamic_cast<CustomToolItem *>(grabber))
        return Next::Release;
    CustomAbstractItem *selected = singleSelectedNonTable(page);
    if (!selected)
        return Next::Release;
    // The group would be put into a table that it contains itself, so nothing is dropped.
    if (selected->type() == CustomItemTypeGroup && selected->isAncestorOf(table))
        return Next::Stop;
    dropCopyOfSelection(page, table, scenePos);
    return Next::Release;
}

bool TableDrop::touchRelease(WorkSpace *page, const QPointF &scenePos, QGraphicsItem *pressed)
{
    CustomTableItem *table = tableAt(page, scenePos);
    if (!table || !pressed)
        return false;
    if (dynamic_cast<CustomToolItem *>(pressed)) {
        dropCopyOfSelection(page, table, scenePos);
        // False because only the copy went into a cell; the pressed handle is still on the page
        // and its gesture goes on.
        return false;
    }
    auto *board = dynamic_cast<CustomAbstractItem *>(pressed);
    // A locked item stays where it is, as it does under the mouse.
    if (!board || board->type() == CustomItemTypeTable || board->locked())
        return false;
    return dropItem(page, table, scenePos, board);
}
