/*
 * Changes a group's membership first and then reports it by ids, for commands that run in either
 * direction. The recorder may be null, but the group must not be, so callers test it beforehand.
 */
#include "commands/groupcommandsupport.h"

#include "canvas/recording/pagerecorder.h"
#include "items/customgroupitem.h"

namespace {
QList<QUuid> idsOf(const QList<CustomAbstractItem *> &items)
{
    QList<QUuid> ids;
    for (CustomAbstractItem *item : items) {
        // Null entries are left out, so the id list can be shorter than the item list.
        if (item)
            ids << item->id();
    }
    return ids;
}
} // namespace

void GroupCommandSupport::addItems(PageRecorder *recorder, CustomGroupItem *group,
                                   const QList<CustomAbstractItem *> &items)
{
    for (CustomAbstractItem *item : items)
        group->addToGroup(item);
    if (recorder)
        recorder->addToGroup(idsOf(items), group->id());
}

void GroupCommandSupport::removeItems(PageRecorder *recorder, CustomGroupItem *group,
                                      const QList<CustomAbstractItem *> &items)
{
    for (CustomAbstractItem *item : items) {
        if (item)
            group->removeFromGroup(item);
    }
    if (!recorder)
        return;
    // A replay ungroups the whole group at a removal, so the members that
    // stay are reported back in.
    recorder->removeFromGroup(group->id());
    // Read after the removals, so it holds only the members that stay. Taking c out of [a, b, c]
    // records an ungrouping and then [a, b] joining; an emptied group records just the ungrouping.
    const QList<CustomAbstractItem *> remaining = group->childItems();
    if (!remaining.isEmpty())
        recorder->addToGroup(idsOf(remaining), group->id());
}
