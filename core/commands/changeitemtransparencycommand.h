#pragma once

#include "commands/abstractundocommand.h"

// Items set to one opacity: redo gives every item percent / 100, undo each
// item its own old opacity. Not reported to the recorder.
class CORE_EXPORT ChangeItemTransparencyCommand : public AbstractUndoCommand
{
public:
    ChangeItemTransparencyCommand(const QList<CustomAbstractItem *> &items, int percent, QList<double> oldOpacities,
                                  QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    QList<CustomAbstractItem *> m_items;
    int m_percent;
    QList<double> m_oldOpacities;
};
