#include "content/charts/custompiechartitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "content/charts/custompiechartelement.h"
#include "items/customitemtype.h"
#include "items/paintguard.h"
#include "platform/corelog.h"
#include "records/inkrecord.h"
#include "records/graphicseffect.h"
#include "records/itemrecord.h"
#include "records/recordreader.h"
#include "records/itemkinds.h"

#include <QApplication>
#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <memory>

namespace {

// The creation record: the chart's fields, then one id per sector with no
// count of its own.
void createCustomPieChartItem(QDataStream &stream, CustomPieChartItem *item)
{
    writeChartCreationFields(stream, item);
    for (CustomPieChartElement *sector : item->elementList())
        stream << sector->id();
}

// The replay of that record: the chart, then one id per sector, each given
// to its sector and entered with the replayed items, so that later records
// about a sector reach it.
CustomAbstractItem *buildPieChart(QDataStream &stream, PlayerBuildContext &context)
{
    auto item = std::make_unique<CustomPieChartItem>(context.parent);
    if (!readChartCreationFields(stream, item.get()))
        return nullptr;
    const QList<CustomPieChartElement *> sectors = item->elementList();
    QList<QUuid> ids;
    for (int i = 0; i < sectors.size(); ++i) {
        QUuid id;
        if (!RecordReader::readQtValue(stream, id))
            return nullptr;
        ids << id;
    }
    for (int i = 0; i < sectors.size(); ++i) {
        sectors.at(i)->setId(ids.at(i));
        if (context.items)
            context.items->insert(ids.at(i), sectors.at(i));
    }
    return item.release();
}

// Chart heads carry no z value.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomPieChartItem, readPieChartItem, writePieChartItem>(CustomItemTypePieChart);
    kind.writeCreation = creationWriter<CustomPieChartItem, createCustomPieChartItem>();
    kind.buildReplay = buildPieChart;
    kind.storesZ = false;
    return kind;
}());

// Whether a sector starting at angle (degrees) goes below the one before it.
// Computed in double: the angle of a bad row may not fit an int.
bool startsInRightHalf(double angle)
{
    const double a = std::fmod(std::trunc(angle), 360.0);
    return (a >= 0 && a < 90) || (a >= 270 && a < 360);
}

// Where the title and the legend go (item coordinates), in a font of these
// metrics: as drawChartDescription places them.
QList<QRectF> chartTextRects(const QFontMetricsF &metrics, const QRectF &chart, const QString &title,
                             const QList<ChartData> &rows)
{
    QList<QRectF> rects;
    const double textHeight = metrics.ascent() + metrics.descent();
    if (!title.isEmpty()) {
        const double width = metrics.horizontalAdvance(title);
        rects << QRectF((chart.width() - width) * 0.5, metrics.height() + 5.0 - metrics.ascent(), width, textHeight);
    }
    for (int i = 0; i < rows.size(); ++i) {
        const double y = i * 16 + (i + 1) * 5;
        rects << QRectF(5.0, y, 16, 16)
              << QRectF(31.0, y + metrics.height() - metrics.ascent(), metrics.horizontalAdvance(rows.at(i).name),
                        textHeight);
    }
    return rects;
}

// The pie drawn over the legend hides the names it covers (the sectors are
// drawn after the chart): a pie that would reach a text of the title or the
// legend shrinks about its centre until it keeps clear of them all.
QRectF pieClearOfTexts(const QRectF &pie, const QList<QRectF> &texts)
{
    const QPointF c = pie.center();
    const double a = pie.width() / 2;
    const double b = pie.height() / 2;
    if (!(a > 0) || !(b > 0))
        return pie;
    double scale = 1.0;
    for (const QRectF &r : texts) {
        // The text's point nearest the centre, as a share of the way to the
        // pie's rim in that direction.
        const double x = qBound(r.left() - 2, c.x(), r.right() + 2);
        const double y = qBound(r.top() - 2, c.y(), r.bottom() + 2);
        scale = qMin(scale, std::hypot((x - c.x()) / a, (y - c.y()) / b));
    }
    if (scale >= 1.0)
        return pie;
    // A pie hidden by its own legend helps nobody: it keeps a quarter of
    // its size at least.
    scale = qMax(scale, 0.25);
    const QSizeF size(std::trunc(pie.width() * scale), std::trunc(pie.height() * scale));
    return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
}

} // namespace

