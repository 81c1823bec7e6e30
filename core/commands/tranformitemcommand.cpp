/*
 * Puts a stored transform on each item of a list and reports it to that item's own recorder; undo
 * and redo run the same loop over different lists.
 */
#include "commands/tranformitemcommand.h"

#include "canvas/recording/pagerecorder.h"
#include "items/customabstractitem.h"
#include "commands/undocommandtype.h"

#include <QDebug>

TranformItemCommand::TranformItemCommand(const QList<CustomAbstractItem *> &items,
                                         const QList<QTransform> &oldTransforms, const QList<QTransform> &newTransforms,
                                         QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
    , m_oldTransforms(oldTransforms)
    , m_newTransforms(newTransforms)
{
    capturePageOf(items);
    if (oldTransforms.size() != items.size() || newTransforms.size() != items.size())
        qWarning() << "TranformItemCommand: transform lists do not match the items";
}

void TranformItemCommand::apply(const QList<QTransform> &transforms)
{
    if (pageGone())
        return;
    // Three items with two transforms give n = 2, so the third item is left as it is.
    const int n = qMin(m_items.size(), transforms.size());
    for (int i = 0; i < n; ++i) {
        CustomAbstractItem *item = m_items.at(i);
        // A null item is skipped but keeps its index, so the others still meet their own
        // transforms.
        if (!item)
            continue;
        // false replaces the item's transform; true would multiply it onto the current one, and
        // repeated undo and redo would pile up.
        item->setTransform(transforms.at(i), false);
        if (PageRecorder *r = recorderOf(item))
            r->transformChanged(item->id(), transforms.at(i));
    }
}

void TranformItemCommand::undo()
{
    apply(m_oldTransforms);
}

void TranformItemCommand::redo()
{
    if (consumeSkip())
        return;
    apply(m_newTransforms);
}

int TranformItemCommand::type() const
{
    return UndoCommandTypeTranformItem;
}
