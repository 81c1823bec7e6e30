/*
 * Replays table changes in either direction through one switch in apply(), where the undo flag
 * picks the side. The grid is looked up again from the table on each run, and cells are found by
 * row and column, so the command keeps working when cells are replaced. The setters must have
 * supplied the values of the chosen kind before apply() runs. Picture kinds also show or hide the
 * item the picture came from.
 */
#include "commands/changetableshapecommand.h"

#include "canvas/page/workspace.h"
#include "commands/undocommandtype.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetitem.h"
#include "content/table/tablegridowner.h"
#include "items/customabstractitem.h"

namespace {
// QGraphicsItem data key of the drop-carrier mark.
constexpr int DropCarrierKey = 0x7ab1e;
} // namespace

ChangeTableShapeCommand::ChangeTableShapeCommand(WorkSpace *page, CustomAbstractItem *table, ChangeTableShapeType kind,
                                                 QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_table(table)
    , m_kind(kind)
{
    capturePage(page);
}

ChangeTableShapeCommand::~ChangeTableShapeCommand()
{
    // An undo passes this list to the grid without emptying it, so the copies are still here to be
    // deleted with the command.
    qDeleteAll(m_deleteItems);
}

void ChangeTableShapeCommand::markDropCarrier(CustomAbstractItem *item)
{
    // The mark is stored on the item itself, so it can be tested without the command that set it.
    if (item)
        item->setData(DropCarrierKey, true);
}

bool ChangeTableShapeCommand::isDropCarrier(const CustomAbstractItem *item)
{
    // An item without the mark returns an invalid QVariant, which toBool() turns into false.
    return item && item->data(DropCarrierKey).toBool();
}

void ChangeTableShapeCommand::setRow(int row)
{
    m_row = row;
}

void ChangeTableShapeCommand::setColumn(int column)
{
    m_column = column;
}

void ChangeTableShapeCommand::setSpan(Span span)
{
    m_span = span;
}

void ChangeTableShapeCommand::setSpreadSheetItem(SpreadSheetItem *cell)
{
    m_cell = cell;
}

void ChangeTableShapeCommand::setDropInPixmap(QImage image)
{
    m_dropInPixmap = std::move(image);
}

void ChangeTableShapeCommand::setOriginItem(CustomAbstractItem *item)
{
    m_originItem = item;
}

void ChangeTableShapeCommand::setPosBeforeDropIn(QPointF pos)
{
    m_posBeforeDropIn = pos;
}

void ChangeTableShapeCommand::setRowHeight(int height)
{
    m_rowHeight = height;
}

void ChangeTableShapeCommand::setColumnWidth(int width)
{
    m_columnWidth = width;
}

void ChangeTableShapeCommand::setFillColor(QColor color)
{
    m_fillColor = color;
}

void ChangeTableShapeCommand::setOriColor(QColor color)
{
    m_oriColor = color;
}

void ChangeTableShapeCommand::setDeleteItems(QList<SpreadSheetItem *> cells)
{
    for (SpreadSheetItem *cell : qAsConst(m_deleteItems)) {
        // Copies that are in both lists must survive the replacement: going from [a, b] to [b, c]
        // deletes only a.
        if (!cells.contains(cell))
            delete cell;
    }
    m_deleteItems = std::move(cells);
}

void ChangeTableShapeCommand::setSpanList(QList<Span> spans)
{
    m_spanList = std::move(spans);
}

void ChangeTableShapeCommand::undo()
{
    if (pageGone())
        return;
    apply(true);
}

void ChangeTableShapeCommand::redo()
{
    if (consumeSkip() || pageGone())
        return;
    apply(false);
}

// Sets or clears a cell's picture together with its link to the source item, so the two stay in
// step. Nothing happens when the grid has no such cell.
void ChangeTableShapeCommand::putCellPicture(SpreadSheetItem *cell, bool withPicture)
{
    if (cell) {
        cell->setImage(withPicture ? m_dropInPixmap : QImage());
        cell->setDroppedItem(withPicture ? m_originItem : nullptr);
    }
}

void ChangeTableShapeCommand::apply(bool undo)
{
    // The cast gives null for a null table and for an item that is not a TableGridOwner, and the
    // change is then dropped.
    auto *owner = dynamic_cast<TableGridOwner *>(m_table);
    CustomTableWidgetItem *grid = owner ? owner->tableWidget() : nullptr;
    if (!grid)
        return;
    // Null here only for a command made without a page, because undo() and redo() return earlier
    // once a captured page is gone. Source items are then shown or hidden directly, without the
    // page's recording.
    WorkSpace *page = m_page.data();
    switch (m_kind) {
    case ChangeTableShapeTypeAddColumn:
        // The grid hands back the cells it removes, and they are deleted here. Redo passes an
        // empty list because an added column has no saved cells to put back.
        if (undo)
            qDeleteAll(grid->removeColumnAt(m_column));
        else
            grid->insertColumnAt(m_column, {});
        break;
    case ChangeTableShapeTypeAddRow:
        if (undo)
            qDeleteAll(grid->removeRowAt(m_row));
        else
            grid->insertRowAt(m_row, {});
        break;
    case ChangeTableShapeTypeDeleteColumn:
        if (undo) {
            // The column has to exist again before its width can be set and before spans that may
            // cross it are restored, so the insertion comes first.
            grid->insertColumnAt(m_column, m_deleteItems);
            grid->setColumnWidth(m_column, m_columnWidth);
            grid->restoreSpans(m_spanList);
        } else
            qDeleteAll(grid->removeColumnAt(m_column));
        break;
    case ChangeTableShapeTypeDeleteRow:
        if (undo) {
            grid->insertRowAt(m_row, m_deleteItems);
            grid->setRowHeight(m_row, m_rowHeight);
            grid->restoreSpans(m_spanList);
        } else
            qDeleteAll(grid->removeRowAt(m_row));
        break;
    case ChangeTableShapeTypeDropPicture:
        // A drop fills the cell on redo and empties it on undo, hence the negated flag.
        putCellPicture(grid->cell(m_row, m_column), !undo);
        // Without a source item only the cell changes.
        if (m_originItem) {
            if (undo) {
                // A carrier copy never was on the page for the user.
                if (!isDropCarrier(m_originItem)) {
                    if (page)
                        page->addCustomItem(m_originItem);
                    else
                        m_originItem->show();
                    m_originItem->setPos(m_posBeforeDropIn);
                    m_originItem->setFlag(QGraphicsItem::ItemIsSelectable, true);
                }
            } else if (page)
                page->removeCustomItem(m_originItem);
            else
                m_originItem->hide();
        }
        break;
    // The reverse of a drop: undo puts the picture back into the cell and hides the item, redo
    // empties the cell and shows the item.
    case ChangeTableShapeTypeTakePicture:
        putCellPicture(grid->cell(m_row, m_column), undo);
        if (m_originItem) {
            if (undo) {
                // Redo puts the item back where it stood at this moment. The value is set by then,
                // since the first redo() is skipped and a later one follows an undo. An item at
                // (40, 60) when undone returns to (40, 60).
                m_posAtLastUndoTake = m_originItem->pos();
                if (page)
                    page->removeCustomItem(m_originItem);
                else
                    m_originItem->hide();
            } else {
                if (page)
                    page->addCustomItem(m_originItem);
                else
                    m_originItem->show();
                m_originItem->setFlag(QGraphicsItem::ItemIsSelectable, true);
                m_originItem->setPos(m_posAtLastUndoTake);
            }
        }
        break;
    case ChangeTableShapeTypeSpan:
        if (undo)
            grid->removeSpan(m_span);
        else
            grid->addSpan(m_span);
        break;
    // Mirrors the span case: undoing a cancelled merge adds the block again.
    case ChangeTableShapeTypeCancelSpan:
        if (undo)
            grid->addSpan(m_span);
        else
            grid->removeSpan(m_span);
        break;
    case ChangeTableShapeTypeCellColor:
        if (SpreadSheetItem *cell = grid->cell(m_row, m_column))
            cell->setBackground(undo ? m_oriColor : m_fillColor);
        break;
    default:
        break;
    }
    // Qt scroll areas draw their contents on the viewport, so the repaint is requested there and
    // not on the grid widget.
    grid->viewport()->update();
}

int ChangeTableShapeCommand::type() const
{
    return UndoCommandTypeChangeTableShape;
}
