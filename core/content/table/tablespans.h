#pragma once

#include "content/table/tableshapechange.h"
#include "core_global.h"

#include <QList>

// How a table's merged blocks follow the grid: the shifts that go with
// inserting and removing a row or column, and the tests a merge needs.
// Pure functions on block lists, in row and column indices.
class CORE_EXPORT TableSpans
{
public:
    // A block over the removed column loses one column (and may end with
    // right < left, which stays); blocks right of it move one left.
    static void removeColumn(QList<Span> &spans, int column);
    static void removeRow(QList<Span> &spans, int row);
    // A block with left < column <= right grows by one; blocks at or right
    // of column move one right; blocks wholly before it stay.
    static void insertColumn(QList<Span> &spans, int column);
    static void insertRow(QList<Span> &spans, int row);

    // The block with those corners (inclusive).
    static Span block(int top, int left, int bottom, int right);
    static bool same(const Span &a, const Span &b);
    // Index of the equal block, searching from the last entry; -1 for none.
    static int indexOf(const QList<Span> &spans, const Span &block);
    // Index of the block whose top-left cell is (row, column), searching
    // from the last entry; -1 for none.
    static int indexAt(const QList<Span> &spans, int row, int column);
    // Whether block shares a cell with any block of spans. A merge over
    // such a block would leave the list and the view disagreeing.
    static bool overlaps(const QList<Span> &spans, const Span &block);
};
