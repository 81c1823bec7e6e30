#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <QPainterPath>
#include <QVector>

// A stroked path: a chunk of a stroke being written, a chunk of a brush
// stroke, or the smoothed path the smart pen leaves.
class CORE_EXPORT CustomPathItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    enum PathStyle {
        PathStylePen = 0,
        // Drawn with the diagonal brush nib.
        PathStyleBrush = 1
    };

    explicit CustomPathItem(PathStyle style = PathStylePen, QGraphicsItem *parent = nullptr);
    CustomPathItem(const QPainterPath &path, PathStyle style, QGraphicsItem *parent = nullptr);
    // No parent, a new id.
    explicit CustomPathItem(const CustomPathItem &other);
    ~CustomPathItem() override;

    QPainterPath path() const;
    PathStyle style() const;
    void setPath(const QPainterPath &path);
    // Adds one piece to the path where it ends, a line or (with control) a
    // quadratic curve, without copying the path, and repaints only the
    // piece's area. Unanchored, the bounds grow in coarse steps, so the
    // scene hears of a geometry change (which repaints the whole chunk) only
    // now and then. Anchored, they follow the ink exactly and quietly: the
    // caller keeps an InkIndexAnchor over the chunk, which the scene's index
    // follows instead. True when the bounds grew.
    bool extendPath(const QPointF *control, const QPointF &end, bool anchored = false);
    // Makes the path held so far the first piece: from here on the item is
    // grown by extendPath, repaints by pieces and, its ink never reaching
    // past its bounds, clips only to leave out what was erased.
    void startPieces();

    // Extra room the bounds take when a piece grows them, in item units.
    static constexpr double GrowthStep = 64.0;
    // Room anchored bounds keep around the ink, in item units.
    static constexpr double QuietRoom = 4.0;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    friend CORE_EXPORT QDataStream &writePathItem(QDataStream &stream, CustomPathItem *item);
    friend CORE_EXPORT QDataStream &readPathItem(QDataStream &stream, CustomPathItem *item);

private:
    // How far the drawn outline can reach past the path's control points.
    double outlineMargin() const;
    // The pieces whose ink reaches exposed, as one path.
    void exposedPieces(const QRectF &exposed, QPainterPath *part) const;

    // One piece added by extendPath: its path elements [first, end) and
    // where its ink can reach (item units).
    struct Piece
    {
        QRectF bounds;
        int first;
        int end;
    };

    // Whether piece's ink can reach into exposed; reach is exposed widened
    // by the outline margin.
    bool pieceReaches(const Piece &piece, const QRectF &exposed, const QRectF &reach) const;

    QPainterPath m_path;
    // shape() for m_shapePen, valid while m_shapeValid.
    mutable QPainterPath m_shape;
    mutable QPen m_shapePen;
    mutable bool m_shapeValid = false;
    // Where the ink of a path grown by extendPath reaches (item units);
    // null for a path set whole.
    QRectF m_inkBounds;
    QVector<Piece> m_pieces;
    PathStyle m_style = PathStylePen;
};

CORE_EXPORT QDataStream &writePathItem(QDataStream &stream, CustomPathItem *item);
CORE_EXPORT QDataStream &readPathItem(QDataStream &stream, CustomPathItem *item);
