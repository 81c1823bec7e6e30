/*
 * Decides whether an item may paint now by looking for the page's rendered item along the item's
 * parent chain.
 */
#include "items/paintguard.h"

#include "canvas/page/workspace.h"

#include <QGraphicsItem>

bool should_paint_item(WorkSpace *page, QGraphicsItem *item)
{
    if (!page)
        return false;
    if (!page->isRenderItem())
        return true;
    const QGraphicsItem *rendered = page->currentRenderItem();
    for (const QGraphicsItem *i = item; i; i = i->parentItem()) {
        if (i == rendered)
            return true;
    }
    return false;
}
