#pragma once

#include "core_global.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QDataStream>
#include <QPointF>
#include <QRegion>
#include <QStack>
#include <QTransform>
#include <QUuid>
#include <QVector>

#include <functional>

class QDataStream;
class CustomAbstractItem;
class QGraphicsEffect;

// Fields the ink record bodies share, read through the checked toolkit of
// records/recordreader.h: every reader checks the stream after each field
// and marks the stream ReadCorruptData when a value cannot be used, so the
// record reader can drop the half-read item.
namespace InkRecord {

// qint32 size, then the regions bottom first.
CORE_EXPORT void writeEraseStack(QDataStream &stream, const QStack<QRegion> &stack);
CORE_EXPORT bool readEraseStack(QDataStream &stream, QStack<QRegion> &stack);

// The fields the stroke bodies share, in their order: id, pen, brush,
// [brush file], [texture file], z, opacity, position, transform, the erase
// stack and the effect field.
struct CORE_EXPORT StrokeFields
{
    enum Strings { NoFiles = 0, BrushFile = 1, TextureFile = 2 };

    StrokeFields() = default;
    StrokeFields(const StrokeFields &) = delete;
    StrokeFields &operator=(const StrokeFields &) = delete;
    ~StrokeFields();

    // The effect read, now owned by the caller; null when none.
    QGraphicsEffect *takeEffect();

    QUuid id;
    QPen pen;
    QBrush brush;
    QString brushFile;
    QString textureFile;
    double z = 0;
    double opacity = 0;
    QPointF pos;
    QTransform transform;
    QStack<QRegion> erased;
    QGraphicsEffect *effect = nullptr;
};

CORE_EXPORT void writeStrokeFields(QDataStream &stream, CustomAbstractItem *item, int strings,
                                   const QString &textureFile = QString());
CORE_EXPORT bool readStrokeFields(QDataStream &stream, StrokeFields &fields, int strings);
// The same fields in two halves, for bodies that keep fields of their own
// between them: id to transform, then the erase stack and the effect field.
CORE_EXPORT bool readStrokeHead(QDataStream &stream, StrokeFields &fields, int strings);
CORE_EXPORT bool readStrokeTail(QDataStream &stream, StrokeFields &fields);

// qint32 m, then the points.
CORE_EXPORT void writePoints(QDataStream &stream, const QVector<QPointF> &points);
// Calls add for each point while reading; false on a bad count or a point
// that is not finite or lies beyond RecordReader::MaxCoordinate. expect,
// when set, hears the count first (checked against the bytes left).
CORE_EXPORT bool readPoints(QDataStream &stream, const std::function<void(const QPointF &)> &add,
                            const std::function<void(int)> &expect = nullptr);

// A record's brush file: the brush becomes the file's picture when the file
// passes loadImageFile; the name is kept either way.
CORE_EXPORT void applyBrushFile(CustomAbstractItem *item, const QString &file);

// The tail every ink copy constructor shares: opacity, position, z value, a
// clone of the effect and the transform, in that order.
CORE_EXPORT void copyPlacement(CustomAbstractItem *to, const CustomAbstractItem &from);

} // namespace InkRecord
