/*
 * Passes the stored items and group to the helpers shared with the opposite command, adding on
 * undo and removing on redo, and gives them the recorder for their reports.
 */
#include "commands/removefromgroupcommand.h"

#include "items/customgroupitem.h"
#include "commands/groupcommandsupport.h"
#include "commands/undocommandtype.h"

RemoveFromGroupCommand::RemoveFromGroupCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items,
                                               CustomGroupItem *group, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
    , m_group(group)
{
    capturePage(page);
}

void RemoveFromGroupCommand::undo()
{
    // m_group is a QPointer and turns null when the group is deleted, while the item pointers give
    // no such sign.
    if (pageGone() || !m_group)
        return;
    GroupCommandSupport::addItems(recorder(), m_group, m_items);
}

void RemoveFromGroupCommand::redo()
{
    if (consumeSkip() || pageGone() || !m_group)
        return;
    GroupCommandSupport::removeItems(recorder(), m_group, m_items);
}

int RemoveFromGroupCommand::type() const
{
    return UndoCommandTypeRemoveFromGroup;
}
