#include "commands/additemcommand.h"

#include "canvas/page/workspace.h"
#include "commands/undocommandtype.h"
#include "state/boardcontext.h"
#include "state/useraction.h"

namespace {
// The free polygon is drawn vertex by vertex; undoing it mid-tool first
// leaves the tool so that it lets go of the half-drawn polygon.
constexpr int PolygonTypeFree = 0;
} // namespace

AddItemCommand::AddItemCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
{
    capturePage(page);
}

void AddItemCommand::undo()
{
    if (!m_page)
        return;
    if (UserAction::currentAction() == ActionPolygon && BoardContext::instance().polygonType() == PolygonTypeFree)
        UserAction::setAction(UserAction::lastAction());
    m_page->removeCustomItem(m_items);
}

void AddItemCommand::redo()
{
    if (consumeSkip() || !m_page)
        return;
    m_page->addCustomItem(m_items);
}

int AddItemCommand::type() const
{
    return UndoCommandTypeAddItem;
}
