#pragma once

#include "core_global.h"
#include "ink/custominkitem.h"
#include "items/pointinfo.h"

#include <QHash>
#include <QMarginsF>
#include <QPainterPath>
#include <QVector>

class InkIndexAnchor;

// One piece of a calligraphy track: the line between two successive points
// (item coordinates) and the width of its plain line in a fast picture. The
// ends are kept beside the path, which drops a line to the point it is at.
struct BrushSegment
{
    QPainterPath path;
    qreal width = 22;
    QPointF from;
    QPointF to;
};

// The calligraphy brush's stroke: a picture of a brush tip stamped along the
// track, larger where the pen moved slowly. Every point is kept with its
// time; the stroke repaints itself whole as it grows.
class CORE_EXPORT CustomChineseBrushLineItem : public CustomInkItem
{
    Q_OBJECT
public:
    // The tip picture; its colour is the ink's, whatever the pen's. Decoded
    // once per process.
    static const char *const TipResource;

    explicit CustomChineseBrushLineItem(QGraphicsItem *parent = nullptr);
    // No parent, a new id.
    explicit CustomChineseBrushLineItem(const CustomChineseBrushLineItem &other);
    ~CustomChineseBrushLineItem() override;

    // p in scene coordinates, time in milliseconds.
    void addPoint(const QPointF &p, qint64 time);
    // Stamps the point with the system's millisecond tick count.
    void addPoint(const QPointF &p);
    // A stored point taken as item coordinates (records).
    void addItemPoint(const QPointF &p, qint64 time);
    QList<_PointInfo> points() const;
    QList<BrushSegment> segments() const;
    QPainterPath track() const;
    void redraw();

    // Stamps one segment, from and to in item coordinates.
    // Stamps outside exposed (item units; null for everywhere) are left
    // out; the sizes run on the same.
    void drawPix(const QPointF &from, const QPointF &to, QPainter *painter, const QRectF &exposed = QRectF());
    // The stamp width for a segment of length d, at most the tip's width.
    static qreal stampWidth(qreal d, qreal tipWidth);
    qreal lastStampScale() const;
    qreal tipWidth() const;
    qreal tipHeight() const;

    void setPen(const QPen &pen) override;
    QPixmap fastCatchPixmap() const override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    int type() const override;

    friend CORE_EXPORT QDataStream &writeChineseBrushLineItem(QDataStream &stream, CustomChineseBrushLineItem *item);
    friend CORE_EXPORT QDataStream &readChineseBrushLineItem(QDataStream &stream, CustomChineseBrushLineItem *item);

public slots:
    // The picture of a finished stroke is made again at the next paint on a
    // View; one being written just repaints.
    void updateCacheItem();

protected:
    // The width rule for the two points; painting applies it itself.
    qreal calcLineWidth(const QPointF &a, const QPointF &b);
    QPainterPath inkPath() const override;
    qreal inkReach() const override;
    // An emptied picture is rebuilt through the page's queue.
    void eraseChanged() override;
    void drawInk(QPainter *painter, const QRectF &exposed) override;
    bool inkOverlaps() const override;
    bool picturesWait() const override;

private:
    // Adds a segment; a stored one (read from a record) grows the bounds
    // without a repaint or an index anchor, as redraw() follows.
    void appendSegment(const QPointF &prev, const QPointF &cur, bool stored = false);
    // addItemPoint() for a record's points.
    void addStoredPoint(const QPointF &p, qint64 time);
    void readTipSize();
    QRectF segmentBounds(const BrushSegment &segment) const;
    // How far a stamp can reach from its point, and so where the stamps of
    // a segment from -> to can fall (item coordinates).
    QMarginsF stampReach() const;
    QRectF stampArea(const QPointF &from, const QPointF &to) const;
    // Writing paints straight to the view, with only the new segment's area
    // repainted at each point.
    void beginWriting();
    // Brings the grid of segment cells up to date with m_segments.
    void indexSegments() const;
    // Paints the segments whose stamps can meet exposed; false when exposed
    // covers too many cells for the grid to pay.
    bool paintExposed(QPainter *painter, const QRectF &exposed);

    QPainterPath m_track;
    QList<_PointInfo> m_points;
    QList<BrushSegment> m_segments;
    qreal m_tipWidth = 22;
    qreal m_tipHeight = 16;
    qreal m_lastScale = 1.0;
    // Segment indices by grid cell of their stamp area, so that a repaint
    // of a small area visits the segments there alone, however long the
    // stroke is. Built lazily; segments only ever get appended.
    mutable QHash<quint64, QVector<int>> m_segmentCells;
    mutable QVector<int> m_largeSegments;
    mutable int m_indexedSegments = 0;
    // Covers the stroke in the scene's index while it is written.
    InkIndexAnchor *m_anchor = nullptr;
};

CORE_EXPORT QDataStream &writeChineseBrushLineItem(QDataStream &stream, CustomChineseBrushLineItem *item);
CORE_EXPORT QDataStream &readChineseBrushLineItem(QDataStream &stream, CustomChineseBrushLineItem *item);
