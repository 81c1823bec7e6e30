#pragma once

#include "core_global.h"
#include "ink/strokesegment.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>

#include <vector>

// What recognizeShape() found; the caller builds a path, polygon or ellipse
// item from it.
enum RecognizedShapeKind { RecognizedOpenPath = 0, RecognizedPolygon = 1, RecognizedEllipse = 2 };

// Turns the points of one smart-pen stroke (drawing order, scene units, y
// down) into a cleaner shape: a line, an arrow (its barb drawn first or
// last, or both barbs), a double arrow, one or two right angles, an arc, a
// triangle, a rectangle or square, a parallelogram, a quadrilateral, a tilted
// ellipse outline, a polygon left as drawn, or the stroke itself when nothing
// fits. A hand's hooks, rounded corners, bowed sides, tremor, overshoots and
// retraced closings are allowed for (see ink/strokefit.h). `kind` is set to
// a RecognizedShapeKind. The points are not modified; points with non-finite
// coordinates are ignored.
CORE_EXPORT QPainterPath recognizeShape(const QList<QPointF> &points, int &kind);

// The steps recognizeShape() is built from. They keep no state and are
// exported so that their tables can be tested on their own.
namespace ShapeRecognition {

// Segment from a to b; the coordinate differences are truncated toward zero
// before the length and slope are taken.
CORE_EXPORT StrokeSegment makeStrokeSegment(const QPointF &a, const QPointF &b);

// Angle in degrees (0 to 180) between two directions given as quadrant and
// slope; 0 when a quadrant is out of range. Symmetric in its arguments.
CORE_EXPORT float turnAngle(int quadrantA, float angleA, int quadrantB, float angleB);
CORE_EXPORT float turnAngle(const StrokeSegment &a, const StrokeSegment &b);

// The end of `from` moved along the direction and length of `along`.
CORE_EXPORT QPointF pointAtAngle(const StrokeSegment &from, const StrokeSegment &along);

// p turned about the origin by `degrees` (toward +y), then offset by half a
// unit in both axes; angles within 0.00001 of zero leave p unchanged.
CORE_EXPORT QPointF rotatePointDegrees(const QPointF &p, float degrees);

// Angle in radians between (x1, y1) and (x2, y2); 0 when either is null.
CORE_EXPORT float angleBetweenVectors(double x1, double y1, double x2, double y2);

// Joins neighbouring segments whose direction is exactly the same. Not used
// by recognizeShape(), whose pieces come from a polyline fit of the stroke
// rather than from its raw steps.
CORE_EXPORT std::vector<StrokeSegment> mergeStraightSegments(const std::vector<StrokeSegment> &segments);

// Joins segments by direction; a joined segment keeps the direction of its
// longest piece. `fine` also swallows pieces that are short against the
// stroke's total length. recognizeShape() joins its fitted pieces with the
// coarse merge.
CORE_EXPORT std::vector<StrokeSegment> mergeSegments(const std::vector<StrokeSegment> &segments, float totalLength,
                                                     bool fine);

// True when no segment turns by more than 70 degrees from its predecessor
// while being longer than 2 % of the total. recognizeShape() no longer
// judges closed strokes by it: a hand sampled at 100-200 Hz spreads a corner
// over several points, so it compares how an ellipse and a polygon fit the
// outline instead.
CORE_EXPORT bool isSmoothStroke(const std::vector<StrokeSegment> &segments, float totalLength);

// Closed 73-point outline of the ellipse filling the smallest-area box of the
// points over rotations of 0 to 89 degrees, centred on their unrotated
// bounding box. Turns the given points in place.
CORE_EXPORT QPainterPath fitEllipsePath(QList<QPointF> &points);

} // namespace ShapeRecognition
