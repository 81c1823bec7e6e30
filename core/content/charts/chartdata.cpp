/*
 * Holds what the chart items have in common: storing their fields in a stream, drawing title and
 * legend, and copying placement. Writer and reader must keep the same field order, since the
 * stream carries no field names. Reading checks the values as it goes and stops at the first
 * failure, so the caller has to look at the stream status before using the fields.
 */
#include "content/charts/chartdata.h"

#include "items/customabstractitem.h"
#include "records/graphicseffect.h"
#include "records/itemrecord.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QApplication>
#include <QGraphicsEffect>
#include <QPainter>

namespace {
// A row takes at least an empty string's length, a double and a colour.
constexpr int MinRowBytes = 4 + 8 + 4;
} // namespace

QDataStream &writeChartRecordFields(QDataStream &stream, const ChartRecordFields &fields)
{
    stream << fields.id << fields.pos << fields.transform << fields.rect << fields.enable3D << fields.background
           << fields.title << qint32(fields.rows.size());
    for (const ChartData &row : fields.rows)
        stream << row.name << row.value << qint32(row.colour);
    return writeGraphicsEffectField(stream, fields.effect);
}

QDataStream &readChartRecordFields(QDataStream &stream, ChartRecordFields &fields)
{
    stream >> fields.id;
    if (!RecordReader::readPoint(stream, fields.pos) || !RecordReader::readTransform(stream, fields.transform))
        return stream;
    stream >> fields.rect;
    // Later fields are read only after the rectangle has proved finite.
    if (!RecordReader::check(stream, RecordReader::isFinite(fields.rect)))
        return stream;
    stream >> fields.enable3D;
    if (!RecordReader::check(stream) || !RecordReader::readColor(stream, fields.background)
        || !RecordReader::readQtValue(stream, fields.title) || !readChartRows(stream, fields.rows))
        return stream;
    // The effect comes last, so when an earlier field fails no effect has been created that would
    // need freeing.
    return readGraphicsEffectField(stream, fields.effect);
}

bool readChartRows(QDataStream &stream, QList<ChartData> &rows)
{
    qint32 count = 0;
    // At 16 bytes a row, 40 bytes left hold at most two rows, so a larger count fails before the
    // loop starts.
    if (!RecordReader::readCount(stream, MinRowBytes, count))
        return false;
    // Rows are gathered locally, so a failure halfway leaves the caller's list untouched.
    QList<ChartData> read;
    for (qint32 i = 0; i < count; ++i) {
        ChartData row;
        qint32 colour = 0;
        stream >> row.name;
        if (!RecordReader::readReal(stream, row.value))
            return false;
        stream >> colour;
        if (!RecordReader::check(stream))
            return false;
        // The colour travels as a signed number: opaque black, 0xFF000000, is stored as -16777216,
        // and the cast through quint32 restores its bits.
        row.colour = QRgb(quint32(colour));
        read.append(row);
    }
    rows = read;
    return true;
}

void drawChartDescription(QPainter *painter, const QRectF &rect, const QString &title, const QList<ChartData> &rows,
                          bool applicationFont)
{
    const QFontMetrics metrics = painter->fontMetrics();
    painter->save();
    painter->setPen(QPen(Qt::black, 0));
    if (applicationFont)
        painter->setFont(QApplication::font());
    if (!title.isEmpty()) {
        // In item coordinates: the rectangle's left edge is not added.
        const double x = (rect.width() - metrics.horizontalAdvance(title)) * 0.5;
        painter->drawText(QPointF(x, metrics.height() + 5.0), title);
    }
    for (int i = 0; i < rows.size(); ++i) {
        // Rows are 21 units apart, a 16 unit square and a gap of 5: y is 5, 26 and 47 for the
        // first three.
        const double y = i * 16 + (i + 1) * 5;
        QColor colour;
        // setRgba keeps the alpha, which constructing a QColor from a QRgb would drop.
        colour.setRgba(rows.at(i).colour);
        painter->fillRect(QRectF(5.0, y, 16, 16), colour);
        painter->drawText(QPointF(31.0, y + metrics.height()), rows.at(i).name);
    }
    painter->restore();
}

void copyChartPlacement(CustomAbstractItem *to, const CustomAbstractItem &from)
{
    to->setFlags(from.flags());
    to->setCacheMode(from.cacheMode());
    to->setPen(from.pen());
    to->setBrush(from.brush());
    to->setOpacity(from.opacity());
    to->setPos(from.pos());
    to->setZValue(from.zValue());
    // An effect can serve only one item; setting the original here would take it away from the
    // source chart.
    if (QGraphicsEffect *effect = cloneGraphicsEffect(from.graphicsEffect()))
        to->setGraphicsEffect(effect);
    to->setTransform(from.transform());
}
