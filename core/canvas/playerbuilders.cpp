/*
 * Maps item types to the functions that rebuild items during replay, and finds the live original
 * of a recorded item on its source page.
 */
#include "canvas/playerbuilders.h"

#include "canvas/workspace.h"
#include "items/customabstractitem.h"

#include <QHash>

namespace {

QHash<int, RecordPlayerBuilder> &builders()
{
    // Created at first use, so static initialisers in other source files can register rows in
    // whatever order they run.
    static QHash<int, RecordPlayerBuilder> table;
    return table;
}

} // namespace

CustomAbstractItem *PlayerBuildContext::liveSource() const
{
    if (!sourcePage)
        return nullptr;
    const QList<QGraphicsItem *> all = sourcePage->items();
    for (QGraphicsItem *candidate : all) {
        if (candidate->type() != type)
            continue;
        auto *custom = dynamic_cast<CustomAbstractItem *>(candidate);
        if (custom && custom->id() == id)
            return custom;
    }
    return nullptr;
}

void PlayerBuilders::registerBuilder(int type, const RecordPlayerBuilder &row)
{
    builders().insert(type, row);
}

void PlayerBuilders::unregisterBuilder(int type)
{
    builders().remove(type);
}

const RecordPlayerBuilder *PlayerBuilders::builder(int type)
{
    const auto it = builders().constFind(type);
    // Points into the table, so do not keep it across a later register or unregister call.
    return it == builders().constEnd() ? nullptr : &it.value();
}
