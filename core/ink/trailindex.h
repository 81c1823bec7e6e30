#pragma once

#include "core_global.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <vector>

// The segments of a long trail (an eraser's path) filed by where they lie,
// so that the pieces near one item are found without walking the whole
// trail once per item. Segment i runs from point i - 1 to point i, and
// segment 0 from point 0 to itself, as a path drawn through every point
// from the first; its box is the segment's bounding box grown by half a
// unit.
class CORE_EXPORT TrailIndex
{
public:
    explicit TrailIndex(const QList<QPointF> &points);

    // The segments whose box meets area, in trail order.
    const std::vector<int> &near(const QRectF &area);

private:
    void cellRange(const QRectF &r, int *x0, int *y0, int *x1, int *y1) const;

    std::vector<QRectF> m_boxes;
    QRectF m_bounds;
    double m_cell = 1;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<int> m_start; // per cell: where its segments begin in m_filed
    std::vector<int> m_filed;
    std::vector<int> m_wide; // segments over too many cells, tested always
    std::vector<int> m_seen; // per segment: the last query that took it
    int m_query = 0;
    std::vector<int> m_near;
};
