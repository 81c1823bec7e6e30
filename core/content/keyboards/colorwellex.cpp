/*
 * Gives the last cell of the default well its own drawing and release behaviour and leaves the
 * other cells to ColorWell.
 */
#include "content/keyboards/colorwellex.h"

#include "platform/platformdialogs.h"

#include <QPainter>

ColorWellEx::ColorWellEx(QWidget *parent)
    : ColorWell(parent)
{
}

ColorWellEx::~ColorWellEx() = default;

// In 6 rows and 8 columns, row 5 of column 7 gives 7 * 6 + 5 = 47, the last index.
bool ColorWellEx::isLastCell(int row, int col) const
{
    return col * numRows() + row == numRows() * numCols() - 1;
}

void ColorWellEx::paintCellContents(QPainter *painter, int row, int col, const QRect &rect)
{
    painter->fillRect(rect, QColor(values[col * numRows() + row]));
    if (isLastCell(row, col))
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("..."));
}

void ColorWellEx::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mousePressed)
        return;
    // Tests the cell made current by the press, not the one under the release.
    if (isLastCell(currentRow(), currentColumn())) {
        const QColor chosen = PlatformDialogs::getColor(QColor(values[numRows() * numCols() - 1]));
        if (chosen.isValid())
            emit color(chosen);
    } else {
        ColorWell::mouseReleaseEvent(event);
    }
    mousePressed = false;
}
