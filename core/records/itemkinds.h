#pragma once

#include "core_global.h"

#include <QFlags>

#include <type_traits>
#include <utility>

class CustomAbstractItem;
class QDataStream;
class QGraphicsItem;
struct PlayerBuildContext;

// What the page knows of a kind without asking an item of it.
enum class ItemFact {
    // Drawn with a pen, point by point; the writing tool may take it back
    // while it is being drawn.
    Stroke = 0x1,
    // Gathered into the page's bins once it is finished.
    Gathered = 0x2,
    // Takes the fill tool's brush.
    Fillable = 0x4,
    // Its creation record carries its fill, so no fill record follows it.
    FillInCreation = 0x8
};
Q_DECLARE_FLAGS(ItemFacts, ItemFact)
Q_DECLARE_OPERATORS_FOR_FLAGS(ItemFacts)

// Everything the library needs of one item kind: one row per type, added by
// the kind's own source file, so no switch on item types has to be edited
// when a class is added.
struct ItemKind
{
    int type = 0;
    // Item records and copies (readCustomItem, writeCustomItem,
    // copyCustomItem). create makes a new item as a record reader starts
    // it, under parent; copy is the class's copy constructor (no parent, a
    // new id, no handles).
    CustomAbstractItem *(*create)(QGraphicsItem *parent) = nullptr;
    QDataStream &(*readBody)(QDataStream &stream, CustomAbstractItem *item) = nullptr;
    QDataStream &(*writeBody)(QDataStream &stream, CustomAbstractItem *item) = nullptr;
    CustomAbstractItem *(*copy)(CustomAbstractItem *item) = nullptr;
    // The recorder's creation record after the common head (type, id,
    // position and, when storesZ, the z value); the effect flag follows. A
    // kind without it is recorded as CustomItemTypeUnknown.
    void (*writeCreation)(QDataStream &stream, CustomAbstractItem *item) = nullptr;
    // The player's replay of that record (playerbuildcontext.h); a kind
    // without it ends its creation record ("Unknow item type").
    CustomAbstractItem *(*buildReplay)(QDataStream &stream, PlayerBuildContext &context) = nullptr;
    // Whether the creation head carries the z value (the two charts' does not).
    bool storesZ = true;
    ItemFacts facts;
    // Rebuilds the cache picture of a stroke the page queued for it.
    void (*updateCache)(CustomAbstractItem *item) = nullptr;
};

class CORE_EXPORT ItemKinds
{
public:
    // Replaces any earlier row of kind.type. Returns true, so that a kind's
    // source file can register from a namespace-scope initialiser.
    static bool add(const ItemKind &kind);
    static void remove(int type);
    // Null when nothing is registered for the type.
    static const ItemKind *find(int type);
    // False for a type without a row.
    static bool is(int type, ItemFact fact);
};

namespace ItemKindDetail {
template<typename Item, typename = void>
struct HasUpdateCacheItem : std::false_type
{
};
template<typename Item>
struct HasUpdateCacheItem<Item, std::void_t<decltype(std::declval<Item &>().updateCacheItem())>> : std::true_type
{
};
} // namespace ItemKindDetail

// The record and copy part of a kind's row from the class's record reader,
// writer and copy constructor. create defaults to new Item(parent) where the
// class has that constructor; updateCache is filled when the class has
// updateCacheItem().
template<class Item, QDataStream &(*Read)(QDataStream &, Item *), QDataStream &(*Write)(QDataStream &, Item *)>
ItemKind itemKind(int type, CustomAbstractItem *(*create)(QGraphicsItem *parent) = nullptr)
{
    ItemKind kind;
    kind.type = type;
    kind.create = create;
    if constexpr (std::is_constructible_v<Item, QGraphicsItem *>) {
        if (!kind.create)
            kind.create = [](QGraphicsItem *parent) -> CustomAbstractItem * { return new Item(parent); };
    }
    kind.readBody = [](QDataStream &s, CustomAbstractItem *item) -> QDataStream & {
        return Read(s, static_cast<Item *>(item));
    };
    kind.writeBody = [](QDataStream &s, CustomAbstractItem *item) -> QDataStream & {
        return Write(s, static_cast<Item *>(item));
    };
    kind.copy = [](CustomAbstractItem *item) -> CustomAbstractItem * { return new Item(*static_cast<Item *>(item)); };
    if constexpr (ItemKindDetail::HasUpdateCacheItem<Item>::value)
        kind.updateCache = [](CustomAbstractItem *item) { static_cast<Item *>(item)->updateCacheItem(); };
    return kind;
}

// A typed creation writer as a row's writeCreation.
template<class Item, void (*Write)(QDataStream &, Item *)>
auto creationWriter()
{
    return +[](QDataStream &s, CustomAbstractItem *item) { Write(s, static_cast<Item *>(item)); };
}
