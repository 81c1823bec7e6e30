#pragma once

#include "core_global.h"
#include "records/customitemregistry.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QDataStream>
#include <QPointF>
#include <QRegion>
#include <QStack>
#include <QTransform>
#include <QUuid>

#include <functional>
#include <new>

#include <type_traits>

class QDataStream;
class CustomAbstractItem;
class QGraphicsEffect;

// Fields the ink record bodies share. Every reader checks the stream after
// each field and marks the stream ReadCorruptData when a value cannot be
// used, so the record reader can drop the half-read item.
namespace InkRecord {

// Largest picture a record may name as a brush or texture file.
constexpr qint64 MaxImagePixels = 64LL * 1024 * 1024;

// True while the stream is still readable (status Ok).
CORE_EXPORT bool ok(const QDataStream &stream);
// Marks the stream corrupt; returns false so readers can `return fail(s)`.
CORE_EXPORT bool fail(QDataStream &stream);

// A qint32 count followed by elements of at least minElementSize bytes each;
// -1 (stream marked corrupt) when it is negative or more than the bytes left
// can hold.
CORE_EXPORT qint32 readCount(QDataStream &stream, int minElementSize);

CORE_EXPORT bool isStorableEffect(const QGraphicsEffect *effect);

// qint32 size, then the regions bottom first.
CORE_EXPORT void writeEraseStack(QDataStream &stream, const QStack<QRegion> &stack);
CORE_EXPORT bool readEraseStack(QDataStream &stream, QStack<QRegion> &stack);

// Qt's own QPainterPath layout, read element by element: the count bounded
// by the bytes left, element types checked, coordinates finite.
CORE_EXPORT bool readPath(QDataStream &stream, QPainterPath &path);

CORE_EXPORT bool isFinite(const QPointF &p);
CORE_EXPORT bool isFinite(const QTransform &t);
// Reads a point, a real or a transform and checks it is finite.
CORE_EXPORT bool readPoint(QDataStream &stream, QPointF &p);
CORE_EXPORT bool readReal(QDataStream &stream, double &value);
CORE_EXPORT bool readTransform(QDataStream &stream, QTransform &t);
// A value read with Qt's own reader. Some of them reserve a count taken from
// the stream before reading the elements, so a crafted count runs out of
// memory: that is caught and counts as a corrupt record.
template<class T>
bool readQtValue(QDataStream &stream, T &value)
{
    try {
        stream >> value;
    } catch (const std::bad_alloc &) {
        return fail(stream);
    }
    return ok(stream);
}

CORE_EXPORT bool readBrush(QDataStream &stream, QBrush &brush);
// A pen whose width, miter limit and dash offset are finite.
CORE_EXPORT bool readPen(QDataStream &stream, QPen &pen);

// The picture of a file a record names, or a null image when the path is
// not a regular file, cannot be decoded or is larger than MaxImagePixels.
// Refusals are logged.
CORE_EXPORT QImage loadImageFile(const QString &file);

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

// qint32 m, then the points.
CORE_EXPORT void writePoints(QDataStream &stream, const QList<QPointF> &points);
// Calls add for each point while reading; false on a bad count or point.
CORE_EXPORT bool readPoints(QDataStream &stream, const std::function<void(const QPointF &)> &add);

// A record's brush file: the brush becomes the file's picture when the file
// passes loadImageFile; the name is kept either way.
CORE_EXPORT void applyBrushFile(CustomAbstractItem *item, const QString &file);

// The tail every ink copy constructor shares: opacity, position, z value, a
// clone of the effect and the transform, in that order.
CORE_EXPORT void copyPlacement(CustomAbstractItem *to, const CustomAbstractItem &from);

// Registers an ink class's record reader, writer and copy constructor for
// its type; new items are made under the parent the reader gives.
template<typename Item, typename = void>
struct HasUpdateCacheItem : std::false_type
{
};
template<typename Item>
struct HasUpdateCacheItem<Item, std::void_t<decltype(std::declval<Item &>().updateCacheItem())>> : std::true_type
{
};

template<class Item, QDataStream &(*Read)(QDataStream &, Item *), QDataStream &(*Write)(QDataStream &, Item *)>
bool registerKind(int type)
{
    CustomItemKind kind;
    kind.create = [](QGraphicsItem *parent) -> CustomAbstractItem * {
        if constexpr (std::is_constructible_v<Item, QGraphicsItem *>)
            return new Item(parent);
        else
            return new Item(Item::PathStylePen, parent);
    };
    kind.readBody = [](QDataStream &s, CustomAbstractItem *item) -> QDataStream & {
        return Read(s, static_cast<Item *>(item));
    };
    kind.writeBody = [](QDataStream &s, CustomAbstractItem *item) -> QDataStream & {
        return Write(s, static_cast<Item *>(item));
    };
    kind.copy = [](CustomAbstractItem *item) -> CustomAbstractItem * {
        return new Item(*static_cast<Item *>(item));
    };
    if constexpr (HasUpdateCacheItem<Item>::value) {
        // The page's queued rebuild reaches the stroke through this entry.
        kind.updateCache = [](CustomAbstractItem *item) { static_cast<Item *>(item)->updateCacheItem(); };
    }
    CustomItemRegistry::registerKind(type, kind);
    return true;
}

} // namespace InkRecord
