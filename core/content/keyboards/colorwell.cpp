/*
 * Paints table colours into the grid and turns mouse input into either a pick or a drag. A press
 * is remembered with its position; a release passes through WellArray to selectedColor and the
 * color signal, while a long enough move starts a drag instead. Drops write straight into the
 * table, which other wells may share. The table is indexed column * rows + row throughout.
 */
#include "content/keyboards/colorwell.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Shared by the wells made with the default constructor, which store its address as values.
QRgb standardColors[6 * 8];

// Blue runs fastest, then red, then green, giving 4 * 4 * 3 = 48 entries. With g = 1, r = 2 and b
// = 1 the index is 12 + 6 + 1 = 19 and the colour (170, 85, 127); in 6 rows that is column 3, row
// 1.
void fillStandardColors()
{
    static const int blue[3] = {0, 127, 255};
    for (int g = 0; g < 4; ++g) {
        for (int r = 0; r < 4; ++r) {
            for (int b = 0; b < 3; ++b)
                standardColors[g * 12 + r * 3 + b] = qRgb(r * 85, g * 85, blue[b]);
        }
    }
}

// Data that is missing or holds no colour gives an invalid QColor, which the drag handlers test
// for.
QColor colorOf(const QMimeData *data)
{
    return data ? qvariant_cast<QColor>(data->colorData()) : QColor();
}

} // namespace

ColorWell::ColorWell(QWidget *parent)
    : WellArray(6, 8, parent)
    , values(standardColors)
{
    fillStandardColors();
    setAcceptDrops(true);
    connect(this, &WellArray::selected, this, &ColorWell::selectedColor);
}

ColorWell::ColorWell(QWidget *parent, int rows, int cols, QRgb *values)
    : WellArray(rows, cols, parent)
    , values(values)
{
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum));
    setAcceptDrops(true);
    connect(this, &WellArray::selected, this, &ColorWell::selectedColor);
}

void ColorWell::paintCellContents(QPainter *painter, int row, int col, const QRect &rect)
{
    if (isInGrid(row, col))
        painter->fillRect(rect, QColor(values[col * numRows() + row]));
}

void ColorWell::selectedColor(int row, int col)
{
    if (isInGrid(row, col))
        emit color(QColor(values[col * numRows() + row]));
}

// The selection is saved before the base handler makes the pressed cell current.
void ColorWell::mousePressEvent(QMouseEvent *event)
{
    oldCurrent = QPoint(selectedRow(), selectedColumn());
    WellArray::mousePressEvent(event);
    mousePressed = true;
    pressPos = event->pos();
}

// A release that follows the start of a drag finds mousePressed cleared and selects nothing.
void ColorWell::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mousePressed)
        return;
    WellArray::mouseReleaseEvent(event);
    mousePressed = false;
}

void ColorWell::mouseMoveEvent(QMouseEvent *event)
{
    WellArray::mouseMoveEvent(event);
    if (!mousePressed)
        return;
    if ((pressPos - event->pos()).manhattanLength() <= QApplication::startDragDistance())
        return;
    const int row = rowAt(pressPos.y());
    const int col = columnAt(pressPos.x());
    // A press beside the grid has no colour to drag.
    if (!isInGrid(row, col))
        return;
    // The press made the dragged cell current; this moves the mark back to the cell selected at
    // the press, or to none for (-1, -1).
    setCurrent(oldCurrent.x(), oldCurrent.y());
    const QColor c(values[col * numRows() + row]);

    auto *data = new QMimeData;
    data->setColorData(c);
    QPixmap picture(cellWidth(), cellHeight());
    picture.fill(c);
    {
        // The inner block ends the painter before the pixmap is passed to the drag.
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    // Cleared before exec, which does not return until the drag is over.
    mousePressed = false;
    drag->exec(Qt::CopyAction);
}

void ColorWell::dragEnterEvent(QDragEnterEvent *event)
{
    if (colorOf(event->mimeData()).isValid())
        event->accept();
    else
        event->ignore();
}

void ColorWell::dragMoveEvent(QDragMoveEvent *event)
{
    if (!colorOf(event->mimeData()).isValid()) {
        event->ignore();
        return;
    }
    // The current cell follows the pointer to show where the colour would land.
    setCurrent(rowAt(event->pos().y()), columnAt(event->pos().x()));
    event->accept();
}

void ColorWell::dragLeaveEvent(QDragLeaveEvent *)
{
    if (hasFocus() && parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

void ColorWell::dropEvent(QDropEvent *event)
{
    const QColor c = colorOf(event->mimeData());
    const int row = rowAt(event->pos().y());
    const int col = columnAt(event->pos().x());
    // A drop beside the grid would write past the table.
    if (!c.isValid() || !isInGrid(row, col)) {
        event->ignore();
        return;
    }
    // rgb() stores the colour as opaque. No color signal is sent, as a drop is not a pick.
    values[col * numRows() + row] = c.rgb();
    update();
    event->accept();
}
