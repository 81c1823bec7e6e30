/*
 * Leaves up to two traces of a change to the page: a command on its undo stack and a report to its
 * recorder. Either may be missing, so push() builds a command only for a stack, and the recorder
 * is tested before it is used. Some methods also carry out the change, such as fill() and
 * ungroup(); others, such as moved() and erased(), only note it. The order of steps inside a
 * method matters, because a command may have to see the state before the change. The short methods
 * at the end forward to the ones above.
 */
#include "canvas/page/pageactions.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "commands/addtogroupcommand.h"
#include "commands/changetableshapecommand.h"
#include "commands/changeitemtransparencycommand.h"
#include "commands/erasepixelcommand.h"
#include "commands/fillcolorcommand.h"
#include "commands/lockitemcommand.h"
#include "commands/moveitemcommand.h"
#include "commands/removefromgroupcommand.h"
#include "commands/removeitemcommand.h"
#include "commands/roamundocommand.h"
#include "commands/setbackgroundundocommand.h"
#include "commands/shapechangedcommand.h"
#include "commands/tranformitemcommand.h"
#include "content/table/spreadsheetitem.h"
#include "items/customabstractitem.h"
#include "items/customgroupitem.h"

#include <QUndoStack>

PageActions::PageActions(WorkSpace &page)
    : m_page(page)
{
}

// The library's one push. make() builds the command only when the page has
// a stack: a page without one makes no commands at all.
template<class Make>
void PageActions::push(Make make)
{
    // The stack owns the command and calls its redo() within push(). Where the change was made
    // beforehand, as in setLocked(), that first redo meets a state that is already changed.
    if (QUndoStack *stack = m_page.undoStack())
        stack->push(make());
}

void PageActions::addNew(const QList<CustomAbstractItem *> &items, Report report, Order order)
{
    if (items.isEmpty())
        return;
    // The lambda runs within push() or not at all, so capturing by reference is sound.
    if (order == Order::PushThenRecord)
        push([&] { return new AddItemCommand(&m_page, items); });
    if (PageRecorder *recorder = m_page.recorder()) {
        switch (report) {
        case Report::Creation:
            for (CustomAbstractItem *item : items) {
                // An item that has reported its own creation is skipped; otherwise the record
                // would hold it twice.
                if (!item->reportedCreation())
                    recorder->createItem(item);
            }
            break;
        case Report::Copies:
            recorder->copyItems(items, true);
            break;
        case Report::Nothing:
            break;
        }
    }
    if (order == Order::RecordThenPush)
        push([&] { return new AddItemCommand(&m_page, items); });
}

void PageActions::remove(const QList<CustomAbstractItem *> &items, Order order)
{
    if (items.isEmpty())
        return;
    if (order == Order::PushThenRecord)
        push([&] { return new RemoveItemCommand(&m_page, items); });
    // The page removes the items in either order; order only decides whether the command is built
    // and redone before or after that.
    m_page.removeCustomItem(items);
    if (order == Order::RecordThenPush)
        push([&] { return new RemoveItemCommand(&m_page, items); });
}

void PageActions::setLocked(const QList<CustomAbstractItem *> &items, bool locked)
{
    if (items.isEmpty())
        return;
    for (CustomAbstractItem *item : items)
        item->lock(locked);
    push([&] { return new LockItemCommand(items, locked); });
}

// Does not move the items: from and to go to the command alone.
void PageActions::moved(const QList<CustomAbstractItem *> &items, const QPointF &from, const QPointF &to)
{
    push([&] { return new MoveItemCommand(items, from, to); });
}

void PageActions::transform(const QList<CustomAbstractItem *> &items, const QList<QTransform> &before,
                            const QList<QTransform> &after, bool record)
{
    // Lists of unequal length are cut to the shorter one: with three items and two transforms the
    // third item is left as it is.
    const int n = qMin(items.size(), after.size());
    for (int i = 0; i < n; ++i) {
        CustomAbstractItem *item = items.at(i);
        // An equal transform is not set again, but it is still reported below. commitTransform()
        // relies on this.
        if (item->transform() != after.at(i))
            item->setTransform(after.at(i));
        if (!record)
            continue;
        if (PageRecorder *recorder = m_page.recorder())
            recorder->transformChanged(item->id(), item->transform());
    }
    push([&] { return new TranformItemCommand(items, before, after); });
}

// Sets no opacity itself; the new percentage and the old values go into the command.
void PageActions::opacity(const QList<CustomAbstractItem *> &items, int percent, const QList<double> &before)
{
    if (items.isEmpty())
        return;
    push([&] { return new ChangeItemTransparencyCommand(items, percent, before); });
}

// The recorder gets the ids in recorded and the command gets members; the two lists are passed
// separately and are not compared here.
void PageActions::grouped(CustomGroupItem *group, const QList<CustomAbstractItem *> &members,
                          const QList<QUuid> &recorded)
{
    if (PageRecorder *recorder = m_page.recorder())
        recorder->addToGroup(recorded, group->id());
    push([&] { return new AddToGroupCommand(&m_page, members, group); });
}

