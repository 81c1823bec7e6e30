#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <QColor>

class CustomPieChartItem;
class QFontMetricsF;

// One sector of a pie chart, a child of the chart in the chart's
// coordinates. Its position is its displacement out of the pie: a mouse or
// one-finger drag moves it at most 50 px from the chart's centre, a release
// within 15 px puts it back, and each drag that moved is one undo step.
// Nothing moves while the chart is locked.
class CORE_EXPORT CustomPieChartElement : public CustomAbstractItem
{
    Q_OBJECT

public:
    explicit CustomPieChartElement(QGraphicsItem *parent = nullptr);
    ~CustomPieChartElement() override;

    // rect: the pie's ellipse in the chart's coordinates; angles in degrees
    // counter-clockwise from 3 o'clock.
    void setPie(const QRectF &rect, double startAngle, double spanAngle);
    // The side of a 3D sector is the colour less 80 per channel.
    void setColor(const QColor &color);
    void enable3D(bool enable);
    void setDescription(const QString &description);

    QColor color() const { return m_color; }
    QColor darkColor() const { return m_darkColor; }
    double startAngle() const { return m_startAngle; }
    double spanAngle() const { return m_spanAngle; }
    QRectF pieRect() const { return m_pieRect; }
    QString description() const { return m_description; }
    bool is3D() const { return m_enable3D; }
    // Centre of the pie rectangle, in the sector's coordinates.
    QPointF centerPos() const;
    // "25%": the share of the full circle, six significant digits.
    QString label() const;

    // The item installed as this sector's scene event filter, or null.
    // QObject's filter stays callable beside it.
    using CustomAbstractItem::eventFilter;
    QGraphicsItem *eventFilter() const { return m_filterItem; }
    void installSceneEventFilter(QGraphicsItem *filterItem);
    void removeSceneEventFilter(QGraphicsItem *filterItem);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    // One touch point drags like the mouse; other counts do nothing.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

protected:
    void draw2D(QPainter *painter);
    void draw3D(QPainter *painter);

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // The ellipse drawn: the pie rectangle, or flattened in 3D.
    QRectF drawnEllipse() const;
    // Where the label stands (its baseline) in a font of these metrics.
    QPointF labelBaseline(const QFontMetricsF &metrics) const;
    bool chartLocked() const;
    void dragStep(const QPointF &scenePos, const QPointF &lastScenePos);
    void dragEnd();

    QColor m_color;
    QColor m_darkColor;
    double m_startAngle = 0;
    double m_spanAngle = 0;
    QRectF m_pieRect;
    QString m_description;
    bool m_enable3D = false;
    QGraphicsItem *m_filterItem = nullptr;
};
