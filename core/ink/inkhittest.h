#pragma once

#include "core_global.h"

class QPainterPath;
class QPointF;

// Hit tests of a stroke without its outline. A stroke is hit within reach
// (half its pen width) of its path, and inside the area its path encloses
// when closed by a straight line from its end to its start (by the winding
// rule): the area QGraphicsItem's shape of a stroked path covers. Building
// that outline costs as much as drawing the stroke, and keeping it costs
// several times the stroke's own memory; these tests walk the path, after
// a test of its bounds.
namespace InkHitTest {

// Whether point lies within reach of path or in the area path encloses;
// with square caps, also in the square reach past each end.
CORE_EXPORT bool hits(const QPainterPath &path, double reach, const QPointF &point, bool squareCaps = false);

// Whether the fill of area meets what hits() counts as the stroke.
CORE_EXPORT bool meets(const QPainterPath &path, double reach, const QPainterPath &area);

} // namespace InkHitTest
