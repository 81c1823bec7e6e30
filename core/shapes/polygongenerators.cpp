/*
 * Turns the two corner points of a drag into the vertices of a polygon, in coordinates with y
 * pointing down. makePolygon picks the generator by type; most generators place their vertices at
 * fractions of the drag box through Span, while the star uses a table and the regular polygons a
 * circle. Input that cannot give a figure yields an empty polygon, and the first vertex is not
 * repeated at the end.
 */
#include "shapes/polygongenerators.h"

#include "shapes/shapetypes.h"

#include <QPointF>
#include <QtMath>
#include <cmath>

namespace PolygonGenerators {

namespace {

// One axis of the drag box. Fractions of the extent are measured from the
// start side, so the figure does not depend on the drag direction; the two
// box edges are the points themselves.
struct Span
{
    Span(double start, double current)
        : s(start)
        , p(current)
        , extent(std::fabs(current - start))
        , forward(current >= start)
    {
    }

    // The edges return the given coordinates themselves, free of rounding.
    double low() const { return forward ? s : p; }
    double high() const { return forward ? p : s; }
    // Lies a quarter of the extent above the low edge in both directions: a drag from 0 to 100
    // gives 0 + 25, one from 100 to 0 gives 100 - 75, both 25. threeQuarters() mirrors this and
    // gives 75.
    double quarter() const { return forward ? s + extent * 0.25 : s - extent * 3 * 0.25; }
    double half() const { return forward ? s + extent * 0.5 : s - extent * 0.5; }
    double threeQuarters() const { return forward ? s + extent * 3 * 0.25 : s - extent * 0.25; }

