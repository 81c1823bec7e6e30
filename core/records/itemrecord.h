#pragma once

#include "core_global.h"

class CustomAbstractItem;
class QDataStream;
class QGraphicsItem;

// Writes an item record: the item's type as a qint32, then its class's body.
// Types without a body write the 4 bytes of the type only.
CORE_EXPORT QDataStream &writeCustomItem(QDataStream &stream, CustomAbstractItem *item);

// Reads one item record into a new item under parent (owned by the caller
// and by parent). Records of the known body-less types (chart elements,
// 0x10007, the measuring instruments) give null with the stream still Ok.
// An unknown type, a body that fails to read, a non-finite real, groups
// nested deeper than MaxRecordNesting or an allocation failure give null
// with a bad stream status; nothing half-read survives.
CORE_EXPORT CustomAbstractItem *readCustomItem(QDataStream &stream, QGraphicsItem *parent);

// A new item made by the item class's copy constructor, owned by the caller;
// null for the measuring instruments, 0x10007, values outside the page-item
// range and classes that registered no copy.
CORE_EXPORT CustomAbstractItem *copyCustomItem(CustomAbstractItem *item);

// Deepest nesting of records inside records (groups in groups).
constexpr int MaxRecordNesting = 64;

// Body readers check every field through the toolkit in
// records/recordreader.h.
