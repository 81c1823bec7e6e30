/*
 * Replays an eraser stroke from its points and width, and undoes it by putting back saved erase
 * states instead of computing them. After either direction the page's queued stroke caches are
 * rebuilt, then the recorder is told which items were involved.
 */
#include "commands/erasepixelcommand.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"
#include "commands/undocommandtype.h"

#include <QDebug>

ErasePixelCommand::ErasePixelCommand(WorkSpace *page, const QList<CustomAbstractItem *> &items,
                                     const QList<QPointF> &points, int width, QUndoCommand *parent)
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
    // Stops for a deleted page and also for a command made without one, since the cache rebuild
    // below needs the page.
    if (!m_page)
        return;
    QList<QUuid> restored;
    for (int i = 0; i < m_items.size(); ++i) {
        CustomAbstractItem *item = m_items.at(i);
        if (!item)
            continue;
        // Entries match items by position: with 3 items and 2 saved states, the third item is
        // skipped and not reported as restored.
        if (i >= m_regionsBefore.size()) {
            // Taking the stroke's footprint out would also bring back what
            // earlier strokes erased, so without the saved state the item
            // stays as it is.
            qWarning() << "ErasePixelCommand: no erase state before the stroke for item" << item->id()
                       << "- undo leaves it erased";
            continue;
        }
        item->setEraseRegion(m_regionsBefore.at(i));
        restored << item->id();
    }
    // Rebuilds the strokes waiting in the page's queue at once instead of leaving them to the 2000
    // ms timer.
    m_page->updateItemCache();
    PageRecorder *r = recorder();
    // Only items whose state was put back are reported, and nothing is recorded when there were
    // none.
    if (r && !restored.isEmpty())
        r->restorErasePixel(m_width, m_points, restored);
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
