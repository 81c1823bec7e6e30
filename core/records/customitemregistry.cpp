/*
 * Keeps one process-wide table from item type to the functions handling it.
 */
#include "records/customitemregistry.h"

#include <QHash>

namespace {
QHash<int, CustomItemKind> &kinds()
{
    // Made on first use, so static initialisers elsewhere can register kinds.
    static QHash<int, CustomItemKind> table;
    return table;
}
} // namespace

void CustomItemRegistry::registerKind(int type, const CustomItemKind &kind)
{
    kinds().insert(type, kind);
}

void CustomItemRegistry::unregisterKind(int type)
{
    kinds().remove(type);
}

const CustomItemKind *CustomItemRegistry::kind(int type)
{
    const auto it = kinds().constFind(type);
    // Points into the table, so a later registration or removal can invalidate it.
    return it == kinds().constEnd() ? nullptr : &it.value();
}
