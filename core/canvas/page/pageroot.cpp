#include "canvas/page/pageroot.h"

#include "canvas/page/itembin.h"
#include "records/itemkinds.h"

#include <QGraphicsScene>

namespace {
ItemBin *asBin(QGraphicsItem *item)
{
    return ItemBin::isBin(item) ? static_cast<ItemBin *>(item) : nullptr;
}

// Fits the bounds of bin and of the bins inside it, the inner ones first,
// since they make up the outer ones' bounds; deletes the emptied ones
// inside when asked.
void tidy(ItemBin *bin, bool removeEmpty)
{
    for (QGraphicsItem *child : bin->childItems()) {
        if (ItemBin *inner = asBin(child)) {
            if (removeEmpty && inner->childItems().isEmpty())
                delete inner;
            else
                tidy(inner, removeEmpty);
        }
    }
    bin->tighten();
}

void appendOpened(const QList<QGraphicsItem *> &children, QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *child : children) {
        if (ItemBin::isBin(child))
            appendOpened(child->childItems(), items);
        else
            items << child;
    }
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
    if (!ItemKinds::is(item->type(), ItemFact::Gathered) || item->isSelected() || item->hasFocus()
        || (item->flags() & ItemStacksBehindParent))
        return false;
    const QGraphicsScene *page = scene();
    return !page || page->mouseGrabberItem() != item;
}

void PageRoot::gather()
{
    m_asked = false;
    gatherItems();
    for (int level = 1; gatherBins(level); ++level) {
    }

    // Items that never go into a bin do not ask again at every addition.
    m_limit = qMax(int(LooseLimit), m_loose + LooseLimit - KeepLoose);
}

void PageRoot::gatherItems()
{
    QList<QGraphicsItem *> children = childItems(); // in stacking order
    // The newest loose items stay out of the bins.
    int end = children.size();
    for (int kept = 0; end > 0 && kept < KeepLoose;) {
        if (!ItemBin::isBin(children.at(--end)))
            ++kept;
    }
    QList<QList<QGraphicsItem *>> chunks;
    QList<int> emptied;
    QList<QGraphicsItem *> run;
    auto closeRun = [&] {
        splitRun(run, MinBinSize, chunks);
        run.clear();
    };
    for (int i = 0; i < children.size(); ++i) {
        QGraphicsItem *child = children.at(i);
        if (ItemBin *bin = asBin(child)) {
            // Emptied by a release; its neighbours now meet.
            if (bin->childItems().isEmpty()) {
                emptied << i;
                continue;
            }
            tidy(bin, true);
            closeRun();
            continue;
        }
        if (i >= end || !isGatherable(child)) {
            closeRun();
            continue;
        }
        if (!run.isEmpty() && run.first()->zValue() != child->zValue())
            closeRun();
        run << child;
    }
    closeRun();
    fillBins(chunks, 1, children, emptied);
}

bool PageRoot::gatherBins(int level)
{
    // Only whole runs of full bins go up a level, so a bin of any level
    // holds at most BinSize items or bins.
    bool found = false;
    QList<QGraphicsItem *> children = childItems();
    QList<QList<QGraphicsItem *>> chunks;
    QList<QGraphicsItem *> run;
    auto closeRun = [&] {
        splitRun(run, BinSize, chunks);
        run.clear();
    };
    for (QGraphicsItem *child : qAsConst(children)) {
        ItemBin *bin = asBin(child);
        if (!bin || bin->level() != level) {
            found = found || (bin && bin->level() > level);
            closeRun();
            continue;
        }
        found = true;
        if (!run.isEmpty() && run.first()->zValue() != bin->zValue())
            closeRun();
        run << bin;
    }
    closeRun();
    fillBins(chunks, level + 1, children, {});
    return found;
}

void PageRoot::splitRun(const QList<QGraphicsItem *> &run, int minimum, QList<QList<QGraphicsItem *>> &chunks)
{
    for (int from = 0; run.size() - from >= minimum; from += BinSize)
        chunks << run.mid(from, BinSize);
}

void PageRoot::fillBins(const QList<QList<QGraphicsItem *>> &chunks, int level, QList<QGraphicsItem *> &children,
                        const QList<int> &emptied)
{
    // Qt renumbers a parent's children at every addition after a removal,
    // so every new bin joins the root before anything leaves it; each is
    // last among the root's children until placeBins() moves it.
    QList<ItemBin *> bins;
    QSet<QGraphicsItem *> made;
    for (const QList<QGraphicsItem *> &chunk : chunks) {
        auto *bin = new ItemBin(level);
        bin->setZValue(chunk.first()->zValue());
        bin->setParentItem(this);
        bins << bin;
        made.insert(bin);
    }
    // Bins sit at the root's origin untransformed, so an item keeps its
    // position and transform as they are.
    for (int c = 0; c < chunks.size(); ++c) {
        for (QGraphicsItem *item : chunks.at(c))
            item->setParentItem(bins.at(c));
    }
    for (int i : emptied) {
        delete children.at(i);
        children[i] = nullptr;
    }
    placeBins(children, made);
}

void PageRoot::placeBins(const QList<QGraphicsItem *> &before, const QSet<QGraphicsItem *> &made)
{
    if (made.isEmpty())
        return;
    // The order wanted: the children as they were, each run in its bin.
    QList<QGraphicsItem *> order;
    for (QGraphicsItem *child : before) {
        if (!child)
            continue;
        QGraphicsItem *entry = made.contains(child->parentItem()) ? child->parentItem() : child;
        if (order.isEmpty() || order.last() != entry)
            order << entry;
    }
    // Each restack walks the root's children, so it comes after the runs
    // have left the root. The last bin first: whatever a bin goes before is
    // then in its place already.
    for (int i = order.size() - 2; i >= 0; --i) {
        if (made.contains(order.at(i)))
            order.at(i)->stackBefore(order.at(i + 1));
    }
}

void PageRoot::openBin(ItemBin *bin)
{
    const QList<QGraphicsItem *> held = bin->childItems();
    for (QGraphicsItem *item : held) {
        item->setParentItem(this);
        item->stackBefore(bin);
    }
}

void PageRoot::release(QGraphicsItem *item)
{
    if (!item || !holds(item))
        return;
    // The outermost bin opens first, so that each bin inside it comes to
    // the root in its place before it opens in turn.
    QList<ItemBin *> chain;
    for (QGraphicsItem *parent = item->parentItem(); parent != this; parent = parent->parentItem())
        chain.prepend(static_cast<ItemBin *>(parent));
    for (ItemBin *bin : qAsConst(chain))
        openBin(bin);
}

void PageRoot::releaseAll()
{
    for (bool opened = true; opened;) {
        opened = false;
        for (QGraphicsItem *child : childItems()) {
            ItemBin *bin = asBin(child);
            if (bin && !bin->childItems().isEmpty()) {
                openBin(bin);
                opened = true;
            }
        }
    }
}

void PageRoot::tightenBins()
{
    for (QGraphicsItem *child : childItems()) {
        if (ItemBin *bin = asBin(child))
            tidy(bin, false);
    }
}

QList<QGraphicsItem *> PageRoot::pageItems() const
{
    QList<QGraphicsItem *> items;
    appendOpened(childItems(), items);
    return items;
}

bool PageRoot::holds(const QGraphicsItem *item) const
{
    if (!item || ItemBin::isBin(item))
        return false;
    const QGraphicsItem *parent = item->parentItem();
    while (ItemBin::isBin(parent))
        parent = parent->parentItem();
    return parent == this;
}
