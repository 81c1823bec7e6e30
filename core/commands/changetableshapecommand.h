#pragma once

#include "commands/abstractundocommand.h"
#include "content/table/tableshapechange.h"

#include <QColor>
#include <QImage>
#include <QPointF>

class SpreadSheetItem;

// A change of a table item's grid: columns, rows, merged blocks, cell
// pictures and cell colours. The creator fills in what the kind needs
// through the setters; undo and redo act on the grid of the table (a
// TableGridOwner), finding cells by row and column. Kinds outside 2..10 do
// nothing. The command owns the cell copies it is given and deletes them.
class CORE_EXPORT ChangeTableShapeCommand : public AbstractUndoCommand
{
public:
    ChangeTableShapeCommand(WorkSpace *page, CustomAbstractItem *table, ChangeTableShapeType kind,
                            QUndoCommand *parent = nullptr);
    ~ChangeTableShapeCommand() override;

    // A copy the page made only to carry a picture into a cell: undoing
    // the drop leaves it hidden instead of showing it beside its original.
    static void markDropCarrier(CustomAbstractItem *item);
    static bool isDropCarrier(const CustomAbstractItem *item);

    void setRow(int row);
    void setColumn(int column);
    void setSpan(Span span);
    void setSpreadSheetItem(SpreadSheetItem *cell);
    void setDropInPixmap(QImage image);
    void setOriginItem(CustomAbstractItem *item);
    void setPosBeforeDropIn(QPointF pos);
    void setRowHeight(int height);
    void setColumnWidth(int width);
    void setFillColor(QColor color);
    void setOriColor(QColor color);
    // Copies of the cells of a deleted row or column; the command holds them
    // for its whole life.
    void setDeleteItems(QList<SpreadSheetItem *> cells);
    QList<SpreadSheetItem *> deleteItems() const { return m_deleteItems; }
    ChangeTableShapeType kind() const { return m_kind; }
    void setSpanList(QList<Span> spans);

    void undo() override;
    void redo() override;
    int type() const override;

protected:
    CustomAbstractItem *m_table;
    int m_row = 0;
    int m_column = 0;
    ChangeTableShapeType m_kind;
    Span m_span;
    SpreadSheetItem *m_cell = nullptr;
    QImage m_dropInPixmap;
    CustomAbstractItem *m_originItem = nullptr;
    QPointF m_posBeforeDropIn;
    QPointF m_posAtLastUndoTake;
    QList<SpreadSheetItem *> m_deleteItems;
    int m_columnWidth = 0;
    int m_rowHeight = 0;
    QColor m_fillColor;
    QColor m_oriColor;
    QList<Span> m_spanList;

private:
    ChangeTableShapeCommand(const ChangeTableShapeCommand &) = delete;
    ChangeTableShapeCommand &operator=(const ChangeTableShapeCommand &) = delete;
    void apply(bool undo);
    void putCellPicture(SpreadSheetItem *cell, bool withPicture);
};
