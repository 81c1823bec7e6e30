#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <QColor>

class QFontMetricsF;

// One bar of a bar chart, a child of the chart in the chart's coordinates:
// a front face, and in 3D a side and a top towards the back rectangle; its
// value above and its name below. It takes no input of its own.
class CORE_EXPORT CustomHistogramItemElement : public CustomAbstractItem
{
    Q_OBJECT

public:
    explicit CustomHistogramItemElement(QGraphicsItem *parent = nullptr);
    ~CustomHistogramItemElement() override;

    // back is front moved right and up by the bar's depth.
    void setRect(const QRectF &front, const QRectF &back);
    void setColor(const QColor &color);
    void setValue(double value);
    void enable3D(bool enable);
    void setDescription(const QString &description);

    QRectF frontRect() const { return m_front; }
    QRectF backRect() const { return m_back; }
    QColor color() const { return m_color; }
    double value() const { return m_value; }
    QString description() const { return m_description; }
    bool is3D() const { return m_enable3D; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

protected:
    void draw2D(QPainter *painter);
    void draw3D(QPainter *painter);

private:
    // The value as shown, and where the value and the name stand (their
    // baselines) in a font of these metrics.
    QString valueText() const;
    QPointF valueBaseline(const QFontMetricsF &metrics) const;
    QPointF nameBaseline(const QFontMetricsF &metrics) const;

private:
    QColor m_color;
    QString m_description;
    bool m_enable3D = false;
    QRectF m_front;
    QRectF m_back;
    double m_value = 0;
};
