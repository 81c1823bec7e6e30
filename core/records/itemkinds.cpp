/*
 * Keeps the item-kind rows in a hash keyed by type, which registration fills and the lookups
 * query.
 */
#include "records/itemkinds.h"

#include <QHash>

namespace {
QHash<int, ItemKind> &rows()
{
    // Built on first use, so initialisers in other source files can register whatever order they
    // run in.
    static QHash<int, ItemKind> table;
    return table;
}
} // namespace

bool ItemKinds::add(const ItemKind &kind)
{
    rows().insert(kind.type, kind);
    return true;
}

void ItemKinds::remove(int type)
{
    rows().remove(type);
}

const ItemKind *ItemKinds::find(int type)
{
    const auto it = rows().constFind(type);
    return it == rows().constEnd() ? nullptr : &it.value();
}

bool ItemKinds::is(int type, ItemFact fact)
{
    const ItemKind *kind = find(type);
    return kind && kind->facts.testFlag(fact);
}
