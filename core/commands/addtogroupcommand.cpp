/*
 * Undoes and redoes joining a group by passing this step's items to GroupCommandSupport, which
 * changes the group and informs the recorder. Both directions stop once the page or the group is
 * gone.
 */
#include "commands/addtogroupcommand.h"

#include "canvas/page/workspace.h"
#include "items/customgroupitem.h"
#include "commands/groupcommandsupport.h"
#include "commands/undocommandtype.h"

AddToGroupCommand::AddToGroupCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items, CustomGroupItem *group,
                                     QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
    , m_group(group)
{
    capturePage(page);
}

void AddToGroupCommand::undo()
{
    if (pageGone() || !m_group)
        return;
    GroupCommandSupport::removeItems(recorder(), m_group, m_items);
}

void AddToGroupCommand::redo()
{
    if (consumeSkip() || pageGone() || !m_group)
        return;
    GroupCommandSupport::addItems(recorder(), m_group, m_items);
}

int AddToGroupCommand::id() const
{
    // QUndoStack calls mergeWith() only when both commands return the same id and it is not -1.
    return UndoCommandTypeAddToGroup;
}

bool AddToGroupCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != UndoCommandTypeAddToGroup)
        return false;
    const auto *next = static_cast<const AddToGroupCommand *>(other);
    if (next->m_group != m_group || next->m_page != m_page)
        return false;
    // Pushing [a] and then [b, c] leaves one command with [a, b, c], so a single undo takes out
    // all three.
    m_items += next->m_items;
    return true;
}

int AddToGroupCommand::type() const
{
    return UndoCommandTypeAddToGroup;
}
