#pragma once

#include "content/charts/customchartitem.h"
#include "core_global.h"

class CustomHistogramItemElement;

// A bar chart on a page: background, title, legend, a value axis of ten
// divisions with a dashed grid, and a frame, with one child bar per data
// row. Item coordinates throughout. The layout follows the application
// font and the chart rectangle as they are at setChartData.
class CORE_EXPORT CustomHistogramItem : public CustomChartItem
{
    Q_OBJECT

public:
    static constexpr int AxisDivisions = 10;
    static constexpr double Margin = 5.0;
    static constexpr double LegendSquare = 16.0;

    explicit CustomHistogramItem(QGraphicsItem *parent = nullptr);
    // The copy factory's copy: no parent, a new id, bars rebuilt.
    CustomHistogramItem(const CustomHistogramItem &other);
    ~CustomHistogramItem() override;

    void setEnable3D(bool enable) override;
    // Deletes every bar, computes the axis and makes one bar per row.
    void setChartData(const QList<ChartData> &data) override;

    QList<CustomHistogramItemElement *> elementList() const { return m_elements; }
    // Value at the top of the axis; the front and back plot rectangles.
    double axisMaximum() const { return m_max; }
    QRectF frontAxisRect() const { return m_front; }
    QRectF backAxisRect() const { return m_back; }

    // The axis maximum for the largest value: ten above it, rounded down to
    // a multiple of ten, plus ten. In double, so no value overflows it.
    static double axisMaximumFor(double largest);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

protected:
    void drawAxis(QPainter *painter);
    void drawDescription(QPainter *painter);
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QRectF m_front;
    QRectF m_back;
    double m_max = 0;
    QList<CustomHistogramItemElement *> m_elements;
};

CORE_EXPORT QDataStream &writeHistogramItem(QDataStream &stream, CustomHistogramItem *item);
CORE_EXPORT QDataStream &readHistogramItem(QDataStream &stream, CustomHistogramItem *item);
