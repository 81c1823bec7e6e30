#pragma once

#include "canvas/playerbuilders.h"
#include "core_global.h"
#include "records/customitemregistry.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QPainterPath>
#include <QRectF>

class CustomAbstractItem;
class QDataStream;
class QGraphicsItem;
class QPen;

// Pieces the shape and apparatus item classes share.
namespace ShapeItemSupport {

// The flags every shape and apparatus item sets at construction (0x10803).
constexpr QGraphicsItem::GraphicsItemFlags ItemFlags = QGraphicsItem::ItemIsMovable
    | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges
    | QGraphicsItem::ItemSendsScenePositionChanges;

// Registers a shape class's record reader, writer and copy constructor for
// its type; create makes the item a record reader starts from.
template<class Item, QDataStream &(*Read)(QDataStream &, Item *), QDataStream &(*Write)(QDataStream &, Item *)>
bool registerKind(int type, CustomAbstractItem *(*create)(QGraphicsItem *parent))
{
    CustomItemKind kind;
    kind.create = create;
    kind.readBody = [](QDataStream &s, CustomAbstractItem *item) -> QDataStream & {
        return Read(s, static_cast<Item *>(item));
    };
    kind.writeBody = [](QDataStream &s, CustomAbstractItem *item) -> QDataStream & {
        return Write(s, static_cast<Item *>(item));
    };
    kind.copy = [](CustomAbstractItem *item) -> CustomAbstractItem * {
        return new Item(*static_cast<Item *>(item));
    };
    CustomItemRegistry::registerKind(type, kind);
    return true;
}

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

} // namespace ShapeItemSupport
