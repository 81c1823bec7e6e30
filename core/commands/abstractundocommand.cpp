/*
 * Holds the two guards that commands test before acting: a one-shot skip flag and a watched page
 * pointer, which also leads to the page's recorder.
 */
#include "commands/abstractundocommand.h"

#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"

AbstractUndoCommand::AbstractUndoCommand(QUndoCommand *parent)
    : QUndoCommand(parent)
{
}

void AbstractUndoCommand::undo()
{
}

void AbstractUndoCommand::redo()
{
}

bool AbstractUndoCommand::consumeSkip()
{
    if (!m_skip)
        return false;
    m_skip = false;
    return true;
}

void AbstractUndoCommand::capturePage(WorkSpace *page)
{
    m_page = page;
    // A null m_page alone can't tell a deleted page from one never given. This flag keeps
    // pageGone() false for a command made without a page.
    m_hadPage = page != nullptr;
}

void AbstractUndoCommand::capturePageOf(const QList<CustomAbstractItem *> &items)
{
    if (!items.isEmpty() && items.first())
        capturePage(items.first()->workSpace());
}

bool AbstractUndoCommand::pageGone() const
{
    return m_hadPage && !m_page;
}

PageRecorder *AbstractUndoCommand::recorder() const
{
    return m_page ? m_page->recorder() : nullptr;
}

PageRecorder *AbstractUndoCommand::recorderOf(CustomAbstractItem *item)
{
    WorkSpace *page = item ? item->workSpace() : nullptr;
    return page ? page->recorder() : nullptr;
}