void PageActions::ungroup(CustomGroupItem *group)
{
    if (PageRecorder *recorder = m_page.recorder())
        recorder->removeFromGroup(group->id());
    // Built while the children are still in the group: after removeAllFromGroup() below,
    // childItems() would no longer list them.
    push([&] { return new RemoveFromGroupCommand(&m_page, group->childItems(), group); });
    group->removeAllFromGroup();
}

void PageActions::changeShape(CustomAbstractItem *item, const Variant &before, const Variant &after, bool record)
{
    push([&] { return new ShapeChangedCommand(&m_page, item, before, after); });
    if (!record)
        return;
    if (PageRecorder *recorder = m_page.recorder()) {
        // Lives to the end of this block, so the report below is made while the group is open.
        RecordGroup group(recorder, RecordGroup::ChangeShape);
        recorder->changeShape(item->id(), after);
    }
}

void PageActions::changeTable(CustomAbstractItem *table, const TableShapeChange &change)
{
    // Read up front to settle who owns the deleted cells: with a stack they are handed to the
    // command, without one nobody takes them and they are freed below.
    const bool kept = m_page.undoStack();
    push([&] {
        auto *command = new ChangeTableShapeCommand(&m_page, table, change.kind);
        // All values must be set before the command is returned, because push() runs its redo() at
        // once.
        command->setRow(change.row);
        command->setColumn(change.column);
        command->setSpan(change.span);
        command->setSpreadSheetItem(change.cell);
        command->setDropInPixmap(change.dropInPixmap);
        command->setOriginItem(change.originItem);
        command->setPosBeforeDropIn(change.posBeforeDropIn);
        command->setRowHeight(change.rowHeight);
        command->setColumnWidth(change.columnWidth);
        command->setFillColor(change.fillColor);
        command->setOriColor(change.oriColor);
        command->setDeleteItems(change.deletedCells);
        command->setSpanList(change.spansBefore);
        return command;
    });
    // The cells' own destructor must run: the type is complete here.
    if (!kept)
        qDeleteAll(change.deletedCells);
}

void PageActions::fill(CustomAbstractItem *item, const QBrush &brush, const QString &brushFile)
{
    // Made before the change, the command keeps the item's old brush.
    push([&] {
        auto *command = new FillColorCommand(brush, &m_page, item);
        command->setNewBrushFile(brushFile);
        return command;
    });
    if (PageRecorder *recorder = m_page.recorder())
        recorder->fillColor(item->id(), brush);
    item->setBrush(brush);
    item->setBrushFile(brushFile);
    // Sent after both setters, so a listener finds the new brush and the new file name.
    emit m_page.itemChanged(item);
}

// Notes an erasure without performing it; before gives the command the regions from before it.
void PageActions::erased(const QList<CustomAbstractItem *> &items, const QList<QPointF> &points, int width,
                         const QList<QStack<QRegion>> &before)
{
    push([&] {
        auto *command = new ErasePixelCommand(&m_page, items, points, width);
        command->setEraseRegionsBefore(before);
        return command;
    });
    if (PageRecorder *recorder = m_page.recorder()) {
        QList<QUuid> ids;
        ids.reserve(items.size());
        for (CustomAbstractItem *item : items)
            ids.append(item->id());
        recorder->erasePixel(width, points, ids);
    }
}

// Makes an undo step only. Like zoomed() and the two background methods below, it reports nothing
// to the recorder.
void PageActions::roamed(const QPointF &delta)
{
    push([&] { return new RoamUndoCommand(&m_page, delta); });
}

void PageActions::zoomed(const QPointF &delta, double factor, ScaleType type)
{
    push([&] { return new ScaleCommand(&m_page, delta, factor, type); });
}

void PageActions::backgroundColour(const QColor &before, const QColor &after)
{
    push([&] { return new SetBackgroundUndoCommand(&m_page, before, after); });
}

void PageActions::backgroundPicture(const QImage &before, const QImage &after, int layer)
{
    push([&] { return new SetBackgroundUndoCommand(&m_page, before, after, layer); });
}

PageRecorder *PageActions::recorder() const
{
    return m_page.recorder();
}

void PageActions::addCopies(const QList<CustomAbstractItem *> &copies)
{
    addNew(copies, Report::Copies);
}

void PageActions::removeItems(const QList<CustomAbstractItem *> &items, Order order)
{
    remove(items, order);
}

void PageActions::unlockItems(const QList<CustomAbstractItem *> &items)
{
    setLocked(items, false);
}

// Call it when the item is already at its destination, since its present position is taken as the
// end of the move.
void PageActions::commitMove(CustomAbstractItem *item, const QPointF &from)
{
    moved({item}, from, item->pos());
}

// The item must already carry the new transform. transform() then finds nothing to set and only
// reports, if asked, and pushes the command.
void PageActions::commitTransform(CustomAbstractItem *item, const QTransform &before, bool recordAfter)
{
    transform({item}, {before}, {item->transform()}, recordAfter);
}
