#pragma once

#include "content/keyboards/wellarray.h"
#include "core_global.h"

#include <QColor>
#include <QPoint>

// A WellArray whose cells show colours from a table of QRgb values stored
// column by column (index column * rows + row). Picking a cell emits its
// colour; a colour can be dragged out of a cell and dropped onto one, which
// writes into the table. The well does not own the table.
//
// The default well shows the process-wide table of 48 standard colours in 6
// rows and 8 columns; every default construction fills that table anew, so a
// dropped colour lasts until the next default well is built.
class CORE_EXPORT ColorWell : public WellArray
{
    Q_OBJECT

public:
    explicit ColorWell(QWidget *parent = nullptr);
    // values must hold rows * cols entries and outlive the well.
    ColorWell(QWidget *parent, int rows, int cols, QRgb *values);

signals:
    void color(const QColor &color);

protected slots:
    void selectedColor(int row, int col);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintCellContents(QPainter *painter, int row, int col, const QRect &rect) override;

    QRgb *values;
    // Set from a press until its release or the start of a drag.
    bool mousePressed = false;
    QPoint pressPos;
    // (selected row, selected column) as they were at the press.
    QPoint oldCurrent{-1, -1};
};
