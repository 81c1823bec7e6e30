#pragma once

#include "content/charts/chartdata.h"
#include "core_global.h"
#include "items/customabstractitem.h"

// What a pie chart and a bar chart share: the chart rectangle (item
// coordinates, also the bounds), title, background colour, 3D flag and the
// data rows, with the setters the page's insertion and the record readers
// call in this order: setEnable3D, setTitle, setRect, setBackgroundColor,
// setPos, setChartData. Charts are not erasable.
class CORE_EXPORT CustomChartItem : public CustomAbstractItem
{
    Q_OBJECT

public:
    explicit CustomChartItem(QGraphicsItem *parent = nullptr);

    // Stored only: the children are rebuilt at the next setChartData.
    void setRect(const QRectF &rect);
    void setTitle(const QString &title);
    void setBackgroundColor(const QColor &color);
    virtual void setEnable3D(bool enable) = 0;
    // Deletes every child element and makes one per row.
    virtual void setChartData(const QList<ChartData> &data) = 0;

    QString title() const { return m_title; }
    QColor backgroundColor() const { return m_backgroundColor; }
    bool enable3D() const { return m_enable3D; }
    QList<ChartData> charDataList() const { return m_data; }

    void erase(const QList<QPointF> &, double) override {}
    void erase(const QRegion &) override {}
    void restorErase(const QList<QPointF> &, double) override {}

    QRectF boundingRect() const override;

protected:
    // The copy constructors' shared part: 3D flag, title, rectangle,
    // background and data, then lock and link.
    void copyChartFrom(const CustomChartItem &other);
    // The outline of the chart rectangle with a cosmetic black pen.
    void paintFrame(QPainter *painter);
    // Takes each child out of the chart and deletes it.
    template<class Element>
    static void deleteElements(QList<Element *> &elements)
    {
        for (Element *element : qAsConst(elements)) {
            element->setParentItem(nullptr);
            delete element;
        }
        elements.clear();
    }

    QList<ChartData> m_data;
    bool m_enable3D = false;
    QColor m_backgroundColor;
    QString m_title;
    QRectF m_rect;
};

// Fields 1 to 10 of a chart's record, then nothing: the bar chart's whole
// body and the start of the pie chart's.
CORE_EXPORT QDataStream &writeChartItem(QDataStream &stream, CustomChartItem *item);
// Reads and applies fields 1 to 10; the chart is untouched when they fail.
CORE_EXPORT QDataStream &readChartItem(QDataStream &stream, CustomChartItem *item);

// The chart's fields in its creation record, after the recorder's head of
// type, id and position (no z value): 3D flag, title, rectangle,
// background colour, the row count and the rows.
CORE_EXPORT void writeChartCreationFields(QDataStream &stream, CustomChartItem *item);
// The replay of those fields: reads them all, then gives chart the 3D flag,
// title, rectangle, background colour and rows in the readers' order (the
// player sets the position afterwards). False, with chart untouched, when
// a field is bad: a rectangle that is not finite, a row count the bytes
// cannot hold, a value that is not finite.
CORE_EXPORT bool readChartCreationFields(QDataStream &stream, CustomChartItem *chart);
