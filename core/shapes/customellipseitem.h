#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

class QDataStream;

// A whole ellipse, or a pie cut from it by a start and a span angle,
// outlined with the item's pen and filled with its brush. On request a
// whole ellipse shows its measurements in centimetres (40 scene units per
// centimetre): a circle its radius ("r="), any other ellipse its two
// semi-axes ("a=", "b="), measured on the page. Item coordinates; the
// rectangle keeps the signs of the drag that made it. Angles in 1/16 degree,
// counter-clockwise from 3 o'clock.
class CORE_EXPORT CustomEllipseItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    // A full turn, the span of a whole ellipse.
    static constexpr int FullSpan = 5760;

    explicit CustomEllipseItem(QGraphicsItem *parent = nullptr);
    // For the host: the rectangle goes through setRect().
    CustomEllipseItem(const QRectF &rect, QGraphicsItem *parent);
    CustomEllipseItem(qreal x, qreal y, qreal w, qreal h, QGraphicsItem *parent);
    // No parent, a new id; keeps the label flag, not the brush file.
    explicit CustomEllipseItem(const CustomEllipseItem &other);
    ~CustomEllipseItem() override;

    QRectF rect() const;
    // Each setter repaints only on a change.
    void setRect(const QRectF &rect);
    int startAngle() const;
    void setStartAngle(int angle);
    int spanAngle() const;
    void setSpanAngle(int angle);
    // Repaints every time.
    void setShowPlanedSignal(bool show);
    bool isShowPlanedSignal() const;
    // Whether paint() draws a pie (span 0 or not a whole number of turns),
    // which never shows labels.
    bool isPie() const;

    // The normalised rectangle for a whole ellipse with a pen of width 0,
    // else the stroked outline's control box; cached.
    QRectF boundingRect() const override;
    // The pie or the ellipse, stroked; a selected ellipse takes its whole box.
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    friend CORE_EXPORT QDataStream &writeEllipseItem(QDataStream &stream, CustomEllipseItem *item);
    friend CORE_EXPORT QDataStream &readEllipseItem(QDataStream &stream, CustomEllipseItem *item);

private:
    void drawLabels(QPainter *painter);

    QRectF m_rect;
    int m_startAngle = 0;
    int m_spanAngle = FullSpan;
    bool m_showPlanedSignal = false;
};

// Body of the item record: id, pen, brush, brush file, z, opacity, pos,
// transform, rect, start and span angles, erase regions, effect field. The
// label flag is not stored.
CORE_EXPORT QDataStream &writeEllipseItem(QDataStream &stream, CustomEllipseItem *item);
// Reads every field first and applies nothing when one is unusable.
CORE_EXPORT QDataStream &readEllipseItem(QDataStream &stream, CustomEllipseItem *item);
