/*
 * Turns the data rows into a bar chart. setChartData does the whole layout in one pass: it
 * measures the texts, fixes the axis maximum and the two plot rectangles, then creates a child bar
 * for each row, so the chart rectangle must be set before it runs. paint reads those stored
 * results and draws only what lies behind the bars, which the scene paints afterwards as children.
 * The creation record carries the rows and not the bars, so a replay builds the bars again through
 * setChartData.
 */
#include "content/charts/customhistogramitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "content/charts/customhistogramitemelement.h"
#include "items/customitemtype.h"
#include "items/paintguard.h"
#include "platform/corelog.h"
#include "records/inkrecord.h"
#include "records/graphicseffect.h"
#include "records/itemkinds.h"

#include <QApplication>
#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QPainter>
#include <cmath>
#include <memory>

namespace {

// The replay of that record.
CustomAbstractItem *buildHistogram(QDataStream &stream, PlayerBuildContext &context)
{
    // On a bad field the unique_ptr deletes the new item, which also takes it out of its parent;
    // on success release() hands it to the caller.
    auto item = std::make_unique<CustomHistogramItem>(context.parent);
    if (!readChartCreationFields(stream, item.get()))
        return nullptr;
    return item.release();
}

// Chart heads carry no z value.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomHistogramItem, readHistogramItem, writeHistogramItem>(CustomItemTypeHistogram);
    // The shared chart fields are the whole record: bars get no ids in it, unlike the sectors of a
    // pie chart.
    kind.writeCreation = creationWriter<CustomChartItem, writeChartCreationFields>();
    kind.buildReplay = buildHistogram;
    kind.storesZ = false;
    return kind;
}());

QString numberText(double value)
{
    // Six significant digits, as the bars print their values: 1234567 gives 1.23457e+06.
    QString text;
    text.setNum(value, 'g', 6);
    return text;
}

} // namespace

CustomHistogramItem::CustomHistogramItem(QGraphicsItem *parent)
    : CustomChartItem(parent)
{
}

CustomHistogramItem::CustomHistogramItem(const CustomHistogramItem &other)
    : CustomChartItem(nullptr)
{
    // Called here and not in the base constructor, where setEnable3D and setChartData are still
    // pure virtual.
    copyChartFrom(other);
    copyChartPlacement(this, other);
}

CustomHistogramItem::~CustomHistogramItem()
{
    qCDebug(lcCore) << "Destroy CustomHistogramItem";
}

int CustomHistogramItem::type() const
{
    return CustomItemTypeHistogram;
}

void CustomHistogramItem::setEnable3D(bool enable)
{
    // Existing bars switch in place without a new layout, since a bar holds both its front and its
    // back rectangle in either mode.
    m_enable3D = enable;
    for (CustomHistogramItemElement *bar : qAsConst(m_elements))
        bar->enable3D(enable);
}

double CustomHistogramItem::axisMaximumFor(double largest)
{
    // 37 gives 47, then 40, then 50; 30 gives 40, then 50.
    const double t = std::trunc(largest + 10.0);
    return t - std::fmod(t, double(AxisDivisions)) + AxisDivisions;
}

