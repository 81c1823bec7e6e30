#pragma once

#include "commands/abstractundocommand.h"

#include <QColor>
#include <QImage>
#include <QPointF>

class SpreadSheetItem;

// The table changes the command undoes and redoes; 0 and 1 are not used.
enum ChangeTableShapeType {
    ChangeTableShapeTypeAddColumn = 2,
    ChangeTableShapeTypeAddRow = 3,
    ChangeTableShapeTypeDeleteColumn = 4,
    ChangeTableShapeTypeDeleteRow = 5,
    ChangeTableShapeTypeDropPicture = 6,
    ChangeTableShapeTypeTakePicture = 7,
    ChangeTableShapeTypeSpan = 8,
    ChangeTableShapeTypeCancelSpan = 9,
    ChangeTableShapeTypeCellColor = 10
};

// One merged block of table cells, corners inclusive. The flag is kept for
// the table's interface and read by nothing.
struct Span
{
    int top = -1;
    int left = -1;
    int bottom = -1;
    int right = -1;
    bool flag = false;
};

// A change of a table item's grid: columns, rows, merged blocks, cell
// pictures and cell colours. The creator fills in what the kind needs
// through the setters. Undoing and redoing the grid changes is the table
// item's work; until the table class exists the command carries its data
// and changes nothing.
class CORE_EXPORT ChangeTableShapeCommand : public AbstractUndoCommand
{
public:
    ChangeTableShapeCommand(WorkSpace *page, CustomAbstractItem *table, ChangeTableShapeType kind,
                            QUndoCommand *parent = nullptr);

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
};
