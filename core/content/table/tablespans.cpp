/*
 * Keeps the merged blocks of a table in step with row and column changes, and searches them. The
 * four edits shift or resize blocks in place and never drop or reorder one, so an index into the
 * list stays good across them.
 */
#include "content/table/tablespans.h"

void TableSpans::removeColumn(QList<Span> &spans, int column)
{
    for (Span &s : spans) {
        // With columns 2 to 4, removing 3 gives 2 to 3, removing 1 gives 1 to 3, and removing 5
        // changes nothing. A block one column wide ends with right one less than left and stays in
        // the list.
        if (s.left <= column && column <= s.right) {
            --s.right;
        } else if (s.left > column) {
            --s.left;
            --s.right;
        }
    }
}

void TableSpans::removeRow(QList<Span> &spans, int row)
{
    for (Span &s : spans) {
        if (s.top <= row && row <= s.bottom) {
            --s.bottom;
        } else if (s.top > row) {
            --s.top;
            --s.bottom;
        }
    }
}

void TableSpans::insertColumn(QList<Span> &spans, int column)
{
    for (Span &s : spans) {
        // Inserting at the left edge pushes the block instead of widening it: 2 to 4 becomes 3 to
        // 5 for column 2, but 2 to 5 for column 3 or 4.
        if (s.left < column && column <= s.right) {
            ++s.right;
        } else if (s.left >= column) {
            ++s.left;
            ++s.right;
        }
    }
}

void TableSpans::insertRow(QList<Span> &spans, int row)
{
    for (Span &s : spans) {
        if (s.top < row && row <= s.bottom) {
            ++s.bottom;
        } else if (s.top >= row) {
            ++s.top;
            ++s.bottom;
        }
    }
}

Span TableSpans::block(int top, int left, int bottom, int right)
{
    Span s;
    s.top = top;
    s.left = left;
    s.bottom = bottom;
    s.right = right;
    return s;
}

bool TableSpans::same(const Span &a, const Span &b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

int TableSpans::indexOf(const QList<Span> &spans, const Span &block)
{
    // Searched from the end, so of equal blocks the one added last is found.
    for (int i = spans.size() - 1; i >= 0; --i) {
        if (same(spans.at(i), block))
            return i;
    }
    return -1;
}

int TableSpans::indexAt(const QList<Span> &spans, int row, int column)
{
    for (int i = spans.size() - 1; i >= 0; --i) {
        // Only the top left corner matches; a place further inside a block gives -1.
        if (spans.at(i).top == row && spans.at(i).left == column)
            return i;
    }
    return -1;
}

bool TableSpans::overlaps(const QList<Span> &spans, const Span &block)
{
    for (const Span &s : spans) {
        // Corners are inclusive, so one shared cell is an overlap, while columns 0 to 1 beside 2
        // to 3 are not.
        if (s.top <= block.bottom && block.top <= s.bottom && s.left <= block.right && block.left <= s.right)
            return true;
    }
    return false;
}
