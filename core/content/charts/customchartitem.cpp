/*
 * Base for chart items that keeps the rectangle, title and background, plus the functions that
 * store a chart in a stream. Full records go through ChartRecordFields and include id, placement
 * and effect, while the creation fields hold only what describes the chart itself. Both readers
 * collect everything in local variables first and touch the item only after the whole read has
 * succeeded.
 */
#include "content/charts/customchartitem.h"

#include "records/recordreader.h"

#include <QDataStream>
#include <QGraphicsEffect>
#include <QPainter>

CustomChartItem::CustomChartItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    // Qt calls itemChange() for position and transform changes only with the geometry flag set.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
}

void CustomChartItem::setRect(const QRectF &rect)
{
    // Must come before m_rect changes, because the scene still needs the old bounds for its index
    // and repaint.
    prepareGeometryChange();
    m_rect = rect;
    update();
}

void CustomChartItem::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void CustomChartItem::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

// Also refreshes the value behind m_boundingRect, which is therefore only as current as the last
// call; const protects the pointer, not what it points to.
QRectF CustomChartItem::boundingRect() const
{
    *m_boundingRect = m_rect;
    return m_rect;
}

// Copies the chart's content, lock state and link, but neither id nor placement.
void CustomChartItem::copyChartFrom(const CustomChartItem &other)
{
    setEnable3D(other.m_enable3D);
    setTitle(other.m_title);
    setRect(other.m_rect);
    setBackgroundColor(other.m_backgroundColor);
    setChartData(other.m_data);
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
}

void CustomChartItem::paintFrame(QPainter *painter)
{
    painter->save();
    // Width 0 makes a cosmetic pen, one pixel wide at any zoom.
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_rect);
    painter->restore();
}

QDataStream &writeChartItem(QDataStream &stream, CustomChartItem *item)
{
    ChartRecordFields fields;
    fields.id = item->id();
    fields.pos = item->pos();
    fields.transform = item->transform();
    fields.rect = item->boundingRect();
    fields.enable3D = item->enable3D();
    fields.background = item->backgroundColor();
    fields.title = item->title();
    fields.rows = item->charDataList();
    // Only borrowed for writing; the item still owns its effect, so these fields must not delete
    // it.
    fields.effect = item->graphicsEffect();
    return writeChartRecordFields(stream, fields);
}

QDataStream &readChartItem(QDataStream &stream, CustomChartItem *item)
{
    ChartRecordFields fields;
    readChartRecordFields(stream, fields);
    if (stream.status() != QDataStream::Ok) {
        // No item has taken the effect yet, so it is freed here; deleting null is harmless.
        delete fields.effect;
        return stream;
    }
    item->setId(fields.id);
    item->setEnable3D(fields.enable3D);
    item->setTitle(fields.title);
    item->setRect(fields.rect);
    item->setBackgroundColor(fields.background);
    item->setPos(fields.pos);
    item->setChartData(fields.rows);
    item->setTransform(fields.transform);
    // The item takes ownership of the effect here. A record without one leaves the item's present
    // effect in place.
    if (fields.effect)
        item->setGraphicsEffect(fields.effect);
    return stream;
}

// The order must match readChartCreationFields: 3D flag, title, rectangle, background, row count,
// rows.
void writeChartCreationFields(QDataStream &stream, CustomChartItem *item)
{
    const QList<ChartData> rows = item->charDataList();
    stream << item->enable3D() << item->title() << item->boundingRect() << item->backgroundColor()
           << qint32(rows.size());
    for (const ChartData &row : rows)
        stream << row.name << row.value << qint32(row.colour);
}

bool readChartCreationFields(QDataStream &stream, CustomChartItem *chart)
{
    bool enable3D = false;
    QString title;
    QRectF rect;
    QColor background;
    QList<ChartData> rows;
    stream >> enable3D;
    // The || chain stops at the first failure, and the chart then keeps all its former values.
    if (!RecordReader::check(stream) || !RecordReader::readQtValue(stream, title)
        || !RecordReader::readRect(stream, rect) || !RecordReader::readColor(stream, background)
        || !readChartRows(stream, rows))
        return false;
    chart->setEnable3D(enable3D);
    chart->setTitle(title);
    chart->setRect(rect);
    chart->setBackgroundColor(background);
    chart->setChartData(rows);
    return true;
}