    double s;
    double p;
    double extent;
    bool forward;
};

// One NaN or infinite coordinate is enough to reject the pair, before it can spread into the
// vertices.
bool finite(const QPointF &s, const QPointF &p)
{
    return qIsFinite(s.x()) && qIsFinite(s.y()) && qIsFinite(p.x()) && qIsFinite(p.y());
}

} // namespace

QPolygonF makeRectanglePolygon(const QPointF &s, const QPointF &p)
{
    if (!finite(s, p))
        return QPolygonF();
    const Span x(s.x(), p.x());
    const Span y(s.y(), p.y());
    return QPolygonF({{x.low(), y.low()}, {x.high(), y.low()}, {x.high(), y.high()}, {x.low(), y.high()}});
}

// The apex stays at the top even when the drag goes upwards, because low and high ignore
// direction.
QPolygonF makeIsoscelesTrianglePolygon(const QPointF &s, const QPointF &p)
{
    if (!finite(s, p))
        return QPolygonF();
    const Span x(s.x(), p.x());
    const Span y(s.y(), p.y());
    return QPolygonF({{x.half(), y.low()}, {x.high(), y.high()}, {x.low(), y.high()}});
}

// Both horizontal edges are three quarters of the box wide: for a width of 100 the top runs from
// 25 to 100 and the bottom from 0 to 75.
QPolygonF makeParallelogramPolygon(const QPointF &s, const QPointF &p)
{
    if (!finite(s, p))
        return QPolygonF();
    const Span x(s.x(), p.x());
    const Span y(s.y(), p.y());
    return QPolygonF({{x.quarter(), y.low()}, {x.high(), y.low()}, {x.threeQuarters(), y.high()}, {x.low(), y.high()}});
}

QPolygonF makeRhombusPolygon(const QPointF &s, const QPointF &p)
{
    if (!finite(s, p))
        return QPolygonF();
    const Span x(s.x(), p.x());
    const Span y(s.y(), p.y());
    return QPolygonF({{x.half(), y.low()}, {x.high(), y.half()}, {x.half(), y.high()}, {x.low(), y.half()}});
}

// The right angle sits at the bottom left for every drag direction.
QPolygonF makeRightTrianglePolygon(const QPointF &s, const QPointF &p)
{
    if (!finite(s, p))
        return QPolygonF();
    const Span x(s.x(), p.x());
    const Span y(s.y(), p.y());
    return QPolygonF({{x.low(), y.low()}, {x.high(), y.high()}, {x.low(), y.high()}});
}

QPolygonF makeStarPolygon(const QPointF &s, const QPointF &p)
{
    if (!finite(s, p))
        return QPolygonF();
    // Outer points and inner corners alternating, from the left arm.
    static const double table[10][2] = {{0, 0.38},   {0.38, 0.38}, {0.5, 0},    {0.62, 0.38}, {1, 0.38},
                                        {0.7, 0.62}, {0.82, 1},    {0.5, 0.75}, {0.18, 1},    {0.3, 0.62}};
    // The table holds fractions of the box measured from its top left corner, so the star
    // stretches with it: in a box 100 wide and 200 high the left arm is at (0, 76) and the top tip
    // at (50, 0).
    const double left = qMin(s.x(), p.x());
    const double top = qMin(s.y(), p.y());
    const double w = std::fabs(p.x() - s.x());
    const double h = std::fabs(p.y() - s.y());
    QPolygonF star(10);
    for (int i = 0; i < 10; ++i)
        star[i] = QPointF(left + table[i][0] * w, top + table[i][1] * h);
    return star;
}

// The left side is vertical and the top edge is half as wide as the bottom: 0 to 50 above 0 to
// 100.
QPolygonF makeRightTrapezoidPolygon(const QPointF &s, const QPointF &p)
{
    if (!finite(s, p))
        return QPolygonF();
    const Span x(s.x(), p.x());
    const Span y(s.y(), p.y());
    return QPolygonF({{x.low(), y.low()}, {x.half(), y.low()}, {x.high(), y.high()}, {x.low(), y.high()}});
}

QPolygonF makeIsoscelesTrapezoidPolygon(const QPointF &s, const QPointF &p)
{
    if (!finite(s, p))
        return QPolygonF();
    const Span x(s.x(), p.x());
    const Span y(s.y(), p.y());
    return QPolygonF({{x.quarter(), y.low()}, {x.threeQuarters(), y.low()}, {x.high(), y.high()}, {x.low(), y.high()}});
}

// The figure keeps equal sides whatever the shape of the box, so it can reach beyond it. A drag
// from (0, 0) to (100, 40) gives radius 50 round (50, 20), with the top vertex at y -30. A drag of
// 0.001 or less along either axis gives nothing.
QPolygonF makeRegularPolygon(const QPointF &s, const QPointF &p, int n)
{
    const double dx = p.x() - s.x();
    const double dy = p.y() - s.y();
    if (n < 3 || !finite(s, p) || !(std::fabs(dx) > 0.001 && std::fabs(dy) > 0.001))
        return QPolygonF();
    const double r = qMax(std::fabs(dx), std::fabs(dy)) * 0.5;
    const QPointF centre((s.x() + p.x()) * 0.5, (s.y() + p.y()) * 0.5);
    const double step = 6.283185307179586 / n;
    QPolygonF polygon(n);
    const QPointF top(centre.x(), centre.y() - r);
    polygon[0] = top;
    // Each pass places vertex k and its mirror image n - k as offsets from the top vertex; for n =
    // 5 the passes fill 1 and 4, then 2 and 3. With even n the last pass writes the bottom vertex
    // twice, at practically the same point.
    for (int k = 1; k <= n / 2; ++k) {
        // The chord factor is single precision on purpose: the figures match
        // those drawn before, to the last digit shown.
        const float squared = float(2 * (1 - std::cos(k * step)));
        const float q = std::sqrt(squared);
        const double chord = r * double(q);
        // This is the angle between the chord and the vertical. For a hexagon and k = 1 the chord
        // equals r and the angle is 60 degrees, so the offset is about (0.866 r, 0.5 r).
        const double halfAngle = std::fabs(M_PI - k * step) * 0.5;
        polygon[k] = top + QPointF(chord * std::sin(halfAngle), chord * std::cos(halfAngle));
        polygon[n - k] = top + QPointF(-chord * std::sin(halfAngle), chord * std::cos(halfAngle));
    }
    return polygon;
}

// Takes a plain int, so a number outside the listed types is accepted and gives an empty polygon.
QPolygonF makePolygon(int polygonType, const QPointF &s, const QPointF &p)
{
    switch (polygonType) {
    case PolygonTypeRectangle:
        return makeRectanglePolygon(s, p);
    case PolygonTypeIsoscelesTriangle:
        return makeIsoscelesTrianglePolygon(s, p);
    case PolygonTypeParallelogram:
        return makeParallelogramPolygon(s, p);
    case PolygonTypeRhombus:
        return makeRhombusPolygon(s, p);
    case PolygonTypeRightTriangle:
        return makeRightTrianglePolygon(s, p);
    case PolygonTypeStar:
        return makeStarPolygon(s, p);
    case PolygonTypeRightTrapezoid:
        return makeRightTrapezoidPolygon(s, p);
    case PolygonTypeIsoscelesTrapezoid:
        return makeIsoscelesTrapezoidPolygon(s, p);
    case PolygonTypePentagon:
        return makeRegularPolygon(s, p, 5);
    case PolygonTypeHexagon:
        return makeRegularPolygon(s, p, 6);
    default:
        return QPolygonF();
    }
}

} // namespace PolygonGenerators
