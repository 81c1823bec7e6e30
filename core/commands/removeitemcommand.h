#pragma once

#include "commands/abstractundocommand.h"

#include <QList>
#include <QPointer>

class CustomAbstractItem;
class WorkSpace;

// Items hidden from a page: undo shows them again, redo hides them.
class CORE_EXPORT RemoveItemCommand : public AbstractUndoCommand
{
public:
    RemoveItemCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    QList<CustomAbstractItem *> m_items;
};
