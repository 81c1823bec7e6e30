#pragma once

#include "commands/scalecommand.h"
#include "core_global.h"
#include "items/itemhost.h"

#include <QList>
#include <QPointF>
#include <QRegion>
#include <QStack>
#include <QUuid>

class CustomAbstractItem;
class CustomGroupItem;
class QBrush;
class QColor;
class QImage;
class QString;
class QTransform;
class Variant;
class WorkSpace;

// Every user action that changes a page, in one place: each entry makes the
// change where it is not made already, records it and pushes its one undo
// step. An undo command is only made when the page has a stack, and the
// push never records (a command skips its first redo), so the records are
// the same whether or not the page has a stack.
class CORE_EXPORT PageActions : public ItemHost
{
public:
    explicit PageActions(WorkSpace &page);
    ~PageActions() override = default;
    PageActions(const PageActions &) = delete;
    PageActions &operator=(const PageActions &) = delete;

    // What the recording gets of new items: their creation (skipped for an
    // item that already reported its own), copies of them, or nothing where
    // the tool records the creation itself.
    enum class Report { Creation, Copies, Nothing };
    // (Order, from ItemHost: the insertions of a file or a picture push
    // first.)
    // New items already under the page's root.
    void addNew(const QList<CustomAbstractItem *> &items, Report report, Order order = Order::RecordThenPush);
    // Hidden in one add/remove group; undo shows them again.
    void remove(const QList<CustomAbstractItem *> &items, Order order = Order::RecordThenPush);
    void setLocked(const QList<CustomAbstractItem *> &items, bool locked);
    // Items a drag moved from one place to another; the drag recorded its
    // steps.
    void moved(const QList<CustomAbstractItem *> &items, const QPointF &from, const QPointF &to);
    // Each item takes its transform from after (where it has not already)
    // and, when record, the recording gets it, item by item.
    void transform(const QList<CustomAbstractItem *> &items, const QList<QTransform> &before,
                   const QList<QTransform> &after, bool record);
    // A transparency drag ended at percent; the drag set the opacities.
    void opacity(const QList<CustomAbstractItem *> &items, int percent, const QList<double> &before);
    // members were taken into group; recorded are the ids it took this time.
    void grouped(CustomGroupItem *group, const QList<CustomAbstractItem *> &members, const QList<QUuid> &recorded);
    // The group gives its members back.
    void ungroup(CustomGroupItem *group) override;
    // A drag changed the item's shape from before to after; record writes
    // the change as one group (a touch drag replays from its touch points).
    void changeShape(CustomAbstractItem *item, const Variant &before, const Variant &after, bool record) override;
    // A change of a table's grid the table made already. The undo step
    // keeps the deleted cells change carries; without one they are deleted.
    void changeTable(CustomAbstractItem *table, const TableShapeChange &change) override;
    // The item filled with brush (and brushFile for a texture).
    void fill(CustomAbstractItem *item, const QBrush &brush, const QString &brushFile);
    // A pixel eraser stroke erased items; before holds each one's erased
    // area as it was.
    void erased(const QList<CustomAbstractItem *> &items, const QList<QPointF> &points, int width,
                const QList<QStack<QRegion>> &before);
    // A roam or zoom the page has made already (it records its own steps).
    void roamed(const QPointF &delta);
    void zoomed(const QPointF &delta, double factor, ScaleType type);
    // A background the page has changed already (its setters record).
    void backgroundColour(const QColor &before, const QColor &after);
    // layer 0 is the picture, 1 the texture.
    void backgroundPicture(const QImage &before, const QImage &after, int layer);

    // What items ask for (ItemHost), in terms of the entries above.
    PageRecorder *recorder() const override;
    void addCopies(const QList<CustomAbstractItem *> &copies) override;
    void removeItems(const QList<CustomAbstractItem *> &items, Order order) override;
    void unlockItems(const QList<CustomAbstractItem *> &items) override;
    void commitMove(CustomAbstractItem *item, const QPointF &from) override;
    void commitTransform(CustomAbstractItem *item, const QTransform &before, bool recordAfter) override;

private:
    template<class Make>
    void push(Make make);

    WorkSpace &m_page;
};
