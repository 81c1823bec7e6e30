#pragma once

#include "core_global.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QVector>

class QImage;
class QPainter;
class QPainterPath;
class QPen;
class QRectF;
class QRegion;
class QTransform;

// The ink of a round pen (round caps and joins, one solid colour) along a
// path, in device pixels: each pixel is inked by the share of its area the
// pen covers, as QPainter's antialiased stroke inks it. QPainter strokes a
// path through a general outline builder and rasterizer that cost some
// hundred thousand instructions for a handwritten word; this costs a few
// times less, which is what lets a page of thousands of strokes open and
// paint at once.
//
// The outline is the path flattened to within a quarter of a pixel, offset
// by half the pen width on both sides, with round caps and with round
// outer joins; its area is accumulated row by row as signed coverage (each
// edge adds the area to its right) and clamped to one, so overlapping parts
// of the stroke ink a pixel once. Work and buffers are per thread.
class CORE_EXPORT InkRaster
{
public:
    // Whether pen is one this draws: solid line, round cap and join, a solid
    // colour and a width above zero (not cosmetic).
    static bool handles(const QPen &pen);

    // Strokes path (in the painter's current coordinates) with pen through
    // painter, keeping its clip, opacity and transform. False, with nothing
    // drawn, when the pen or the painter is one this does not handle (a pen
    // handles() refuses, a transform that is not a rotation, mirror, uniform
    // scale and shift, a paint engine that is not the raster one, or another
    // composition than source over); the caller then strokes with QPainter.
    // A clip rectangle in the same coordinates is kept too; with one, a
    // turned transform is refused.
    static bool stroke(QPainter *painter, const QPainterPath &path, const QPen &pen, const QRectF &clip = QRectF());

    // How a row's coverage is laid on the image: visiting only the groups of
    // cells the outline's edges cross (runs between them at one coverage),
    // or every cell between the row's outermost edges one by one, or (by
    // pen width) the first for wide pens and the second for thin ones, whose
    // rows have few cells no edge crosses. All lay the same pixels.
    enum class Composite { ByPenWidth, Spans, EveryCell };

    // Inks image (premultiplied ARGB32 or RGB32) with the stroke of path,
    // already in the image's pixel coordinates, for a pen width in pixels,
    // within clip (pixels; null for the whole image), at the given opacity.
    // False when the image format is another one.
    static bool stroke(QImage &image, const QPainterPath &path, const QTransform &toImage, qreal width,
                       const QColor &color, const QRect &clip = QRect(), qreal opacity = 1.0,
                       Composite composite = Composite::ByPenWidth);

    // The pixels path's stroke can touch, for a pen width in pixels.
    static QRect reach(const QPainterPath &path, const QTransform &toDevice, qreal width);
};
