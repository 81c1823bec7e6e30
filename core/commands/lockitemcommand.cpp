/*
 * Gives a list of items one common lock state; a single flag is kept for the whole list, and undo
 * passes its negation through the same loop as redo.
 */
#include "commands/lockitemcommand.h"

#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"
#include "commands/undocommandtype.h"

LockItemCommand::LockItemCommand(const QList<CustomAbstractItem *> &items, bool lock, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
    , m_lock(lock)
{
    capturePageOf(m_items);
}

void LockItemCommand::apply(bool lock)
{
    // The items are raw pointers that do not turn null when deleted, so this test must precede the
    // loop.
    if (pageGone())
        return;
    for (CustomAbstractItem *item : qAsConst(m_items)) {
        if (item)
            item->lock(lock);
    }
}

void LockItemCommand::undo()
{
    apply(!m_lock);
}

void LockItemCommand::redo()
{
    if (consumeSkip())
        return;
    apply(m_lock);
}

int LockItemCommand::type() const
{
    return UndoCommandTypeLockItem;
}
