#pragma once

#include "core_global.h"
#include "ink/custompathitem.h"

#include <QList>
#include <QPainterPath>
#include <QVector>
#include <QPointF>
#include <QRegion>
#include <QPixmap>
#include <QStack>

#include <functional>

class CustomAbstractItem;
class QGraphicsItem;
class InkChunkGroup;
class InkIndexAnchor;
class QPainter;
class QRegion;

// The smoothed stroke shared by writing and brush strokes: the point filter,
// the midpoint smoothing through quadratic pieces and the chunks that carry
// the visible ink while the stroke grows.
//
// A page holds thousands of finished strokes, so a finished stroke keeps
// its points alone, in one block of exactly their size: its smoothed path
// follows from them and is made again whenever it is asked for (a picture,
// a hit test, an erase), which costs a fraction of drawing it. The path is
// kept only while the stroke is written, and for a stroke whose points were
// mapped from the scene through a transform other than the identity (its
// points alone would not give its path back).
class CORE_EXPORT InkStrokeBuilder
{
public:
    // Points closer than this in both axes to the last stored one are dropped.
    static constexpr double FilterDistance = 5.0;
    // A chunk of pieces narrower than the pen closes at this many times
    // the chunk limit.
    static constexpr double MaxChunkFactor = 4.0;

    // The filter: appends stored (as the record keeps it) unless it is
    // dropped; true when it was kept.
    bool accept(const QPointF &stored);
    // After accept() with two or more points: extends the whole-stroke path
    // from prev to cur (item coordinates); with owner set, also the chunks,
    // made under owner (in groups) in the given style with its pen, opening a
    // new one when the current one is longer than chunkLimit.
    void extend(const QPointF &prev, const QPointF &cur, CustomAbstractItem *owner, CustomPathItem::PathStyle style,
                double chunkLimit);
    // addPoint of the strokes: p in scene coordinates, mapped into owner.
    // Chunks are made only when withChunks is set.
    void addScenePoint(const QPointF &p, CustomAbstractItem *owner, bool withChunks, CustomPathItem::PathStyle style,
                       double chunkLimit);
    // A stored point taken as item coordinates, with chunks.
    void addItemPoint(const QPointF &p, CustomAbstractItem *owner, CustomPathItem::PathStyle style, double chunkLimit);
    // A stored point taken as item coordinates; a stroke read from a record
    // is never shown while it grows, so no path is made yet.
    void addStoredPoint(const QPointF &p);
    // Room for n more points (a record's count; the filter only drops).
    void reservePoints(int n);
    // Deletes the chunks and their groups; the stroke is finished: its path
    // goes when its points make it again, and they are squeezed to size.
    void deleteChunks();
    // The other stroke's points and path (the copy constructors).
    void copyStroke(const InkStrokeBuilder &other);

    // The whole-stroke path in item coordinates: the one kept, or made
    // from the points.
    QPainterPath path() const;
    // The rectangle of the path's control points (QPainterPath's
    // controlPointRect()), from the points without making the path.
    QRectF controlRect() const;

    // The path the smoothing makes of n points (item coordinates).
    static QPainterPath smoothPath(const QPointF *points, int n);
    // Its controlPointRect(), without making it.
    static QRectF smoothControlRect(const QPointF *points, int n);

    // Length of one stroke piece, a line or (with control) a quadratic
    // curve, in the units of its points; a fixed cost for any size.
    static double pieceLength(const QPointF &start, const QPointF *control, const QPointF &end);

    // As the record keeps them: scene coordinates for a stroke written on
    // a page, item coordinates for one read from a record.
    QVector<QPointF> points;
    // Every chunk in order; each is a child of one of the groups, the
    // groups children of the owner.
    QList<CustomPathItem *> chunks;
    QList<InkChunkGroup *> groups;
    CustomPathItem *currentChunk = nullptr;
    // Covers the chunks in the scene's index while there are any; a child
    // of the owner.
    InkIndexAnchor *anchor = nullptr;
    QPointF strokeEnd;
    QPointF lastMidpoint;

private:
    // Makes the kept path from the points before the last, where a stroke
    // whose path went grows again.
    void keepPath();

    // The whole-stroke path, while m_pathKept.
    QPainterPath m_path;
    bool m_pathKept = false;
    // Whether smoothPath(points) is the path: false once a scene point
    // was mapped into the item other than as itself.
    bool m_pointsMakePath = true;
    double m_chunkLength = 0;
    // One piece from start to end, a quadratic one through control when set.
    void addPiece(CustomAbstractItem *owner, CustomPathItem::PathStyle style, double chunkLimit, const QPointF &start,
                  const QPointF *control, const QPointF &end);
    void openChunk(const QPainterPath &seg, double length, CustomAbstractItem *owner, CustomPathItem::PathStyle style);
};

// Painting and bounds shared by the ink items.
namespace InkPaint {

// Deletes item (null does nothing), out of its scene first.
CORE_EXPORT void dropItem(QGraphicsItem *item);

// Where the path stroked with the pen can reach: its control points (which
// hold the path) widened by the farthest the pen reaches from the path,
// half its width (more at square caps and mitre joins). Cheap, and never
// smaller than the outline QPainter strokes.
CORE_EXPORT QRectF bounds(const QPainterPath &path, const QPen &pen);
// The same from the rectangle of the path's control points.
CORE_EXPORT QRectF bounds(const QRectF &held, const QPen &pen);
// The paint clip: the bounds in Qt 4 rounding minus the erased area.
CORE_EXPORT QRegion clip(const QRectF &bounds, const QStack<QRegion> &erased);
// The brush nib: the path with a one-unit pen, then for i = 1 .. n / 2 (n the
// pen width truncated) once more shifted by (0.5 i, 0.5 i) and once by
// (-0.5 i, -0.5 i); the first copy with first, the others with others.
CORE_EXPORT void drawNib(QPainter *painter, const QPainterPath &path, const QPen &pen, const QBrush &first,
                         const QBrush &others);

// The fast picture of an ink item: a transparent pixmap of the bounds'
// size, clipped like paint() and moved to the bounds' corner, on which draw
// paints the item's own coordinates shifted by minus the bounds' top-left.
// No antialiasing. Null when the picture would be empty or too large.
CORE_EXPORT QPixmap fastPicture(const QRectF &bounds, const QStack<QRegion> &erased,
                                const std::function<void(QPainter *)> &draw);

// The area a paint call is asked to repaint, in the painter's current
// (item) coordinates: the painter's clip when it has one (a cache picture
// being refreshed), else the paint event's region of the device (a view
// repainting part of itself). Null when nothing limits the paint.
CORE_EXPORT QRectF exposedArea(QPainter *painter);

} // namespace InkPaint
