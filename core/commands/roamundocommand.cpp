#include "commands/roamundocommand.h"

#include "canvas/page/workspace.h"
#include "commands/undocommandtype.h"

RoamUndoCommand::RoamUndoCommand(WorkSpace *page, const QPointF &delta, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_delta(delta)
{
    capturePage(page);
}

// WorkSpace::roam reports the roam to a recording page; a second report
// here would make a replay roam twice.
void RoamUndoCommand::undo()
{
    if (m_page)
        m_page->roam(-m_delta);
}

void RoamUndoCommand::redo()
{
    if (consumeSkip() || !m_page)
        return;
    m_page->roam(m_delta);
}

int RoamUndoCommand::type() const
{
    return UndoCommandTypeRoam;
}
