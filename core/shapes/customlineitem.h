#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"
#include "shapes/shapetypes.h"

#include <QLineF>
#include <QPolygonF>

class QDataStream;

// A straight segment drawn with the item's pen, solid or dotted, with
// optional filled arrowheads at the end or at both ends (the LineStyle).
// The page's line tool and the measuring instruments draw through it. Item
// coordinates; p1 of the line is the begin point. Has no meta-object of its
// own.
class CORE_EXPORT CustomLineItem : public CustomAbstractItem
{
public:
    // The record reader's constructor; the line starts solid.
    explicit CustomLineItem(QGraphicsItem *parent = nullptr);
    CustomLineItem(LineStyle style, QGraphicsItem *parent);
    CustomLineItem(LineStyle style, const QLineF &line, QGraphicsItem *parent);
    // No parent, a new id; the cached bounds come along.
    explicit CustomLineItem(const CustomLineItem &other);
    ~CustomLineItem() override;

    QLineF line() const;
    // Also moves the begin and end points to the line's ends.
    void setLine(const QLineF &line);
    // Stores the begin point only; the drawn line follows at the next
    // setEndPos().
    void setBeginPos(const QPointF &pos);
    QPointF beginPos() const;
    // Stores the end point and draws the line from the begin point to it.
    void setEndPos(const QPointF &pos);
    QPointF endPos() const;
    LineStyle lineStyle() const;
    // No repaint and no geometry change.
    void setLineStyle(LineStyle style);

    // The normalised line box widened by the integer pen width + 15;
    // cached until setLine() or a pen change.
    QRectF boundingRect() const override;
    // The whole cached box, stroked with the pen.
    QPainterPath shape() const override;
    // Sets the stored pen's style from the line style (dotted or solid;
    // KeepPen leaves it), so the style is saved with the pen.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // The heads last painted: tip first, then the two corners; empty before
    // a paint and for lines without that head.
    QPolygonF endArrow() const;
    QPolygonF beginArrow() const;

    friend CORE_EXPORT QDataStream &writeLineItem(QDataStream &stream, CustomLineItem *item);
    friend CORE_EXPORT QDataStream &readLineItem(QDataStream &stream, CustomLineItem *item);

protected:
    // Solid, mitred, filled equilateral heads of side pen width + 10: at the
    // end point (which 0) or at both ends (which 1). A zero-length line has
    // no direction and gets none.
    void drawArrow(const QLineF &line, const QPen &pen, QPainter *painter, int which);

private:
    LineStyle m_lineStyle = LineStyleSolid;
    QLineF m_line;
    QPointF m_beginPos;
    QPointF m_endPos;
    QPolygonF m_endArrow;
    QPolygonF m_beginArrow;
};

// Body of the item record: id, style, z, pos, line, pen, brush, opacity,
// transform, erase regions, effect field.
CORE_EXPORT QDataStream &writeLineItem(QDataStream &stream, CustomLineItem *item);
// Reads every field first and applies nothing when one is unusable.
CORE_EXPORT QDataStream &readLineItem(QDataStream &stream, CustomLineItem *item);
