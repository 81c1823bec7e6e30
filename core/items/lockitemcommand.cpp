/*
 * Undoable locking or unlocking of a list of items: redo applies the requested state and undo its
 * opposite, to each entry that is not null.
 */
#include "items/lockitemcommand.h"

#include "canvas/workspace.h"
#include "items/customabstractitem.h"
#include "items/undocommandtype.h"

LockItemCommand::LockItemCommand(const QList<CustomAbstractItem *> &items, bool lock,
                                 QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
    , m_lock(lock)
{
    if (!m_items.isEmpty() && m_items.first()) {
        m_page = m_items.first()->workSpace();
        m_hadPage = !m_page.isNull();
    }
}

void LockItemCommand::apply(bool lock)
{
    // Once the page of the first item is gone, the items may have gone with it, so none is
    // touched.
    if (m_hadPage && !m_page)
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
