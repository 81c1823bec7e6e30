#pragma once

#include "core_global.h"

#include <QBrush>
#include <QWidget>

#include <memory>

// A grid of equal, selectable cells in widget coordinates, anchored at the
// widget's top-left corner (mirrored in a right-to-left layout). It keeps a
// current cell, moved by presses and the arrow keys, and a selected cell,
// set by a release or Space and reported by selected(). (-1, -1) means no
// cell. Positions outside the grid, where the widget is larger than it,
// make no cell current, so nothing reads or writes past the grid.
class CORE_EXPORT WellArray : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int selectedColumn READ selectedColumn)
    Q_PROPERTY(int selectedRow READ selectedRow)

public:
    WellArray(int rows, int cols, QWidget *parent = nullptr);
    ~WellArray() override;

    int numRows() const { return nrows; }
    int numCols() const { return ncols; }
    int cellWidth() const { return cellw; }
    int cellHeight() const { return cellh; }
    int selectedRow() const { return selRow; }
    int selectedColumn() const { return selCol; }
    int currentRow() const { return curRow; }
    int currentColumn() const { return curCol; }

    // Stored only: nothing is laid out or drawn again.
    void setCellWidth(int width) { cellw = width; }
    void setCellHeight(int height) { cellh = height; }
    void setNeedDrawPrimitive(bool draw) { needDrawPrimitive = draw; }

    QRect cellRect() const { return QRect(0, 0, cellw, cellh); }
    QSize gridSize() const { return QSize(cellw * ncols, cellh * nrows); }

    // Row or column under a widget coordinate; may lie outside the grid.
    int rowAt(int y) const;
    int columnAt(int x) const;
    int rowY(int row) const { return row * cellh; }
    int columnX(int column) const;
    // Empty for a cell outside the grid.
    QRect cellGeometry(int row, int col) const;
    bool isInGrid(int row, int col) const;
    void updateCell(int row, int col);
    // Qt::NoBrush without a brush table or outside the grid.
    QBrush cellBrush(int row, int col) const;

    virtual void setCurrent(int row, int col);
    virtual void setSelected(int row, int col);
    virtual void setCellBrush(int row, int col, const QBrush &brush);

    QSize sizeHint() const override;

signals:
    void selected(int row, int col);

protected:
    virtual void paintCell(QPainter *painter, int row, int col, const QRect &rect);
    // Without a brush table: white with a black cross.
    virtual void paintCellContents(QPainter *painter, int row, int col, const QRect &rect);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    int nrows;
    int ncols;
    int cellw = 28;
    int cellh = 24;
    int curRow = 0;
    int curCol = 0;
    int selRow = -1;
    int selCol = -1;
    bool needDrawPrimitive = true;

private:
    // Row by row, created by the first setCellBrush.
    std::unique_ptr<QBrush[]> brushes;
};
