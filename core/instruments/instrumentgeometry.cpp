#include "instruments/instrumentgeometry.h"

#include <QLineF>
#include <cmath>
#include <limits>

namespace InstrumentGeometry {

bool rotationStep(const QPointF &p, const QPointF &c, const QPointF &o, double &radians)
{
    const double cd = QLineF(o, c).length();
    const double pd = QLineF(o, p).length();
    // A point on the pivot has no direction: the law of cosines would divide
    // 0 by 0 and put NaN into the transform.
    if (!std::isfinite(cd) || !std::isfinite(pd) || cd < 1e-6 || pd < 1e-6)
        return false;
    const float co = float(cd);
    const float po = float(pd);
    const float cp = float(QLineF(p, c).length());
    const float cosValue = (co * co + po * po - cp * cp) / (2 * co * po);
    if (!std::isfinite(cosValue) || std::fabs(cosValue) > 1)
        return false;
    // The sign from the cross product: clockwise on screen (y down) is
    // positive. The quadrant rules of calc_rotate_angle give the wrong sign
    // for some steps that cross a quarter boundary, which made a full turn
    // of the compasses come out some tens of degrees short.
    const double cross = (p.x() - o.x()) * (c.y() - o.y()) - (p.y() - o.y()) * (c.x() - o.x());
    const double magnitude = double(std::acos(std::fabs(cosValue)));
    radians = cross < 0 ? -magnitude : magnitude;
    return std::isfinite(radians);
}

bool hitsHandle(const QPointF &pos, const QPointF &iconTopLeft)
{
    const QPointF centre = iconTopLeft + QPointF(HandleSize / 2, HandleSize / 2);
    return QLineF(pos, centre).length() <= HandleRadius;
}

int truncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(t);
}

} // namespace InstrumentGeometry
