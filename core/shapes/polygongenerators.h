#pragma once

#include "core_global.h"

#include <QPolygonF>

class QPointF;

// Vertex lists of the spanned polygon kinds, rebuilt from the press point s
// and the current pointer point p (item coordinates) at every move. Pure
// functions: no state, no item.
//
// The box kinds give the same clockwise list (on screen, y down) for all
// four drag directions; an equal coordinate counts with the right or lower
// side. Non-finite input gives an empty polygon, so no NaN reaches an item.
namespace PolygonGenerators {

CORE_EXPORT QPolygonF makeRectanglePolygon(const QPointF &s, const QPointF &p);
CORE_EXPORT QPolygonF makeIsoscelesTrianglePolygon(const QPointF &s, const QPointF &p);
CORE_EXPORT QPolygonF makeParallelogramPolygon(const QPointF &s, const QPointF &p);
CORE_EXPORT QPolygonF makeRhombusPolygon(const QPointF &s, const QPointF &p);
CORE_EXPORT QPolygonF makeRightTrianglePolygon(const QPointF &s, const QPointF &p);
CORE_EXPORT QPolygonF makeStarPolygon(const QPointF &s, const QPointF &p);
CORE_EXPORT QPolygonF makeRightTrapezoidPolygon(const QPointF &s, const QPointF &p);
CORE_EXPORT QPolygonF makeIsoscelesTrapezoidPolygon(const QPointF &s, const QPointF &p);

// Regular n-gon about the middle of the drag box, radius half the larger
// side, vertex 0 at the top, clockwise on screen. Empty unless both |dx| and
// |dy| exceed 0.001. The chord factor is single precision; for an even n
// the bottom vertex is written twice with the same value.
CORE_EXPORT QPolygonF makeRegularPolygon(const QPointF &s, const QPointF &p, int n);

// The generator of a PolygonType; empty for the free kind and unknown values.
CORE_EXPORT QPolygonF makePolygon(int polygonType, const QPointF &s, const QPointF &p);

} // namespace PolygonGenerators
