/*
 * Hands the stored old or new link back to the page through emitlinkToPage, as long as m_page is
 * set.
 */
#include "commands/linktopage.h"

#include "canvas/page/workspace.h"
#include "commands/undocommandtype.h"

LinkToPage::LinkToPage(WorkSpace *page, QString oldLink, QString newLink, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_oldLink(std::move(oldLink))
    , m_newLink(std::move(newLink))
{
    capturePage(page);
}

void LinkToPage::undo()
{
    if (m_page)
        m_page->emitlinkToPage(m_oldLink, false);
}

void LinkToPage::redo()
{
    // consumeSkip() stands first in the condition, so it runs on every redo, with or without a
    // page.
    if (consumeSkip() || !m_page)
        return;
    m_page->emitlinkToPage(m_newLink, false);
}

int LinkToPage::type() const
{
    return UndoCommandTypeLinkToPage;
}
