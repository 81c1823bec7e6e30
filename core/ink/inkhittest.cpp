#include "ink/inkhittest.h"

#include <QPainterPath>
#include <QPolygonF>

#include <QtMath>

#include <algorithm>
#include <cmath>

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

// The winding number of the closed parts around p.
int winding(const Parts &parts, const QPointF &p)
{
    int w = 0;
    for (const QPolygonF &part : parts) {
        const int n = part.size();
        for (int i = 0; i < n; ++i) {
            const QPointF &a = part.at(i);
            const QPointF &b = part.at((i + 1) % n);
            if (a.y() <= p.y()) {
                if (b.y() > p.y() && cross(a, b, p) > 0)
                    ++w;
            } else if (b.y() <= p.y() && cross(a, b, p) < 0) {
                --w;
            }
        }
    }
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

} // namespace InkHitTest
