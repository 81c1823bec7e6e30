#pragma once

#include "commands/abstractundocommand.h"

class CustomGroupItem;

// Items left a group (an ungrouping): undo adds them back, redo takes them
// out again. Only the command's own items move.
class CORE_EXPORT RemoveFromGroupCommand : public AbstractUndoCommand
{
public:
    RemoveFromGroupCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items, CustomGroupItem *group,
                           QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    QList<CustomAbstractItem *> m_items;
    QPointer<CustomGroupItem> m_group;
};
