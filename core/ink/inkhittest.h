#pragma once

#include "core_global.h"

#include <QPolygonF>
#include <QVector>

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

enum Verdict { Miss, Hit, Unsure };

// What meets() answers for the area of an eraser trail, told from the
// geometry alone where that is sure: Unsure near the edges of that answer,
// where only the trail's outline can tell. The area is the trail's pieces
// stroked halfWidth either side with square caps and bevel joins, plus
// the pieces themselves, each closed; piece k runs through points from
// starts[k] up to starts[k + 1] (or the end). All in the stroke's units.
CORE_EXPORT Verdict meetsTrail(const QPainterPath &path, double reach, const QPolygonF &points,
                               const QVector<int> &starts, double halfWidth);

} // namespace InkHitTest
