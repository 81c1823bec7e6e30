#pragma once

#include "commands/abstractundocommand.h"

#include <QPointF>
#include <QRegion>
#include <QStack>

// A pixel-eraser stroke over items. Redo erases the stroke again; undo puts
// back each item's erased area as it was before the stroke, so areas that
// earlier strokes erased stay erased.
class CORE_EXPORT ErasePixelCommand : public AbstractUndoCommand
{
public:
    ErasePixelCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items, const QList<QPointF> &points,
                      int width, QUndoCommand *parent = nullptr);

    // Each item's eraseRegion() taken just before the stroke erased it,
    // entry i for item i. The eraser hands them over before the command is
    // pushed; undo leaves an item without an entry as it is and warns.
    void setEraseRegionsBefore(const QList<QStack<QRegion>> &regions);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    QList<QUuid> itemIds() const;

    QList<CustomAbstractItem *> m_items;
    QList<QPointF> m_points;
    int m_width;
    QList<QStack<QRegion>> m_regionsBefore;
};
