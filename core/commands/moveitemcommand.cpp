/*
 * Moves items between two position lists that run parallel to the item list. Both constructors
 * fill those lists, and undo and redo differ only in which one they pass to the shared loop. The
 * items must already stand at their new positions when the single-pair constructor gets several of
 * them.
 */
#include "commands/moveitemcommand.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "items/customabstractitem.h"
#include "commands/undocommandtype.h"

#include <QDebug>

MoveItemCommand::MoveItemCommand(const QList<CustomAbstractItem *> &items, const QPointF &oldPos, const QPointF &newPos,
                                 QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
{
    capturePageOf(items);
    if (items.size() == 1) {
        m_oldPositions << oldPos;
        m_newPositions << newPos;
        return;
    }
    // With oldPos (10, 10) and newPos (30, 15) the step is (20, 5), so an item now at (100, 50)
    // gets (80, 45) as its old position.
    const QPointF step = newPos - oldPos;
    for (CustomAbstractItem *item : items) {
        // A null item still gets an entry, otherwise later positions would slip to the wrong item.
        const QPointF now = item ? item->pos() : newPos;
        m_newPositions << now;
        m_oldPositions << now - step;
    }
}

MoveItemCommand::MoveItemCommand(const QList<CustomAbstractItem *> &items, const QList<QPointF> &oldPositions,
                                 const QList<QPointF> &newPositions, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
    , m_oldPositions(oldPositions)
    , m_newPositions(newPositions)
{
    capturePageOf(items);
    if (oldPositions.size() != items.size() || newPositions.size() != items.size())
        qWarning() << "MoveItemCommand: position lists do not match the items";
}

void MoveItemCommand::apply(const QList<QPointF> &positions)
{
    // first() below needs a non-empty list.
    if (pageGone() || m_items.isEmpty())
        return;
    // Stays in scope to the end of the method, so the moves below are reported while it exists.
    RecordGroup group(recorderOf(m_items.first()), RecordGroup::MoveItem);
    const int n = qMin(m_items.size(), positions.size());
    for (int i = 0; i < n; ++i) {
        CustomAbstractItem *item = m_items.at(i);
        if (!item)
            continue;
        item->setPos(positions.at(i));
        // Reports pos() rather than the requested value, because an item's itemChange() may adjust
        // a position while it is being set.
        if (PageRecorder *r = recorderOf(item))
            r->moveItem(item->id(), item->pos());
    }
}

void MoveItemCommand::undo()
{
    apply(m_oldPositions);
}

void MoveItemCommand::redo()
{
    if (consumeSkip())
        return;
    apply(m_newPositions);
}

int MoveItemCommand::type() const
{
    return UndoCommandTypeMoveItem;
}
