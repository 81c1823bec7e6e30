#pragma once

#include "core_global.h"

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QTransform>
#include <QUuid>
#include <QColor>

class CustomAbstractItem;
class QDataStream;
class QGraphicsEffect;
class QPainter;

// One row of chart input: for a pie the sector's share of the full circle
// in percent (used as given, not normalised), for a bar chart the bar's
// value. The colour's alpha counts.
struct CORE_EXPORT ChartData
{
    QString name;
    double value = 0;
    QRgb colour = 0;

    bool operator==(const ChartData &other) const
    {
        return name == other.name && value == other.value && colour == other.colour;
    }
};

Q_DECLARE_METATYPE(ChartData)

// The record fields a pie chart and a bar chart share, in stream order:
// id, position, transform, chart rectangle, 3D flag, background colour,
// title, the rows (qint32 count, then name, value and colour as qint32
// each) and the effect field. Coordinates are the chart's own.
struct CORE_EXPORT ChartRecordFields
{
    QUuid id;
    QPointF pos;
    QTransform transform;
    QRectF rect;
    bool enable3D = false;
    QColor background;
    QString title;
    QList<ChartData> rows;
    // Owned by the caller once read; null when the record holds none.
    QGraphicsEffect *effect = nullptr;
};

CORE_EXPORT QDataStream &writeChartRecordFields(QDataStream &stream, const ChartRecordFields &fields);
// Stops at the first bad field and leaves the stream bad: a row count the
// bytes left cannot hold, a non-finite coordinate or value. Nothing read is
// applied to an item here.
CORE_EXPORT QDataStream &readChartRecordFields(QDataStream &stream, ChartRecordFields &fields);

// The data rows as records hold them: a qint32 count bounded by the bytes
// left, then name, finite value and colour as qint32 per row. rows is set
// only when every row was read.
CORE_EXPORT bool readChartRows(QDataStream &stream, QList<ChartData> &rows);

// The title centred at the top and one legend row per data row (a 16 x 16
// square in the row's colour and the name), in the chart's coordinates.
// Metrics come from the painter's font at entry; with applicationFont the
// text is drawn in the application font.
CORE_EXPORT void drawChartDescription(QPainter *painter, const QRectF &rect, const QString &title,
                                      const QList<ChartData> &rows, bool applicationFont);

// What the copy constructors of both charts copy last, in this order: item
// flags, cache mode, pen, brush, opacity, position, z value, a clone of the
// effect, transform.
CORE_EXPORT void copyChartPlacement(CustomAbstractItem *to, const CustomAbstractItem &from);
