#pragma once

#include "commands/abstractundocommand.h"

#include <QPointF>

// The page content roamed by delta: undo roams back, redo again. The page
// reports each roam itself.
class CORE_EXPORT RoamUndoCommand : public AbstractUndoCommand
{
public:
    RoamUndoCommand(WorkSpace *page, const QPointF &delta, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    QPointF m_delta;
};
