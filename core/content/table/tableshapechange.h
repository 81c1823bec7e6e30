#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>

class CustomAbstractItem;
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

// One change of a table's grid as the table reports it to its page; each
// kind fills in what it needs, the rest keeps its default.
struct TableShapeChange
{
    ChangeTableShapeType kind = ChangeTableShapeTypeAddColumn;
    int row = 0;
    int column = 0;
    Span span;
    SpreadSheetItem *cell = nullptr;
    QImage dropInPixmap;
    CustomAbstractItem *originItem = nullptr;
    QPointF posBeforeDropIn;
    int rowHeight = 0;
    int columnWidth = 0;
    QColor fillColor;
    QColor oriColor;
    // Copies of the cells of a deleted row or column. The page takes them:
    // its undo step keeps them, and without one they are deleted at once.
    QList<SpreadSheetItem *> deletedCells;
    QList<Span> spansBefore;
};
