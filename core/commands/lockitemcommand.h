#pragma once

#include "commands/abstractundocommand.h"

#include <QList>
#include <QPointer>

class CustomAbstractItem;
class WorkSpace;

// Items locked or unlocked: undo applies the opposite, redo the stored
// state. Not reported to the recorder.
class CORE_EXPORT LockItemCommand : public AbstractUndoCommand
{
public:
    LockItemCommand(const QList<CustomAbstractItem *> &items, bool lock, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    void apply(bool lock);

    QList<CustomAbstractItem *> m_items;
    bool m_lock;
};
