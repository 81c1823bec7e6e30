#include "shapes/shapetypes.h"

#include <QPointF>
#include <QtMath>
#include <cmath>

double vectorAngle(const QPointF &a, const QPointF &b)
{
    const double dx = a.x() - b.x();
    // Screen y grows downwards; the angle is measured with y up.
    const double up = b.y() - a.y();
    if (!qIsFinite(dx) || !qIsFinite(up))
        return 0;
    if (dx == 0 && up == 0)
        return 0;
    if (up == 0)
        return dx > 0 ? 0 : M_PI;
    if (dx == 0)
        return up > 0 ? M_PI / 2 : 3 * M_PI / 2;
    const double t = std::atan(std::fabs(up / dx));
    double angle;
    if (dx > 0)
        angle = up > 0 ? t : 2 * M_PI - t;
    else
        angle = up > 0 ? M_PI - t : M_PI + t;
    // A vanishing angle just below the x axis must not round up to 2 pi.
    if (angle >= 2 * M_PI)
        angle = std::nextafter(2 * M_PI, 0.0);
    return angle;
}
