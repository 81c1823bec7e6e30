/*
 * Saves and duplicates items through per-type function pointers that CustomItemRegistry finds by
 * the item's type(), so neither function here names a concrete item class.
 */
#include "items/itemrecord.h"

#include "items/customabstractitem.h"
#include "items/customitemregistry.h"
#include "items/customitemtype.h"

#include <QDataStream>

QDataStream &writeCustomItem(QDataStream &stream, CustomAbstractItem *item)
{
    // A null item writes nothing at all, not even a type.
    if (!item)
        return stream;
    const int type = item->type();
    stream << qint32(type);
    const CustomItemKind *kind = CustomItemRegistry::kind(type);
    if (kind && kind->writeBody)
        kind->writeBody(stream, item);
    return stream;
}

CustomAbstractItem *copyCustomItem(CustomAbstractItem *item)
{
    if (!item)
        return nullptr;
    const int type = item->type();
    if (type < CustomItemTypeWriting || type > CustomItemTypeMask
        || type == CustomItemTypeMeasureTool || type == CustomItemTypeWriting + 3)
        return nullptr;
    const CustomItemKind *kind = CustomItemRegistry::kind(type);
    // An unregistered type ends here too.
    if (!kind || !kind->copy)
        return nullptr;
    return kind->copy(item);
}
