#pragma once

#include "content/charts/customchartitem.h"
#include "core_global.h"

class CustomPieChartElement;

// A pie chart on a page: background, centre dot, title, legend and frame,
// with one child sector per data row. The chart rectangle is in item
// coordinates; the sectors' pie is its middle two thirds. The chart is the
// scene event filter of its sectors exactly while it is in a scene.
class CORE_EXPORT CustomPieChartItem : public CustomChartItem
{
    Q_OBJECT

public:
    explicit CustomPieChartItem(QGraphicsItem *parent = nullptr);
    // The copy factory's copy: no parent, a new id, new sectors placed as
    // the other chart's.
    CustomPieChartItem(const CustomPieChartItem &other);
    ~CustomPieChartItem() override;

    void setEnable3D(bool enable) override;
    // Deletes every sector and makes one per row, from 12 o'clock on.
    void setChartData(const QList<ChartData> &data) override;

    QList<CustomPieChartElement *> elementList() const { return m_elements; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

protected:
    void drawDescription(QPainter *painter);
    bool sceneEventFilter(QGraphicsItem *watched, QEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void filterSectors(bool install);

    QList<CustomPieChartElement *> m_elements;
};

CORE_EXPORT QDataStream &writePieChartItem(QDataStream &stream, CustomPieChartItem *item);
CORE_EXPORT QDataStream &readPieChartItem(QDataStream &stream, CustomPieChartItem *item);
