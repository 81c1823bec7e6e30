#pragma once

#include "core_global.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QVector>

class QGraphicsItem;

// The outline of a stroked path plus the path itself; shape() of the ink and
// shape items. A width of 0 still strokes with 1e-8.
CORE_EXPORT QPainterPath shapeFromPath(const QPainterPath &path, const QPen &pen);

// The union of the rectangles as one region, made in one sweep down their
// rows: the region joining them one by one gives, rectangle for rectangle
// (widest spans per row, equal rows of spans banded), without a pass over
// the growing region per rectangle. The rectangles are reordered.
CORE_EXPORT QRegion unitedRects(QVector<QRect> &rects);

// Unit vector at a right angle to b - a; (0, 0) for a zero-length segment.
CORE_EXPORT QPointF segmentNormal(const QPointF &a, const QPointF &b);

// Signed angle in radians at pivot c from the direction of a to that of b,
// at most a right angle; positive is clockwise on the screen. 0 when a or b
// lies on the pivot or the input is not finite.
CORE_EXPORT double calc_rotate_angle(const QPointF &a, const QPointF &b, const QPointF &c);

// The pinch scale step from finger distance a to b, damped to 70 per cent;
// 1 when a is 0 or the result would not be finite.
CORE_EXPORT double calc_scale_ration(double a, double b);

// Degrees that turn the item's top edge onto the nearest axis when it is
// within 6 degrees of one; 1e-5 when no snap is due.
CORE_EXPORT double snapRotationAngle(QGraphicsItem *item);

// Shrinks a large picture to fit width x height keeping its aspect ratio:
// fast halvings first, one smooth step last.
CORE_EXPORT QImage fast_scale_image(const QImage &image, int width, int height);
