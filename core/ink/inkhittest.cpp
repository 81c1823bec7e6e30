#include "ink/inkhittest.h"

#include <QPainterPath>
#include <QPolygonF>

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Parts = QList<QPolygonF>;

double distance2(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double l2 = dx * dx + dy * dy;
    double t = 0;
    if (l2 > 0)
        t = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / l2, 0.0, 1.0);
    const double ex = p.x() - a.x() - t * dx, ey = p.y() - a.y() - t * dy;
    return ex * ex + ey * ey;
}

double cross(const QPointF &o, const QPointF &a, const QPointF &b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Whether segments a-b and c-d cross; where, when at is given.
bool crossing(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d, QPointF *at = nullptr)
{
    const double d1 = cross(c, d, a), d2 = cross(c, d, b);
    const double d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        if (at)
            *at = a + (b - a) * (d1 / (d1 - d2));
        return true;
    }
    return false;
}

double distance2(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    if (crossing(a, b, c, d))
        return 0;
    return std::min({distance2(a, c, d), distance2(b, c, d), distance2(c, a, b), distance2(d, a, b)});
}

// The winding number around p of points from up to to, closed.
int windingOf(const QPolygonF &points, int from, int to, const QPointF &p)
{
    int w = 0;
    for (int i = from; i < to; ++i) {
        const QPointF &a = points.at(i);
        const QPointF &b = points.at(i + 1 < to ? i + 1 : from);
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && cross(a, b, p) > 0)
                ++w;
        } else if (b.y() <= p.y() && cross(a, b, p) < 0) {
            --w;
        }
    }
    return w;
}

// The winding number of the closed parts around p.
int winding(const Parts &parts, const QPointF &p)
{
    int w = 0;
    for (const QPolygonF &part : parts)
        w += windingOf(part, 0, part.size(), p);
    return w;
}

bool near(const Parts &parts, double reach2, const QPointF &p)
{
    for (const QPolygonF &part : parts) {
        if (part.size() == 1 && distance2(p, part.first(), part.first()) <= reach2)
            return true;
        for (int i = 0; i + 1 < part.size(); ++i) {
            if (distance2(p, part.at(i), part.at(i + 1)) <= reach2)
                return true;
        }
    }
    return false;
}

// Whether p lies in the square cap past end, the line arriving from before.
bool inSquareCap(const QPointF &before, const QPointF &end, double reach, const QPointF &p)
{
    const QPointF d = end - before;
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 0))
        return false;
    const QPointF u = d / length;
    const QPointF v = p - end;
    const double along = v.x() * u.x() + v.y() * u.y();
    const double across = v.x() * -u.y() + v.y() * u.x();
    return along >= 0 && along <= reach && std::abs(across) <= reach;
}

bool inSquareCaps(const Parts &parts, double reach, const QPointF &p)
{
    for (const QPolygonF &part : parts) {
        if (part.size() < 2)
            continue;
        if (inSquareCap(part.at(1), part.first(), reach, p)
            || inSquareCap(part.at(part.size() - 2), part.last(), reach, p))
            return true;
    }
    return false;
}

QRectF box(const QPointF &a, const QPointF &b, double margin)
{
    return QRectF(QPointF(std::min(a.x(), b.x()) - margin, std::min(a.y(), b.y()) - margin),
                  QPointF(std::max(a.x(), b.x()) + margin, std::max(a.y(), b.y()) + margin));
}

// Rectangles that may be lines or points still meet when they touch.
bool touch(const QRectF &a, const QRectF &b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The nearest points of segments a-b (the ink) and c-d (a trail piece):
// their squared distance, the point on a-b, the point on c-d and where
// along c-d it lies (0 at c, 1 at d).
struct Nearest
{
    double distance2 = 0;
    QPointF ink;
    QPointF trail;
    double along = 0;
    double pieceLength = 0;
};

double project(const QPointF &p, const QPointF &c, const QPointF &d)
{
    const double dx = d.x() - c.x(), dy = d.y() - c.y();
    const double l2 = dx * dx + dy * dy;
    return l2 > 0 ? std::clamp(((p.x() - c.x()) * dx + (p.y() - c.y()) * dy) / l2, 0.0, 1.0) : 0.0;
}

Nearest nearest(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    Nearest best;
    best.pieceLength = std::hypot(d.x() - c.x(), d.y() - c.y());
    QPointF at;
    if (crossing(a, b, c, d, &at)) {
        best.ink = best.trail = at;
        best.along = 0.5;
        return best;
    }
    const auto consider = [&](const QPointF &ink, const QPointF &trail, double along) {
        const double dx = ink.x() - trail.x(), dy = ink.y() - trail.y();
        const double d2 = dx * dx + dy * dy;
        if (d2 < best.distance2) {
            best.distance2 = d2;
            best.ink = ink;
            best.trail = trail;
            best.along = along;
        }
    };
    best.distance2 = std::numeric_limits<double>::infinity();
    double u = project(a, c, d);
    consider(a, c + (d - c) * u, u);
    u = project(b, c, d);
    consider(b, c + (d - c) * u, u);
    u = project(c, a, b);
    consider(a + (b - a) * u, c, 0);
    u = project(d, a, b);
    consider(a + (b - a) * u, d, 1);
    return best;
}

// Visits each segment of the ink (a line of one point is that point)
// with each segment of the trail's pieces.
template<class Visit>
void eachPair(const Parts &ink, const QPolygonF &points, const QVector<int> &starts, Visit visit)
{
    for (const QPolygonF &line : ink) {
        const int m = line.size();
        for (int k = 0; k < m; ++k) {
            const QPointF &a = line.at(k);
            const QPointF &b = line.at(k + 1 < m ? k + 1 : k);
            for (int r = 0; r < starts.size(); ++r) {
                const int from = starts.at(r);
                const int to = r + 1 < starts.size() ? starts.at(r + 1) : points.size();
                for (int i = from; i + 1 < to || i == from; ++i)
                    visit(a, b, points.at(i), points.at(i + 1 < to ? i + 1 : i));
            }
            if (m == 1 || k + 2 == m)
                break;
        }
    }
}

} // namespace

