#pragma once

#include "commands/abstractundocommand.h"

#include <QList>
#include <QPointer>

class CustomAbstractItem;
class WorkSpace;

// Items that appeared on a page: undo hides them, redo shows them again.
class CORE_EXPORT AddItemCommand : public AbstractUndoCommand
{
public:
    AddItemCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    QList<CustomAbstractItem *> m_items;
};
