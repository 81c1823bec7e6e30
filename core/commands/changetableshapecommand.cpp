#include "commands/changetableshapecommand.h"

#include "commands/undocommandtype.h"

ChangeTableShapeCommand::ChangeTableShapeCommand(WorkSpace *page, CustomAbstractItem *table,
                                                 ChangeTableShapeType kind, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_table(table)
    , m_kind(kind)
{
    capturePage(page);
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
    m_deleteItems = std::move(cells);
}

void ChangeTableShapeCommand::setSpanList(QList<Span> spans)
{
    m_spanList = std::move(spans);
}

void ChangeTableShapeCommand::undo()
{
}

void ChangeTableShapeCommand::redo()
{
    consumeSkip();
}

int ChangeTableShapeCommand::type() const
{
    return UndoCommandTypeChangeTableShape;
}
