#pragma once

#include "commands/abstractundocommand.h"

class CustomGroupItem;

// Items joined a group. The command holds only the items that this step
// added, so undoing it leaves earlier members in the group. Consecutive
// commands for the same group and page merge into one step.
class CORE_EXPORT AddToGroupCommand : public AbstractUndoCommand
{
public:
    AddToGroupCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items, CustomGroupItem *group,
                      QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;
    int type() const override;

private:
    QList<CustomAbstractItem *> m_items;
    QPointer<CustomGroupItem> m_group;
};
