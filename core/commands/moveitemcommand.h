#pragma once

#include "commands/abstractundocommand.h"

#include <QPointF>

// Items moved: undo puts each back at its old position, redo at its new one.
// Each item keeps its own pair of positions.
class CORE_EXPORT MoveItemCommand : public AbstractUndoCommand
{
public:
    // One item: the pair as given. Several: each item's new position is its
    // pos() now and its old one that minus (newPos - oldPos).
    MoveItemCommand(const QList<CustomAbstractItem *> &items, const QPointF &oldPos, const QPointF &newPos,
                    QUndoCommand *parent = nullptr);
    // Explicit positions per item; lists of unequal length are used to the
    // shortest.
    MoveItemCommand(const QList<CustomAbstractItem *> &items, const QList<QPointF> &oldPositions,
                    const QList<QPointF> &newPositions, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    void apply(const QList<QPointF> &positions);

    QList<CustomAbstractItem *> m_items;
    QList<QPointF> m_oldPositions;
    QList<QPointF> m_newPositions;
};
