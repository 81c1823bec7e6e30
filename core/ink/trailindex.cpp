/*
 * Answers which trail segments lie near a rectangle by way of a uniform grid built once. The
 * constructor makes the boxes, their union and the cell size, then files segments under the cells
 * they touch, or in a separate list when they touch too many. cellRange turns a rectangle into
 * cell indices for filing and for lookup alike, so the two agree. A near() call refills one shared
 * result vector, so the reference it returned before then shows the new result.
 */
#include "ink/trailindex.h"

#include <QtMath>

#include <algorithm>

namespace {

// At most this many cells a side, and a segment over more cells than
// MaxCells is kept apart: a far-off point must not make the grid huge.
constexpr int MaxSide = 128;
constexpr int MaxCells = 64;
constexpr double MinCell = 64;

} // namespace

TrailIndex::TrailIndex(const QList<QPointF> &points)
{
    const int n = int(points.size());
    m_boxes.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const QPointF &from = points.at(i == 0 ? 0 : i - 1);
        const QPointF &to = points.at(i);
        // Growing the box keeps a level, upright or single-point segment from having zero width or
        // height, which QRectF::intersects would never match.
        m_boxes.push_back(QRectF(from, to).normalized().adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    m_seen.assign(std::size_t(n), -1);
    for (const QRectF &box : m_boxes)
        m_bounds = m_bounds.isNull() ? box : m_bounds.united(box);
    const bool usable = n > 0 && qIsFinite(m_bounds.left()) && qIsFinite(m_bounds.right()) && qIsFinite(m_bounds.top())
                        && qIsFinite(m_bounds.bottom()) && m_bounds.width() < 1e12 && m_bounds.height() < 1e12;
    // Here m_columns stays 0, so near() skips the grid and tests every segment.
    if (!usable) {
        for (int i = 0; i < n; ++i)
            m_wide.push_back(i);
        return;
    }
    // A trail 12800 wide and less high gets cells of 100; 12800 / 100 + 1 is 129 columns, cut to
    // 128, and cellRange clamps the far edge into the last one.
    m_cell = std::max(MinCell, std::max(m_bounds.width(), m_bounds.height()) / MaxSide);
    m_columns = std::min(MaxSide, int(m_bounds.width() / m_cell) + 1);
    m_rows = std::min(MaxSide, int(m_bounds.height() / m_cell) + 1);
    // Counted, then filed in one array: one allocation however long the
    // trail.
    std::vector<int> count(std::size_t(m_columns) * m_rows + 1, 0);
    const auto each = [&](int i, auto visit) {
        int x0, y0, x1, y1;
        cellRange(m_boxes[std::size_t(i)], &x0, &y0, &x1, &y1);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > MaxCells)
            return false;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x)
                visit(y * m_columns + x);
        }
        return true;
    };
    // Only this first pass fills m_wide; the filing pass below ignores the result, or wide
    // segments would be listed twice.
    for (int i = 0; i < n; ++i) {
        if (!each(i, [&](int cell) { ++count[std::size_t(cell)]; }))
            m_wide.push_back(i);
    }
    // Running sums, with a spare last entry for the total: counts 2, 0, 3 give starts 0, 2, 2, 5.
    m_start.assign(count.size(), 0);
    for (std::size_t c = 1; c < count.size(); ++c)
        m_start[c] = m_start[c - 1] + count[c - 1];
    m_filed.resize(std::size_t(m_start.back()));
    std::vector<int> at(m_start.begin(), m_start.end() - 1);
    for (int i = 0; i < n; ++i)
        each(i, [&](int cell) { m_filed[std::size_t(at[std::size_t(cell)]++)] = i; });
}

void TrailIndex::cellRange(const QRectF &r, int *x0, int *y0, int *x1, int *y1) const
{
    // Clamped while still a double, since converting one outside the int range is undefined.
    const auto column = [this](double x) {
        return int(std::clamp((x - m_bounds.left()) / m_cell, 0.0, double(m_columns - 1)));
    };
    const auto row = [this](double y) {
        return int(std::clamp((y - m_bounds.top()) / m_cell, 0.0, double(m_rows - 1)));
    };
    *x0 = column(r.left());
    *x1 = column(r.right());
    *y0 = row(r.top());
    *y1 = row(r.bottom());
}

const std::vector<int> &TrailIndex::near(const QRectF &area)
{
    m_near.clear();
    // A new number makes all marks stale without clearing m_seen.
    ++m_query;
    const auto take = [&](int i) {
        if (m_seen[std::size_t(i)] == m_query)
            return;
        m_seen[std::size_t(i)] = m_query;
        if (area.intersects(m_boxes[std::size_t(i)]))
            m_near.push_back(i);
    };
    if (m_columns > 0 && area.intersects(m_bounds)) {
        int x0, y0, x1, y1;
        cellRange(area, &x0, &y0, &x1, &y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const int cell = y * m_columns + x;
                for (int k = m_start[std::size_t(cell)]; k < m_start[std::size_t(cell) + 1]; ++k)
                    take(m_filed[std::size_t(k)]);
            }
        }
    }
    for (int i : m_wide)
        take(i);
    // Cells are walked row by row, so trail order has to be restored.
    std::sort(m_near.begin(), m_near.end());
    return m_near;
}
