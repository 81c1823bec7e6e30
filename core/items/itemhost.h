#pragma once

#include <QList>

class CustomAbstractItem;
class CustomGroupItem;
class PageRecorder;
class QPointF;
class QTransform;
struct TableShapeChange;
class Variant;

// What a page item may ask of the page it lies on when it changes itself
// undoably. The page's actions carry each change out (made, recorded, one
// undo step); items reach them through QGraphicsObjectEx::host() and need
// neither the page's parts nor the undo commands.
class ItemHost
{
public:
    virtual ~ItemHost() = default;

    // Whether the undo step is on the stack when a change is recorded. The
    // records are the same either way, but sites differ and a host's
    // recorder may tell the two apart.
    enum class Order { RecordThenPush, PushThenRecord };

    // Null while the page does not record: items write the steps of their
    // own drags and touches.
    virtual PageRecorder *recorder() const = 0;

    // Copies an item made of itself, already under the page's root.
    virtual void addCopies(const QList<CustomAbstractItem *> &copies) = 0;
    virtual void removeItems(const QList<CustomAbstractItem *> &items, Order order) = 0;
    virtual void unlockItems(const QList<CustomAbstractItem *> &items) = 0;
    // A drag of item, from where it was to where it is now.
    virtual void commitMove(CustomAbstractItem *item, const QPointF &from) = 0;
    // A transform of item, from before to its transform now; recordAfter
    // records the one it has now (a snap the steps did not record).
    virtual void commitTransform(CustomAbstractItem *item, const QTransform &before, bool recordAfter) = 0;
    virtual void ungroup(CustomGroupItem *group) = 0;
    // A shape drag from before to after; record writes it as one change
    // (a touch drag replays from its touch points instead).
    virtual void changeShape(CustomAbstractItem *item, const Variant &before, const Variant &after, bool record) = 0;
    // A change of a table's grid; the page takes the deleted cells it
    // carries.
    virtual void changeTable(CustomAbstractItem *table, const TableShapeChange &change) = 0;
};
