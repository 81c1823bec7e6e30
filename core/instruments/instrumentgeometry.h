#pragma once

#include "core_global.h"

#include <QPointF>

// Pure maths every measuring instrument shares. Points are in one coordinate
// space (scene or item) as the caller says; angles in radians.
namespace InstrumentGeometry {

// Scene pixels per centimetre (a millimetre tick every 4 px) and per inch
// (a tenth-inch tick every 10 px).
constexpr double PixelsPerCm = 40;
constexpr double PixelsPerInch = 100;
// A press hits a handle within this distance of the icon's centre.
constexpr double HandleRadius = 10;
// Handle icons are drawn 20 x 20 from their top-left corner.
constexpr double HandleSize = 20;

// The turn about pivot o that brings previous point p to current point c,
// positive clockwise on the screen (y down), at most a right angle: the
// magnitude is acos(|cos|) of the law of cosines in single precision. False
// when the step cannot be computed: p or c on the pivot (closer than 1e-6),
// or a law-of-cosines value whose magnitude exceeds 1 in single precision.
// The caller then turns nothing and keeps p.
CORE_EXPORT bool rotationStep(const QPointF &p, const QPointF &c, const QPointF &o, double &radians);

// Whether a press at pos hits the handle icon drawn with its top-left corner
// at iconTopLeft.
CORE_EXPORT bool hitsHandle(const QPointF &pos, const QPointF &iconTopLeft);

// A real number as an int, cut toward zero and held inside the int range;
// 0 for NaN. Painting goes through it so that no value from a record or a
// drag reaches an int conversion unchecked.
CORE_EXPORT int truncatedInt(double value);

} // namespace InstrumentGeometry