namespace InkHitTest {

bool hits(const QPainterPath &path, double reach, const QPointF &point, bool squareCaps)
{
    const double box = squareCaps ? reach * M_SQRT2 : reach;
    if (path.isEmpty() || !touch(path.controlPointRect().adjusted(-box, -box, box, box), QRectF(point, point)))
        return false;
    const Parts parts = path.toSubpathPolygons();
    return near(parts, reach * reach, point) || winding(parts, point) != 0
           || (squareCaps && inSquareCaps(parts, reach, point));
}

bool meets(const QPainterPath &path, double reach, const QPainterPath &area)
{
    if (path.isEmpty() || area.isEmpty())
        return false;
    const QRectF inkBox = path.controlPointRect().adjusted(-reach, -reach, reach, reach);
    if (!touch(inkBox, area.controlPointRect()))
        return false;
    const Parts ink = path.toSubpathPolygons();
    const Parts shape = area.toSubpathPolygons();
    const double reach2 = reach * reach;
    for (const QPolygonF &part : shape) {
        const int n = part.size();
        for (int i = 0; i < n; ++i) {
            // The area's fill closes each of its parts.
            const QPointF &c = part.at(i);
            const QPointF &d = part.at((i + 1) % n);
            if (!touch(box(c, d, reach), inkBox))
                continue;
            for (const QPolygonF &line : ink) {
                const int m = line.size();
                for (int k = 0; k < m; ++k) {
                    const QPointF &a = line.at(k);
                    const QPointF &b = line.at(k + 1 < m ? k + 1 : k);
                    if (touch(box(a, b, reach), box(c, d, 0)) && distance2(a, b, c, d) <= reach2)
                        return true;
                }
                // Crossing the line that closes the stroke's enclosed area
                // enters that area where it is not empty.
                QPointF at;
                if (m > 2 && crossing(line.last(), line.first(), c, d, &at)) {
                    const QPointF along = line.first() - line.last();
                    const double length = std::hypot(along.x(), along.y());
                    const QPointF normal = QPointF(-along.y(), along.x()) * (1e-6 * std::max(1.0, length) / length);
                    if (winding(ink, at + normal) != 0 || winding(ink, at - normal) != 0)
                        return true;
                }
            }
        }
    }
    // No edge of the area comes near the stroke: one holds the other whole,
    // or they are apart.
    for (const QPolygonF &line : ink) {
        if (!line.isEmpty() && area.contains(line.first()))
            return true;
    }
    for (const QPolygonF &part : shape) {
        if (!part.isEmpty() && (near(ink, reach2, part.first()) || winding(ink, part.first()) != 0))
            return true;
    }
    return false;
}

Verdict meetsTrail(const QPainterPath &path, double reach, const QPolygonF &points, const QVector<int> &starts,
                   double halfWidth)
{
    if (path.isEmpty() || points.isEmpty() || starts.isEmpty())
        return Miss;
    if (!qIsFinite(reach) || !qIsFinite(halfWidth) || reach < 0 || halfWidth < 0)
        return Unsure;
    const Parts ink = path.toSubpathPolygons();
    // The outline has straight edges alone (square caps, bevel joins): the
    // margin only covers rounding.
    const double margin = 1e-3 * (1 + halfWidth + reach);
    const int runs = starts.size();
    const auto runEnd = [&](int r) { return r + 1 < runs ? starts.at(r + 1) : int(points.size()); };

    // The ink's nearest approach to the trail's pieces, and where.
    Nearest closest;
    closest.distance2 = std::numeric_limits<double>::infinity();
    const double sure2 = reach * (1 - 1e-6) * reach * (1 - 1e-6);
    bool touches = false;
    eachPair(ink, points, starts, [&](const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d) {
        if (touches)
            return;
        const double limit = std::sqrt(closest.distance2);
        if (qIsFinite(limit) && !touch(box(a, b, limit), box(c, d, 0)))
            return;
        const Nearest n = nearest(a, b, c, d);
        if (n.distance2 < closest.distance2)
            closest = n;
        // Within reach of an edge of the area: meets() finds that edge.
        touches = closest.distance2 <= sure2;
    });
    if (touches)
        return Hit;
    if (!qIsFinite(closest.distance2))
        return Unsure;
    const double distance = std::sqrt(closest.distance2);

    // The ink comes into the stroked band: a point of it lies inside one
    // piece's rectangle, where the fill is the band's unless the closed
    // pieces wind around that point too. From such a point the ink either
    // starts in the fill or crosses an edge of it: meets() is sure.
    const auto filled = [&](const QPointF &x) {
        int wound = 0;
        for (int r = 0; r < runs; ++r) {
            const int from = starts.at(r), to = runEnd(r);
            if (distance2(x, points.at(to - 1), points.at(from)) <= margin * margin)
                return false;
            wound += windingOf(points, from, to, x);
        }
        return wound == 0;
    };
    // Inside a piece's rectangle, or the square cap at either end of a
    // piece, by the margin.
    const auto inRectangle = [&](const QPointF &x) {
        const double inner = halfWidth - margin;
        for (int r = 0; r < runs; ++r) {
            const int from = starts.at(r), to = runEnd(r);
            for (int i = from; i + 1 < to; ++i) {
                const QPointF &c = points.at(i);
                const QPointF &d = points.at(i + 1);
                const double length = std::hypot(d.x() - c.x(), d.y() - c.y());
                if (!(length > 2 * margin))
                    continue;
                const QPointF u = (d - c) / length;
                const QPointF v = x - c;
                const double along = v.x() * u.x() + v.y() * u.y();
                const double across = std::abs(v.x() * -u.y() + v.y() * u.x());
                const double before = i == from ? halfWidth : 0;
                const double after = i + 2 == to ? halfWidth : 0;
                if (along > margin - before && along < length + after - margin && across < inner)
                    return true;
            }
        }
        return false;
    };
    if (distance > margin && distance <= halfWidth + reach - 2 * margin) {
        // Clear of the piece's ends, where the joins' inner edges run.
        const double along = closest.along * closest.pieceLength;
        if (along > margin && along < closest.pieceLength - margin) {
            const double depth = std::min(distance, halfWidth - margin);
            const QPointF inside = closest.trail + (closest.ink - closest.trail) * (depth / distance);
            if (depth > margin && filled(inside))
                return Hit;
        }
        if (distance < halfWidth - margin) {
            if (inRectangle(closest.ink) && filled(closest.ink))
                return Hit;
            for (const QPolygonF &line : ink) {
                for (const QPointF &x : line) {
                    if (inRectangle(x) && filled(x))
                        return Hit;
                }
            }
        }
        return Unsure;
    }

    // Apart: beyond the band and its caps, clear of the lines that close
    // the pieces, and neither shape's closed area holding the other.
    const double capReach = halfWidth * M_SQRT2 + reach + margin;
    if (distance <= halfWidth + reach + margin)
        return Unsure;
    for (int r = 0; r < runs; ++r) {
        const int from = starts.at(r), to = runEnd(r);
        const QPointF &first = points.at(from);
        const QPointF &last = points.at(to - 1);
        for (int i = from; i < to; ++i) {
            // Caps stand past the ends of a piece and of a step of no
            // length, which has no direction of its own.
            const bool capped = i == from || i + 1 == to || points.at(i) == points.at(i - 1)
                                || points.at(i) == points.at(i + 1);
            if (capped && near(ink, capReach * capReach, points.at(i)))
                return Unsure;
        }
        for (const QPolygonF &line : ink) {
            const int m = line.size();
            for (int k = 0; k < m; ++k) {
                const QPointF &a = line.at(k);
                const QPointF &b = line.at(k + 1 < m ? k + 1 : k);
                if (distance2(a, b, last, first) <= (reach + margin) * (reach + margin))
                    return Unsure;
            }
            if (!line.isEmpty() && windingOf(points, from, to, line.first()) != 0)
                return Unsure;
            if (m > 2) {
                const QPointF &a = line.last();
                const QPointF &b = line.first();
                if (distance2(a, b, last, first) <= margin * margin)
                    return Unsure;
                for (int i = from; i < to; ++i) {
                    const QPointF &c = points.at(i);
                    const QPointF &d = points.at(i + 1 < to ? i + 1 : i);
                    if (distance2(a, b, c, d) <= capReach * capReach)
                        return Unsure;
                }
            }
        }
        if (winding(ink, first) != 0)
            return Unsure;
    }
    return Miss;
}

} // namespace InkHitTest
