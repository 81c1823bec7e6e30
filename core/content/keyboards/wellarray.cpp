/*
 * Maps points to cells, tracks a current and a selected cell, and repaints the cells whose state
 * changes. A press moves the current cell and a release selects it; the arrow keys and Space do
 * the same from the keyboard. Painting goes from paintEvent through paintCell to
 * paintCellContents, which a subclass can override to fill the cells. The rows and columns keep
 * their logical numbers in both layout directions; only columnAt and columnX mirror them.
 */
#include "content/keyboards/wellarray.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

WellArray::WellArray(int rows, int cols, QWidget *parent)
    : QWidget(parent)
    , nrows(rows)
    , ncols(cols)
{
    // Takes focus by Tab and by click, which the arrow keys and the focus rectangle depend on.
    setFocusPolicy(Qt::StrongFocus);
}

WellArray::~WellArray() = default;

int WellArray::rowAt(int y) const
{
    // A cell size of 0 has no cells under any point.
    return cellh > 0 ? y / cellh : -1;
}

// Mirrored in a right-to-left layout: with 8 columns of width 28, x = 30 lies in column 8 - 1 - 1
// = 6 instead of 1. columnX is the inverse and gives 28 * (8 - 6 - 1) = 28 as that column's left
// edge.
int WellArray::columnAt(int x) const
{
    if (cellw <= 0)
        return -1;
    if (isRightToLeft())
        return ncols - (x / cellw) - 1;
    return x / cellw;
}

int WellArray::columnX(int column) const
{
    if (isRightToLeft())
        return cellw * (ncols - column - 1);
    return cellw * column;
}

bool WellArray::isInGrid(int row, int col) const
{
    return row >= 0 && row < nrows && col >= 0 && col < ncols;
}

QRect WellArray::cellGeometry(int row, int col) const
{
    if (!isInGrid(row, col))
        return QRect();
    return QRect(columnX(col), rowY(row), cellw, cellh);
}

// A cell outside the grid has an empty rectangle, so nothing is repainted for it.
void WellArray::updateCell(int row, int col)
{
    update(cellGeometry(row, col));
}

QBrush WellArray::cellBrush(int row, int col) const
{
    if (brushes && isInGrid(row, col))
        return brushes[row * ncols + col];
    return Qt::NoBrush;
}

// A position outside the grid becomes (-1, -1), never a mix of a valid row and an invalid column.
// Both the old and the new cell are repainted so the focus rectangle moves.
void WellArray::setCurrent(int row, int col)
{
    if (curRow == row && curCol == col)
        return;
    if (!isInGrid(row, col))
        row = col = -1;
    const int oldRow = curRow;
    const int oldCol = curCol;
    curRow = row;
    curCol = col;
    updateCell(oldRow, oldCol);
    updateCell(curRow, curCol);
}

// Unlike setCurrent, it does not return early for the same cell, so picking it again emits
// selected() again. The new selection is stored before the signal, so slots already see it. A
// position outside the grid clears the selection without a signal but still closes a parent menu.
void WellArray::setSelected(int row, int col)
{
    if (!isInGrid(row, col))
        row = col = -1;
    const int oldRow = selRow;
    const int oldCol = selCol;
    selRow = row;
    selCol = col;
    updateCell(oldRow, oldCol);
    updateCell(selRow, selCol);
    if (row >= 0)
        emit selected(row, col);
    // A pick in a pop-up menu ends the menu.
    if (isVisible() && qobject_cast<QMenu *>(parentWidget()))
        parentWidget()->close();
}

// The first call creates the table for the whole grid, even if its own cell lies outside. From
// then on cells without a brush are left unfilled instead of showing the cross. No repaint is
// requested.
void WellArray::setCellBrush(int row, int col, const QBrush &brush)
{
    if (!brushes) {
        // A negative row or column count gives an empty table rather than a huge size.
        const int count = qMax(0, nrows) * qMax(0, ncols);
        brushes.reset(new QBrush[size_t(count)]);
        for (int i = 0; i < count; ++i)
            brushes[i] = Qt::NoBrush;
    }
    if (isInGrid(row, col))
        brushes[row * ncols + col] = brush;
}

// With the default cell size, 6 rows and 8 columns ask for 224 by 144; larger grids are capped at
// 640 by 480.
QSize WellArray::sizeHint() const
{
    ensurePolished();
    return gridSize().boundedTo(QSize(640, 480));
}

