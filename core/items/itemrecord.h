#pragma once

#include "core_global.h"

class CustomAbstractItem;
class QDataStream;

// Writes an item record: the item's type as a qint32, then its class's body.
// Types without a body write the 4 bytes of the type only.
CORE_EXPORT QDataStream &writeCustomItem(QDataStream &stream, CustomAbstractItem *item);

// A new item made by the item class's copy constructor, owned by the caller;
// null for the measuring instruments, 0x10007, values outside the page-item
// range and classes that registered no copy.
CORE_EXPORT CustomAbstractItem *copyCustomItem(CustomAbstractItem *item);
