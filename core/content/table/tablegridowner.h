#pragma once

#include "core_global.h"

#include <QPointF>

class CustomAbstractItem;
class CustomTableWidgetItem;
class WorkSpace;

// What a table grid needs of the board item that hosts it: the corners it
// moves when rows or columns come and go, the layout it asks for, and the
// page whose undo stack and menu it uses. The table item implements it;
// ChangeTableShapeCommand reaches the grid of its table through it.
// Points are in the owner's item coordinates.
class CORE_EXPORT TableGridOwner
{
public:
    virtual ~TableGridOwner() = default;

    // False while the table is being drawn or read: section resizes then
    // leave the item's size alone.
    virtual bool isDrawEnd() const = 0;
    virtual QPointF endPos() const = 0;
    virtual void setEndPos(const QPointF &pos) = 0;
    // Lays the item out from its corners, keeping row and column sizes.
    virtual void setRect() = 0;
    virtual void setRow(int rows) = 0;
    virtual void setColumn(int columns) = 0;
    // The page the table lies on; null when it lies on none.
    virtual WorkSpace *ownerPage() const = 0;
    // The board item itself, which commands are made for.
    virtual CustomAbstractItem *tableItem() = 0;
    virtual CustomTableWidgetItem *tableWidget() const = 0;
};