void CustomHistogramItem::setChartData(const QList<ChartData> &data)
{
    deleteElements(m_elements);
    m_data = data;
    // The axis maximum and the plot rectangles keep their old values here, so drawAxis makes the
    // same test before it uses them.
    if (m_data.isEmpty()) {
        update();
        return;
    }

    const QFontMetrics f(QApplication::font());
    int nameWidth = 0;
    // Starting at 0 keeps negative rows from lowering the axis; the maximum is then at least 20,
    // and the division by m_max below is defined.
    double largest = 0.0;
    for (const ChartData &row : qAsConst(m_data)) {
        nameWidth = qMax(nameWidth, f.horizontalAdvance(row.name));
        if (row.value > largest)
            largest = row.value;
    }
    m_max = axisMaximumFor(largest);
    const int labelWidth = f.horizontalAdvance(numberText(m_max));

    const QRectF c = m_rect;
    const double left = c.x() + Margin + LegendSquare + nameWidth + labelWidth + 40.0;
    const double top = c.y() + Margin + 2 * f.height();
    const double width = c.x() + c.width() - left - Margin;
    const double height = c.y() + c.height() - top - Margin - 2 * f.height();
    // One more than the rows. The front is cut into 2n slots of one bar's width and the bars take
    // odd slots: three rows give eight slots, with bars in 1, 3 and 5 and two free slots after the
    // last.
    const int n = m_data.size() + 1;
    // A quarter of a bar's width, taken before the front is narrowed. With a width of 400 and
    // three rows it is 12.5, against a barDepth of about 12.1, so 3D bars stay inside the back
    // wall.
    const double depth = width / n * 0.5 * 0.25;
    m_front = QRectF(left, top + depth, width - depth, height - depth);
    m_back = QRectF(left + depth, top, width - depth, height - depth);

    const double barWidth = 0.5 * m_front.width() / n;
    const double barDepth = barWidth * 0.25;
    for (int i = 0; i < m_data.size(); ++i) {
        const ChartData &row = m_data.at(i);
        const int k = 2 * i + 1;
        auto *bar = new CustomHistogramItemElement(this);
        bar->setDescription(row.name);
        bar->enable3D(m_enable3D);
        bar->setValue(row.value);
        QColor colour;
        // setRgba keeps the row's alpha, which a QColor constructed from the QRgb would drop.
        colour.setRgba(row.colour);
        bar->setColor(colour);
        // With a maximum of 50, a value of 37 gives 0.74: the bar's top lies 26% down the plot and
        // its foot on the axis.
        const double share = row.value / m_max;
        const QRectF front(m_front.x() + k * barWidth, m_front.y() + m_front.height() * (1 - share), barWidth,
                           m_front.height() * share);
        bar->setRect(front, front.translated(barDepth, -barDepth));
        m_elements.append(bar);
    }
    update();
}

QVariant CustomHistogramItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return CustomAbstractItem::itemChange(change, value);
}

void CustomHistogramItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->fillRect(m_rect, QBrush(m_backgroundColor));
    drawDescription(painter);
    drawAxis(painter);
    paintFrame(painter);
}

void CustomHistogramItem::drawDescription(QPainter *painter)
{
    drawChartDescription(painter, m_rect, m_title, m_data, true);
}

void CustomHistogramItem::drawAxis(QPainter *painter)
{
    if (m_data.isEmpty())
        return;
    painter->save();
    painter->setPen(QPen(Qt::black, 1.0));
    const QRectF &a = m_front;
    const QRectF &b = m_back;
    const double bottom = a.y() + a.height();
    painter->drawLine(QPointF(a.x(), a.y()), QPointF(a.x(), bottom));
    painter->drawLine(QPointF(a.x(), bottom), QPointF(b.x() + b.width(), bottom));

    const double step = a.height() / AxisDivisions;
    painter->setFont(QApplication::font());
    const QFontMetrics labels(QApplication::font());
    for (int i = 1; i <= AxisDivisions; ++i) {
        // The maximum is a multiple of ten, so the labels are whole numbers: 50 gives 5, 10 and on
        // to 50.
        const QString text = numberText(i * m_max / AxisDivisions);
        painter->drawText(QPointF(a.x() - labels.horizontalAdvance(text) - Margin, bottom - i * step), text);
    }

    painter->setPen(QPen(Qt::gray, 1.0, Qt::DashLine));
    if (m_enable3D) {
        const double backBottom = b.y() + b.height();
        // Each line runs back from the axis and then along the back wall. It starts at 0 because
        // the foot of the wall is not the bottom axis; the flat grid below starts at 1, where 0
        // would repeat that axis.
        for (int i = 0; i < AxisDivisions; ++i) {
            const QPointF wall(b.x(), backBottom - i * step);
            painter->drawLine(QPointF(a.x(), bottom - i * step), wall);
            painter->drawLine(wall, QPointF(b.x() + b.width(), wall.y()));
        }
    } else {
        for (int i = 1; i < AxisDivisions; ++i)
            painter->drawLine(QPointF(a.x(), bottom - i * step), QPointF(a.x() + a.width(), bottom - i * step));
    }
    painter->restore();
}

QDataStream &writeHistogramItem(QDataStream &stream, CustomHistogramItem *item)
{
    return writeChartItem(stream, item);
}

QDataStream &readHistogramItem(QDataStream &stream, CustomHistogramItem *item)
{
    return readChartItem(stream, item);
}
