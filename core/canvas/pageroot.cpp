/*
 * Keeps a page root's direct children few by moving runs of neighbouring strokes into ItemBin
 * children while preserving the stacking order. itemChange() counts loose children and calls the
 * crowded handler when they pass m_limit; gather() does the binning and re-arms that call.
 * release() and releaseAll() move items back out and leave empty bins for the next gather() to
 * delete. Since an item's parent may be a bin, pageItems() and holds() look one level deeper.
 */
#include "canvas/pageroot.h"

#include "canvas/itembin.h"
#include "items/customitemtype.h"

#include <QGraphicsScene>

namespace {
bool isStrokeType(int type)
{
    return type == CustomItemTypeWriting || type == CustomItemTypePath || type == CustomItemTypeBrushLine
        || type == CustomItemTypeChineseBrushLine;
}
} // namespace

PageRoot::PageRoot(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
}

void PageRoot::setCrowdedHandler(std::function<void()> handler)
{
    m_crowded = std::move(handler);
}

int PageRoot::looseCount() const
{
    return m_loose;
}

QVariant PageRoot::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) {
        if (!ItemBin::isBin(value.value<QGraphicsItem *>())) {
            m_loose += change == ItemChildAddedChange ? 1 : -1;
            // m_asked holds the handler to one call until gather() clears it. Without a handler it
            // stays unset, so one installed later is still called at the next change above the
            // limit.
            if (m_loose > m_limit && !m_asked && m_crowded) {
                m_asked = true;
                m_crowded();
            }
        }
    }
    return QGraphicsRectItem::itemChange(change, value);
}

bool PageRoot::isGatherable(const QGraphicsItem *item) const
{
    // Inside a bin, a stroke that stacks behind its parent would lie behind the bin instead of
    // behind the root.
    if (!isStrokeType(item->type()) || item->isSelected() || item->hasFocus()
        || (item->flags() & ItemStacksBehindParent))
        return false;
    const QGraphicsScene *page = scene();
    return !page || page->mouseGrabberItem() != item;
}

void PageRoot::gather()
{
    m_asked = false;
    const QList<QGraphicsItem *> children = childItems(); // in stacking order
    // The newest loose items stay out of the bins.
    int end = children.size();
    // Counts loose items down from the top, skipping bins. Were KeepLoose 2, children A, B, bin,
    // C, D would give end = 3.
    for (int kept = 0; end > 0 && kept < KeepLoose;) {
        if (!ItemBin::isBin(children.at(--end)))
            ++kept;
    }
    QList<QGraphicsItem *> run;
    for (int i = 0; i < end; ++i) {
        QGraphicsItem *child = children.at(i);
        if (ItemBin::isBin(child)) {
            // Emptied by a release; its neighbours now meet.
            if (child->childItems().isEmpty()) {
                // The run stays open, so strokes on both sides of the deleted bin can share a new
                // one.
                delete child;
                continue;
            }
            static_cast<ItemBin *>(child)->tighten();
            binRun(run);
            run.clear();
            continue;
        }
        // An item that stays put ends the run: a bin spanning it would pull the strokes above it
        // to below it.
        if (!isGatherable(child)) {
            binRun(run);
            run.clear();
            continue;
        }
        // A bin has a single z value, so its strokes must share one.
        if (!run.isEmpty() && run.first()->zValue() != child->zValue()) {
            binRun(run);
            run.clear();
        }
        run << child;
    }
    binRun(run);
    for (int i = end; i < children.size(); ++i) {
        if (!ItemBin::isBin(children.at(i)))
            continue;
        if (children.at(i)->childItems().isEmpty())
            delete children.at(i);
        else
            static_cast<ItemBin *>(children.at(i))->tighten();
    }

    // Removals by deletion are not all reported; the count starts afresh.
    m_loose = 0;
    // The recount feeds the new limit: with KeepLoose + 100 items left loose, m_limit becomes
    // LooseLimit + 100.
    for (QGraphicsItem *child : childItems()) {
        if (!ItemBin::isBin(child))
            ++m_loose;
    }
    // Items that never go into a bin do not ask again at every addition.
    m_limit = qMax(int(LooseLimit), m_loose + LooseLimit - KeepLoose);
}

void PageRoot::binRun(const QList<QGraphicsItem *> &run)
{
    // A tail shorter than MinBinSize stays loose: BinSize + MinBinSize - 1 strokes give one full
    // bin and leave MinBinSize - 1 outside.
    for (int from = 0; run.size() - from >= MinBinSize; from += BinSize) {
        const int count = qMin(int(BinSize), run.size() - from);
        auto *bin = new ItemBin;
        bin->setZValue(run.at(from)->zValue());
        bin->setParentItem(this);
        // Only siblings can be restacked, so the parent is set first. The bin takes the place of
        // its first stroke.
        bin->stackBefore(run.at(from));
        // Bins sit at the root's origin untransformed, so an item keeps its
        // position and transform as they are.
        for (int i = from; i < from + count; ++i)
            run.at(i)->setParentItem(bin);
    }
}

void PageRoot::openBin(ItemBin *bin)
{
    const QList<QGraphicsItem *> held = bin->childItems();
    for (QGraphicsItem *item : held) {
        item->setParentItem(this);
        // Placing each item directly below the bin in turn yields a, b, c, bin, the order they had
        // inside.
        item->stackBefore(bin);
    }
}

void PageRoot::release(QGraphicsItem *item)
{
    if (!item)
        return;
    QGraphicsItem *parent = item->parentItem();
    if (ItemBin::isBin(parent) && parent->parentItem() == this)
        openBin(static_cast<ItemBin *>(parent));
}

void PageRoot::tightenBins()
{
    for (QGraphicsItem *child : childItems()) {
        if (ItemBin::isBin(child))
            static_cast<ItemBin *>(child)->tighten();
    }
}

void PageRoot::releaseAll()
{
    for (QGraphicsItem *child : childItems()) {
        if (ItemBin::isBin(child))
            openBin(static_cast<ItemBin *>(child));
    }
}

QList<QGraphicsItem *> PageRoot::pageItems() const
{
    QList<QGraphicsItem *> items;
    for (QGraphicsItem *child : childItems()) {
        if (ItemBin::isBin(child))
            items += child->childItems();
        else
            items << child;
    }
    return items;
}

bool PageRoot::holds(const QGraphicsItem *item) const
{
    if (!item)
        return false;
    const QGraphicsItem *parent = item->parentItem();
    return parent == this || (ItemBin::isBin(parent) && parent->parentItem() == this);
}
