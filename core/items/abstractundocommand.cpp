/*
 * Supplies empty undo and redo steps and a one-shot flag that consumeSkip reads and clears.
 */
#include "items/abstractundocommand.h"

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
