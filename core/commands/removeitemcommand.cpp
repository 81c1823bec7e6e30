/*
 * Takes a stored list of items off the page on redo and hands the same pointers back on undo, so
 * the items must outlive their removal from the page.
 */
#include "commands/removeitemcommand.h"

#include "canvas/page/workspace.h"
#include "commands/undocommandtype.h"

RemoveItemCommand::RemoveItemCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
{
    capturePage(page);
}

void RemoveItemCommand::undo()
{
    if (m_page)
        m_page->addCustomItem(m_items);
}

void RemoveItemCommand::redo()
{
    if (consumeSkip() || !m_page)
        return;
    m_page->removeCustomItem(m_items);
}

int RemoveItemCommand::type() const
{
    return UndoCommandTypeRemoveItem;
}
