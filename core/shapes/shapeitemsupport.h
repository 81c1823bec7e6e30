#pragma once

#include "canvas/recording/playerbuildcontext.h"
#include "core_global.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <QUuid>

class CustomAbstractItem;
class QDataStream;
class QGraphicsEffect;
class QGraphicsItem;
class QPen;

// Pieces the shape and apparatus item classes share.
namespace ShapeItemSupport {

// The flags every shape and apparatus item sets at construction (0x10803).
constexpr QGraphicsItem::GraphicsItemFlags ItemFlags = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                                       | QGraphicsItem::ItemSendsGeometryChanges
                                                       | QGraphicsItem::ItemSendsScenePositionChanges;

// The player's builder for the apparatus whose creation record holds its
// kind alone: an item of that kind at its default size, or nothing when
// the kind cannot be read.
template<class Item, class Kind>
CustomAbstractItem *buildOfKind(QDataStream &stream, PlayerBuildContext &context)
{
    qint32 kind = 0;
    stream >> kind;
    if (stream.status() != QDataStream::Ok)
        return nullptr;
    return new Item(Kind(kind), context.parent);
}

// The tail of every shape copy constructor, after the class's own fields,
// the lock and the link: flags, cache mode, pen and brush (through the
// base's setters), then opacity, position, z value, a clone of the effect
// and the transform.
CORE_EXPORT void copyLook(CustomAbstractItem *to, const CustomAbstractItem &from);

// Bounds of the chemistry and physics items: rect grown by 1 on every side,
// written into the item's bounds cache.
CORE_EXPORT QRectF framedBounds(const QRectF &rect, QRectF *cache);
// Their hit area: the cached bounds as a rectangle stroked with the pen
// (rect fills an empty cache first).
CORE_EXPORT QPainterPath cachedBoundsShape(const QRectF &rect, QRectF *cache, const QPen &pen);

// The record frame of the physics apparatus: id, z and pos before the
// class's shape fields, transform and effect field after them.
struct CORE_EXPORT ApparatusFrame
{
    ApparatusFrame() = default;
    ApparatusFrame(const ApparatusFrame &) = delete;
    ApparatusFrame &operator=(const ApparatusFrame &) = delete;
    // Deletes an effect read but not applied.
    ~ApparatusFrame();

    QUuid id;
    double z = 0;
    QPointF pos;
    QTransform transform;
    QGraphicsEffect *effect = nullptr;
};

CORE_EXPORT void writeApparatusHead(QDataStream &stream, CustomAbstractItem *item);
CORE_EXPORT void writeApparatusTail(QDataStream &stream, CustomAbstractItem *item);
// Checked reads; false (the stream marked) on a field that cannot be used.
CORE_EXPORT bool readApparatusHead(QDataStream &stream, ApparatusFrame &frame);
CORE_EXPORT bool readApparatusTail(QDataStream &stream, ApparatusFrame &frame);
// Id, z and pos; the shape fields come next.
CORE_EXPORT void applyApparatusHead(CustomAbstractItem *item, const ApparatusFrame &frame);
// Transform and effect, last.
CORE_EXPORT void applyApparatusTail(CustomAbstractItem *item, ApparatusFrame &frame);

// The page player's builder of an apparatus: the class's default shape;
// later shape-change records reshape it.
template<class Item>
CustomAbstractItem *buildApparatus(QDataStream &, PlayerBuildContext &context)
{
    return new Item(context.parent);
}

// The apparatus' creation record has no fields after the head.
template<class Item>
void writeNoCreationFields(QDataStream &, Item *)
{
}

// The whole row of an apparatus class: its record body, copy, creation
// record (no fields after the head) and player builder.
template<class Item, QDataStream &(*Read)(QDataStream &, Item *), QDataStream &(*Write)(QDataStream &, Item *)>
ItemKind apparatusKind(int type)
{
    ItemKind kind = itemKind<Item, Read, Write>(type);
    kind.writeCreation = creationWriter<Item, writeNoCreationFields<Item>>();
    kind.buildReplay = buildApparatus<Item>;
    return kind;
}

} // namespace ShapeItemSupport