void WellArray::paintCell(QPainter *painter, int row, int col, const QRect &rect)
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);

    QStyleOptionFrame option;
    // Insets the frame by 3 pixels on each side, leaving room for the focus rectangle: a 28 by 24
    // cell has a 22 by 18 frame. The inset stays when the frame is not drawn.
    option.rect = rect.adjusted(3, 3, -3, -3);
    option.lineWidth = frame;
    option.midLineWidth = 1;
    option.palette = palette();
    option.state = QStyle::State_Enabled | QStyle::State_Sunken;
    if (needDrawPrimitive)
        style()->drawPrimitive(QStyle::PE_Frame, &option, painter, this);

    if (row == curRow && col == curCol && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.rect = rect;
        focus.palette = palette();
        focus.state = QStyle::State_KeyboardFocusChange;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    paintCellContents(painter, row, col, option.rect.adjusted(frame, frame, -frame, -frame));
}

void WellArray::paintCellContents(QPainter *painter, int row, int col, const QRect &rect)
{
    if (brushes) {
        painter->fillRect(rect, cellBrush(row, col));
        return;
    }
    painter->fillRect(rect, Qt::white);
    painter->setPen(QPen(Qt::black, 0));
    painter->drawLine(rect.topLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomLeft());
}

void WellArray::mousePressEvent(QMouseEvent *event)
{
    setCurrent(rowAt(event->pos().y()), columnAt(event->pos().x()));
}

// Selects the cell current since the press, wherever the button is released.
void WellArray::mouseReleaseEvent(QMouseEvent *)
{
    setSelected(curRow, curCol);
}

// Moves stop at the edges without wrapping, and such a key still counts as handled. With no
// current cell the arrows change nothing, since (-1, 0) and (0, -1) lie outside the grid. Other
// keys are ignored so that the parent can handle them.
void WellArray::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        if (curCol > 0)
            setCurrent(curRow, curCol - 1);
        break;
    case Qt::Key_Right:
        if (curCol < ncols - 1)
            setCurrent(curRow, curCol + 1);
        break;
    case Qt::Key_Up:
        if (curRow > 0)
            setCurrent(curRow - 1, curCol);
        break;
    case Qt::Key_Down:
        if (curRow < nrows - 1)
            setCurrent(curRow + 1, curCol);
        break;
    case Qt::Key_Space:
        setSelected(curRow, curCol);
        break;
    default:
        event->ignore();
        return;
    }
}

// The focus rectangle depends on hasFocus(), so the current cell must be redrawn when focus comes
// or goes.
void WellArray::focusInEvent(QFocusEvent *)
{
    updateCell(curRow, curCol);
}

void WellArray::focusOutEvent(QFocusEvent *)
{
    updateCell(curRow, curCol);
}

// Draws only the cells that the damaged region touches.
void WellArray::paintEvent(QPaintEvent *event)
{
    const QRect r = event->rect();
    const int cx = r.x();
    const int cy = r.y();
    const int ch = r.height();
    const int cw = r.width();
    int colfirst = columnAt(cx);
    // cx + cw is one past the region's right edge, so it may name a column beyond the last one.
    int collast = columnAt(cx + cw);
    int rowfirst = rowAt(cy);
    int rowlast = rowAt(cy + ch);
    // Mirrored columns count down from left to right, so the left edge gave the higher number.
    if (isRightToLeft())
        std::swap(colfirst, collast);

    QPainter painter(this);
    // A full repaint of 8 columns of width 28 gives 224 / 28 = 8, which is brought back to 7.
    if (collast < 0 || collast >= ncols)
        collast = ncols - 1;
    if (rowlast < 0 || rowlast >= nrows)
        rowlast = nrows - 1;
    // A region starting past the grid has nothing to draw.
    // In a right-to-left layout a region wider than the grid reaches past
    // column 0; one starting past the grid has nothing to draw.
    colfirst = qMax(colfirst, 0);
    rowfirst = qMax(rowfirst, 0);
    if (rowfirst > rowlast || colfirst > collast)
        return;
    for (int row = rowfirst; row <= rowlast; ++row) {
        for (int col = colfirst; col <= collast; ++col)
            paintCell(&painter, row, col, QRect(columnX(col), rowY(row), cellw, cellh));
    }
}