CustomPieChartItem::CustomPieChartItem(QGraphicsItem *parent)
    : CustomChartItem(parent)
{
}

CustomPieChartItem::CustomPieChartItem(const CustomPieChartItem &other)
    : CustomChartItem(nullptr)
{
    copyChartFrom(other);
    for (int i = 0; i < m_elements.size() && i < other.m_elements.size(); ++i)
        m_elements[i]->setPos(other.m_elements[i]->pos());
    copyChartPlacement(this, other);
}

CustomPieChartItem::~CustomPieChartItem()
{
    qCDebug(lcCore) << "Destroy CustomPieChartItem";
}

int CustomPieChartItem::type() const
{
    return CustomItemTypePieChart;
}

void CustomPieChartItem::setEnable3D(bool enable)
{
    m_enable3D = enable;
    for (CustomPieChartElement *sector : qAsConst(m_elements))
        sector->enable3D(enable);
}

void CustomPieChartItem::setChartData(const QList<ChartData> &data)
{
    deleteElements(m_elements);
    m_data = data;
    if (m_data.isEmpty()) {
        update();
        return;
    }

    const QRectF c = m_rect;
    const QRectF pie = pieClearOfTexts(QRectF(c.x() + c.width() / 6, c.y() + c.height() / 6,
                                              std::trunc(c.width() * 2 / 3), std::trunc(c.height() * 2 / 3)),
                                       chartTextRects(QFontMetricsF(QApplication::font()), c, m_title, m_data));
    double start = 90.0;
    for (const ChartData &row : qAsConst(m_data)) {
        const double span = row.value / 100.0 * 360.0;
        auto *sector = new CustomPieChartElement(this);
        sector->enable3D(m_enable3D);
        sector->setDescription(row.name);
        QColor colour;
        colour.setRgba(row.colour);
        sector->setColor(colour);
        sector->setPie(pie, start, span);
        if (!m_elements.isEmpty()) {
            CustomPieChartElement *previous = m_elements.last();
            const double z = previous->zValue();
            if (startsInRightHalf(start)) {
                previous->setZValue(z + 1);
                sector->setZValue(z - 1);
            } else {
                previous->setZValue(z - 1);
                sector->setZValue(z + 1);
            }
        }
        start += span;
        m_elements.append(sector);
    }
    if (scene())
        filterSectors(true);
    update();
}

void CustomPieChartItem::filterSectors(bool install)
{
    for (CustomPieChartElement *sector : qAsConst(m_elements)) {
        if (install)
            sector->installSceneEventFilter(this);
        else
            sector->removeSceneEventFilter(this);
    }
}

bool CustomPieChartItem::sceneEventFilter(QGraphicsItem *, QEvent *)
{
    return false;
}

QVariant CustomPieChartItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneHasChanged && !m_elements.isEmpty()) {
        const bool filtering = m_elements.first()->eventFilter() == this;
        if (scene() && !filtering)
            filterSectors(true);
        else if (!scene() && filtering)
            filterSectors(false);
    }
    return CustomAbstractItem::itemChange(change, value);
}

void CustomPieChartItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->fillRect(m_rect, QBrush(m_backgroundColor));
    painter->save();
    painter->setPen(QPen(Qt::red, 5.0));
    painter->drawPoint(m_rect.center());
    painter->restore();
    drawDescription(painter);
    paintFrame(painter);
}

void CustomPieChartItem::drawDescription(QPainter *painter)
{
    drawChartDescription(painter, m_rect, m_title, m_data, false);
}

QDataStream &writePieChartItem(QDataStream &stream, CustomPieChartItem *item)
{
    writeChartItem(stream, item);
    // One entry per sector and no count: the rows tell how many.
    for (CustomPieChartElement *sector : item->elementList())
        stream << sector->id() << sector->pos();
    return stream;
}

QDataStream &readPieChartItem(QDataStream &stream, CustomPieChartItem *item)
{
    if (readChartItem(stream, item).status() != QDataStream::Ok)
        return stream;
    for (CustomPieChartElement *sector : item->elementList()) {
        QUuid id;
        QPointF pos;
        stream >> id;
        if (!RecordReader::readPoint(stream, pos))
            return stream;
        sector->setId(id);
        sector->setPos(pos);
    }
    return stream;
}
