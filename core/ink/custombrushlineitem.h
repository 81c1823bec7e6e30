#pragma once

#include "core_global.h"
#include "ink/custominkitem.h"
#include "ink/inkstrokebuilder.h"

class CustomPathItem;

// The brush pen's stroke: the writing stroke's smoothing drawn with a flat
// diagonal nib, so lines are thick or thin by direction. After a change
// its picture waits for the page's cache queue.
class CORE_EXPORT CustomBrushLineItem : public CustomInkItem
{
    Q_OBJECT
public:
    explicit CustomBrushLineItem(QGraphicsItem *parent = nullptr);
    // No parent, a new id.
    explicit CustomBrushLineItem(const CustomBrushLineItem &other);
    ~CustomBrushLineItem() override;

    // p in scene coordinates.
    void addPoint(const QPointF &p);
    void addPoint4Path(const QPointF &p);
    // A stored point taken as item coordinates (records).
    void addItemPoint(const QPointF &p);
    QList<QPointF> points() const;
    int pointCount() const;
    QPainterPath path() const;
    void redraw();

    // Chunk limit shared by every brush stroke: max(100, 400 / pen width),
    // set by setPen; 0 before the first.
    static double chunkLimit();

    QList<CustomPathItem *> chunks() const;

    void setPen(const QPen &pen) override;
    void setBrush(const QBrush &brush) override;
    QPixmap fastCatchPixmap() const override;

    int type() const override;

    friend CORE_EXPORT QDataStream &writeBrushLineItem(QDataStream &stream, CustomBrushLineItem *item);
    friend CORE_EXPORT QDataStream &readBrushLineItem(QDataStream &stream, CustomBrushLineItem *item);

public slots:
    // The picture is made again at the next paint on a View.
    void updateCacheItem();

protected:
    QPainterPath inkPath() const override;
    QRectF inkControlRect() const override;
    // An emptied picture is rebuilt through the page's queue.
    void eraseChanged() override;
    void drawInk(QPainter *painter, const QRectF &exposed) override;
    bool inkOverlaps() const override;
    bool isBeingWritten() const override;
    bool picturesWait() const override;

private:
    InkStrokeBuilder m_stroke;

    static double s_chunkLimit;
};

CORE_EXPORT QDataStream &writeBrushLineItem(QDataStream &stream, CustomBrushLineItem *item);
CORE_EXPORT QDataStream &readBrushLineItem(QDataStream &stream, CustomBrushLineItem *item);
