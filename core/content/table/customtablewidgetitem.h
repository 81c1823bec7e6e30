#pragma once

#include "content/table/tableshapechange.h"
#include "core_global.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QTableWidget>

class SpreadSheetItem;
class TableGridOwner;
#include "content/table/tablelineedit.h"
class WorkSpace;

// The cell grid of a table item: one SpreadSheetItem per place, the merged
// blocks in the order they were made, and the six edits of the shared
// table menu, each pushed as a ChangeTableShapeCommand. Transparent, so the
// page shows through; a cell opens its editor only on a click when it is
// selected already; column labels are "A", "B", ... (past "Z" the
// characters that follow).
//
// The grid keeps its owner's corners in step: removing or inserting a row
// or column moves the owner's end point by its size, and, once the table is
// drawn (owner->isDrawEnd()), so does every section resize. The owner may
// be null (a grid on its own): then only the grid changes. Positions of
// mouse events are viewport coordinates. The proxy widget that embeds the
// grid owns it.
class CORE_EXPORT CustomTableWidgetItem : public QTableWidget
{
    Q_OBJECT
public:
    // Least bytes of one cell record: empty text, null picture, two flags.
    static constexpr int MinCellRecordBytes = 4 + 4 + 1 + 1;

    CustomTableWidgetItem(int rows, int columns, TableGridOwner *owner);
    // A copy of other's cells (cell copies) and blocks for a new owner.
    // Labels and section sizes are the owner's to set.
    CustomTableWidgetItem(const CustomTableWidgetItem &other, TableGridOwner *owner);
    ~CustomTableWidgetItem() override;

    TableGridOwner *owner() const { return m_owner; }
    // The cell at a place; null outside the grid.
    SpreadSheetItem *cell(int row, int column) const;

    QList<Span> spanList() const { return m_spans; }
    int indexOfSpan(const Span &span) const;
    // Applies a block to the view and appends it, closing the pressed
    // cell's editor: a merge without a command.
    void addSpan(const Span &span);
    // Splits a block: takes it out of the list and re-applies the others.
    void removeSpan(const Span &span);
    void restoreSpans(const QList<Span> &spans);

    // The new column takes index column; each row gets a copy of kept cell
    // r, or an empty cell when kept has no entry r. kept stays the caller's.
    void insertColumnAt(int column, const QList<SpreadSheetItem *> &kept);
    void insertRowAt(int row, const QList<SpreadSheetItem *> &kept);
    // Copies of the removed cells (top to bottom, left to right), owned by
    // the caller.
    QList<SpreadSheetItem *> removeColumnAt(int column);
    QList<SpreadSheetItem *> removeRowAt(int row);

    // Sets "A" + c on every column.
    void setColumnLabels();
    // Replaces the cells by fresh ones for the given counts (a record reader
    // that knows the counts first).
    void resetGrid(int rows, int columns);
    // Brings the header geometry up to date with the current size, font
    // and counts (it is otherwise refreshed only at the next layout).
    void refreshHeaders() { updateGeometries(); }

    QList<QTableWidgetItem *> savedSelection() const { return m_savedSelection; }
    QTableWidgetItem *pressedCell() const { return m_pressedCell; }
    TableLineEdit *openEditor() const { return m_openEditor; }
    // A cell picture is being dragged out (the view's DraggingState).
    bool isDraggingPicture() const { return state() == QAbstractItemView::DraggingState; }
    // The editor of a cell that is being edited now; null when none.
    TableLineEdit *findEditor() const;
    // Drops the pressed cell and the saved selection: cells are about to be
    // freed (a row or column removed, cells replaced), and nothing may keep
    // pointing at them.
    void forgetCells();

public slots:
    void deleteColumn();
    void addColumn();
    void deleteRow();
    void addRow();
    void spanTable();
    void cancleSpan();
    void changeBoundingrectHeight(int section, int oldSize, int newSize);
    void changeBoundingrectWidth(int section, int oldSize, int newSize);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setUp();
    void fillEmpty();
    // Sends a copy of event (position mapped) to the open editor.
    void forwardToEditor(QMouseEvent *event);
    void reselectSaved();
    // The page and its undo stack, for commands; both may be null.
    WorkSpace *page() const;
    // Hands a change of the grid to the page as one undo step; off a page
    // the deleted cells it carries are deleted at once.
    void report(const TableShapeChange &change);
    void moveOwnerEnd(const QPointF &delta);
    void takePictureOut();

    bool m_leftPressed = false;
    int m_rows = 0;
    int m_columns = 0;
    QPointF m_pressPos;
    QTableWidgetItem *m_pressedCell = nullptr;
    TableGridOwner *m_owner = nullptr;
    QList<Span> m_spans;
    QList<QTableWidgetItem *> m_savedSelection;
    QPointer<TableLineEdit> m_openEditor;
};

// Every cell row by row as cell records, then the block count and per
// block top, left, columns, rows.
CORE_EXPORT QDataStream &writeTableCells(QDataStream &stream, CustomTableWidgetItem *grid);
// Reads what writeTableCells wrote into a grid that has its final counts.
// The cells' least size bounds the cells against the bytes left; blocks
// must lie within the grid (a block emptied by deletions may end one place
// before its start). False, with the stream marked bad, on a field that
// cannot be used.
CORE_EXPORT bool readTableCells(QDataStream &stream, CustomTableWidgetItem *grid);
