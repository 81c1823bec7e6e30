#pragma once

#include "commands/abstractundocommand.h"

#include <QTransform>

// Items transformed: entry i of each transform list belongs to item i.
// Lists of unequal length are used to the shortest.
class CORE_EXPORT TranformItemCommand : public AbstractUndoCommand
{
public:
    TranformItemCommand(const QList<CustomAbstractItem *> &items, const QList<QTransform> &oldTransforms,
                        const QList<QTransform> &newTransforms, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    void apply(const QList<QTransform> &transforms);

    QList<CustomAbstractItem *> m_items;
    QList<QTransform> m_oldTransforms;
    QList<QTransform> m_newTransforms;
};
