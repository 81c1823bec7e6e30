#include "commands/erasepixelcommand.h"

#include "canvas/pagerecorder.h"
#include "canvas/workspace.h"
#include "items/customabstractitem.h"
#include "commands/undocommandtype.h"

ErasePixelCommand::ErasePixelCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items,
                                     const QList<QPointF> &points, int width,
                                     QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_items(items)
    , m_points(points)
    , m_width(width)
{
    capturePage(page);
}

void ErasePixelCommand::setEraseRegionsBefore(const QList<QStack<QRegion>> &regions)
{
    m_regionsBefore = regions;
}

QList<QUuid> ErasePixelCommand::itemIds() const
{
    QList<QUuid> ids;
    for (CustomAbstractItem *item : m_items) {
        if (item)
            ids << item->id();
    }
    return ids;
}

void ErasePixelCommand::undo()
{
    if (!m_page)
        return;
    for (int i = 0; i < m_items.size(); ++i) {
        CustomAbstractItem *item = m_items.at(i);
        if (!item)
            continue;
        if (i < m_regionsBefore.size())
            item->setEraseRegion(m_regionsBefore.at(i));
        else
            item->restorErase(m_points, m_width);
    }
    m_page->updateItemCache();
    if (PageRecorder *r = recorder())
        r->restorErasePixel(m_width, m_points, itemIds());
}

void ErasePixelCommand::redo()
{
    if (consumeSkip() || !m_page)
        return;
    for (CustomAbstractItem *item : qAsConst(m_items)) {
        if (item)
            item->erase(m_points, m_width);
    }
    m_page->updateItemCache();
    if (PageRecorder *r = recorder())
        r->erasePixel(m_width, m_points, itemIds());
}

int ErasePixelCommand::type() const
{
    return UndoCommandTypeErasePixel;
}
