#pragma once

#include "core_global.h"

#include <QGraphicsRectItem>
#include <QList>
#include <QSet>
#include <functional>

class ItemBin;

// The root under which a page keeps its items. Older strokes are gathered
// into bins (ItemBin) of up to BinSize consecutive items, and every BinSize
// consecutive bins of one level into a bin of the next, so the scene walks
// a few bins per level, not thousands of strokes, for a repaint, a hit
// test or an added item. Gathering keeps the stacking order and every
// item's place; a bin's items go back under the root, in order, as soon as
// one of them is selected or the stacking is changed.
class CORE_EXPORT PageRoot : public QGraphicsRectItem
{
public:
    static constexpr int BinSize = 16;
    // Shorter runs stay loose: a bin for a few items saves nothing.
    static constexpr int MinBinSize = 4;
    // More loose items than this ask for a gather...
    static constexpr int LooseLimit = 64;
    // ...which leaves the newest ones loose, since they are the ones
    // still being worked on.
    static constexpr int KeepLoose = 16;

    explicit PageRoot(QGraphicsItem *parent = nullptr);

    // Called once when the loose items grow past the limit; the page runs
    // gather() from its event loop, never inside a scene call that holds a
    // list of items.
    void setCrowdedHandler(std::function<void()> handler);

    void gather();
    // Puts the items of the bins holding item back under the root, in
    // place. The emptied bins stay until the next gather, since a caller
    // up the stack may hold them in a list.
    void release(QGraphicsItem *item);
    void releaseAll();
    // Fits every bin's bounds to what it holds, after moves or a zoom.
    void tightenBins();

    // The page items in stacking order, the bins opened in place.
    QList<QGraphicsItem *> pageItems() const;
    // Whether item sits directly under the root or in one of its bins.
    bool holds(const QGraphicsItem *item) const;
    int looseCount() const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    bool isGatherable(const QGraphicsItem *item) const;
    void gatherItems();
    bool gatherBins(int level);
    static void splitRun(const QList<QGraphicsItem *> &run, int minimum, QList<QList<QGraphicsItem *>> &chunks);
    void fillBins(const QList<QList<QGraphicsItem *>> &chunks, int level, QList<QGraphicsItem *> &children,
                  const QList<int> &emptied);
    void placeBins(const QList<QGraphicsItem *> &before, const QSet<QGraphicsItem *> &made);
    void openBin(ItemBin *bin);

    std::function<void()> m_crowded;
    int m_loose = 0;
    int m_limit = LooseLimit;
    bool m_asked = false;
};
