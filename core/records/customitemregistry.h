#pragma once

#include "core_global.h"

class CustomAbstractItem;
class QDataStream;
class QGraphicsItem;

// What the record and copy functions need of one item class. Each item
// package registers its own kind, so no switch on item types has to be
// edited when a class is added.
struct CustomItemKind
{
    // A new item as a record reader starts it, under parent.
    CustomAbstractItem *(*create)(QGraphicsItem *parent) = nullptr;
    QDataStream &(*readBody)(QDataStream &stream, CustomAbstractItem *item) = nullptr;
    QDataStream &(*writeBody)(QDataStream &stream, CustomAbstractItem *item) = nullptr;
    // The class's copy constructor: no parent, a new id, no handles.
    CustomAbstractItem *(*copy)(CustomAbstractItem *item) = nullptr;
    // Rebuilds the cache picture of a stroke the page queued for it.
    void (*updateCache)(CustomAbstractItem *item) = nullptr;
};

class CORE_EXPORT CustomItemRegistry
{
public:
    // Replaces any earlier entry for the type.
    static void registerKind(int type, const CustomItemKind &kind);
    static void unregisterKind(int type);
    // Null when nothing is registered for the type.
    static const CustomItemKind *kind(int type);
};
