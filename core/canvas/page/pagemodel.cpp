/*
 * Holds the state of one page behind its WorkSpace scene: the root item that carries the page's
 * items, the visited area, the zoom, the lock, the recorder and a queue of items whose cache
 * pictures need rebuilding. Roaming and scrolling move the root and zooming transforms the items,
 * while the scene rectangle stays put, so the area edges are kept in scene coordinates and shifted
 * along. Removing an item merely hides it, which lets an undo show it again. initialize() must run
 * before the methods that use the root or the cache timer, and the delete methods release those
 * objects.
 */
#include "canvas/page/pagemodel.h"

#include "canvas/page/itembin.h"
#include "canvas/page/pagebackground.h"
#include "canvas/page/pagemenus.h"
#include "canvas/page/pageroot.h"
#include "canvas/page/workspace.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "content/media/custommediaitem.h"
#include "content/media/customswfitem.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "platform/corelog.h"
#include "records/itemkinds.h"

#include <QGraphicsPixmapItem>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

PageModel::PageModel(WorkSpace &page)
    : m_page(page)
    , m_id(QUuid::createUuid())
{
}

// Frees what the members own themselves. The root, the lock picture and the cache timer are
// released by their delete methods.
PageModel::~PageModel() = default;

// Creates the root and the cache timer, which the constructor leaves out. The root's Z of 2 keeps
// the page's items below the lock picture, which has 10.
void PageModel::initialize()
{
    m_parentItem = new PageRoot();
    m_parentItem->setZValue(2.0);
    m_parentItem->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    m_page.addItem(m_parentItem);

    // Single shot: a burst of changes leads to one rebuild pass, 2 seconds after the timer was
    // started.
    m_cacheTimer = new QTimer(&m_page);
    m_cacheTimer->setSingleShot(true);
    m_cacheTimer->setInterval(2000);
    QObject::connect(m_cacheTimer, &QTimer::timeout, &m_page, &WorkSpace::updateItemCache);
}

// Both containers are emptied together. An item left in m_cacheQueued alone would count as waiting
// and be refused by later calls. The timer must still exist.
void PageModel::stopCacheQueue()
{
    m_cacheTimer->stop();
    m_cacheItems.clear();
    m_cacheQueued.clear();
}

// Qt deletes an item's children with it, so the hidden, removed items under the root go too. The
// null pointer afterwards makes isPageItem() and releaseFromBin() harmless to call.
void PageModel::deleteRoot()
{
    delete m_parentItem;
    m_parentItem = nullptr;
}

void PageModel::deleteLockItem()
{
    // Shown, the lock picture goes with the scene; taken off, it is ours.
    if (m_lockItem && m_lockItem->scene() != &m_page)
        delete m_lockItem;
    m_lockItem = nullptr;
}

void PageModel::deleteCacheTimer()
{
    delete m_cacheTimer;
    m_cacheTimer = nullptr;
}

void PageModel::appendItemForUpdateCache(CustomAbstractItem *item)
{
    if (!item)
        return;
    // A zoom can queue every brush stroke of the page at once.
    // An entry whose item was deleted reads null, so a new item at the
    // same address is queued.
    if (m_cacheQueued.value(item).data() != item) {
        m_cacheQueued.insert(item, item);
        m_cacheItems.append(item);
    }
    // A running timer is not restarted, so a steady stream of changes cannot put the rebuild off
    // for ever.
    if (!m_cacheTimer->isActive())
        m_cacheTimer->start();
}

void PageModel::pauseCacheUpdates()
{
    if (m_cacheTimer->isActive())
        m_cacheTimer->stop();
}

// Starts the full 2 seconds again, and only when something is waiting.
void PageModel::resumeCacheUpdates()
{
    if (!m_cacheItems.isEmpty())
        m_cacheTimer->start();
}

void PageModel::updateItemCache()
{
    // Cleared before the loop, so that an item queued again during a rebuild is accepted. The loop
    // takes from the front until the list is empty and so handles it in the same pass.
    m_cacheQueued.clear();
    while (!m_cacheItems.isEmpty()) {
        QPointer<CustomAbstractItem> item = m_cacheItems.takeFirst();
        // The queue does not own its items; one deleted while waiting reads null here.
        if (!item)
            continue;
        // Only the stroke kinds that keep a cache picture registered a
        // rebuild; anything else is dropped from the queue.
        const ItemKind *kind = ItemKinds::find(item->type());
        if (kind && kind->updateCache)
            kind->updateCache(item);
    }
}

QGraphicsRectItem *PageModel::parentItem() const
{
    return m_parentItem;
}

QList<QGraphicsItem *> PageModel::pageItems() const
{
    return m_parentItem->pageItems();
}

bool PageModel::isPageItem(const QGraphicsItem *item) const
{
    return m_parentItem && m_parentItem->holds(item);
}

void PageModel::releaseFromBin(QGraphicsItem *item)
{
    if (m_parentItem)
        m_parentItem->release(item);
}

// Returns the topmost item at the point, since the hits come in descending stacking order, or null
// when there is nothing but bins.
QGraphicsItem *PageModel::itemAt(const QPointF &pos, const QTransform &deviceTransform) const
{
    // A bin's shape is its bounds, so that the scene can skip it whole; a
    // point between its strokes reaches what lies beneath.
    const QList<QGraphicsItem *> hits = m_page.items(pos, Qt::IntersectsItemShape, Qt::DescendingOrder,
                                                     deviceTransform);
    for (QGraphicsItem *hit : hits) {
        if (!ItemBin::isBin(hit))
            return hit;
    }
    return nullptr;
}

void PageModel::setUndoStack(QUndoStack *stack)
{
    m_undoStack = stack;
}

QUndoStack *PageModel::undoStack() const
{
    return m_undoStack.data();
}

// Starts or ends recording. Asking for it while a recorder exists returns true and lets the
// running recording go on.
bool PageModel::enableRecord(bool enable)
{
    if (!enable) {
        m_recorder.reset();
        return true;
    }
    if (!m_recorder) {
        // Kept local until its file is known to be open, so a failure leaves m_recorder null and
        // the page simply not recording.
        auto recorder = std::make_unique<PageRecorder>(m_id);
        // A recording without its file would replay nothing while claiming
        // a length; the recorder has said why.
        if (!recorder->isFileOpen())
            return false;
        m_recorder = std::move(recorder);
        // Has to come first: the background entries below belong to the page this call records.
        m_recorder->createWorkSpace();
        // A replay starts from the background the page has now, written as
        // the changes that would have set it.
        const PageBackground &background = m_page.background();
        if (m_page.backgroundBrush().style() != Qt::NoBrush)
            m_recorder->setBackgroundColor(m_page.backgroundBrush().color());
        if (!background.backgroundTexture().isNull())
            m_recorder->setBackgroundTexture(background.backgroundTexture());
        if (!background.backgroundImage().isNull())
            m_recorder->setBackgroundImage(background.backgroundImage());
    }
    return true;
}

// Takes ownership: the recorder held until now is destroyed, and null ends recording.
void PageModel::setRecorder(PageRecorder *recorder)
{
    m_recorder.reset(recorder);
}

// Puts a new item on the page, or shows again one that removeCustomItem() has hidden. The item
// must not be null; the callers test that.
void PageModel::showItem(CustomAbstractItem *item)
{
    if (item->scene() != &m_page) {
        // Qt 5.15 crashes when an item is re-parented straight into another
        // scene; taking it out of its old scene first is safe.
        if (QGraphicsScene *old = item->scene())
            old->removeItem(item);
        // Hanging the item under the root also brings it into this scene, so no addItem() is
        // needed. From then on it moves with the page.
        item->setParentItem(m_parentItem);
    } else
        item->setVisible(true);
}

void PageModel::addCustomItem(CustomAbstractItem *item)
{
    if (!item)
        return;
    showItem(item);
    RecordGroup group(m_recorder.get(), RecordGroup::AddRemoveItem);
    if (m_recorder)
        m_recorder->addItem(item->id());
}

// One RecordGroup spans the whole list. Calling the single-item version in a loop would open a
// group for each item instead.
void PageModel::addCustomItem(const QList<CustomAbstractItem *> &items)
{
    RecordGroup group(m_recorder.get(), RecordGroup::AddRemoveItem);
    for (CustomAbstractItem *item : items) {
        if (!item)
            continue;
        showItem(item);
        if (m_recorder)
            m_recorder->addItem(item->id());
    }
}

// The item stays in the scene under the root, so it is neither freed nor left behind by a later
// zoom or roam. Qt also deselects an item that is hidden, which takes it out of selectedItems().
void PageModel::removeCustomItem(CustomAbstractItem *item)
{
    if (!item)
        return;
    item->setVisible(false);
    RecordGroup group(m_recorder.get(), RecordGroup::AddRemoveItem);
    if (m_recorder)
        m_recorder->removeItem(item->id());
}

void PageModel::removeCustomItem(const QList<CustomAbstractItem *> &items)
{
    RecordGroup group(m_recorder.get(), RecordGroup::AddRemoveItem);
    for (CustomAbstractItem *item : items) {
        if (!item)
            continue;
        item->setVisible(false);
        if (m_recorder)
            m_recorder->removeItem(item->id());
    }
}

QPointF PageModel::areaTopLeft() const
{
    return QPointF(m_areaLeft, m_areaTop);
}

QRectF PageModel::areaRect() const
{
    return QRectF(QPointF(m_areaLeft, m_areaTop), QPointF(m_areaRight, m_areaBottom));
}

// Widens the visited area to take in the given rectangle and never shrinks it. With edges at 0 and
// 1000, a rectangle at x = -200 and 1000 wide moves the left edge to -200, leaves the right one,
// and makes the greatest width 1200.
void PageModel::areaSizeInertiaChange(QPointF topLeft, int width, int height)
{
    // An infinite edge could never be corrected later, because the comparisons below only move
    // edges outwards.
    if (!qIsFinite(topLeft.x()) || !qIsFinite(topLeft.y()))
        return;
    if (topLeft.x() < m_areaLeft)
        m_areaLeft = topLeft.x();
    if (topLeft.y() < m_areaTop)
        m_areaTop = topLeft.y();
    if (topLeft.x() + width > m_areaRight)
        m_areaRight = topLeft.x() + width;
    if (topLeft.y() + height > m_areaBottom)
        m_areaBottom = topLeft.y() + height;
    const QRectF rect = m_page.sceneRect();
    m_areaWidthMin = int(rect.width());
    m_areaHeightMin = int(rect.height());
    updateAreaMax();
    emit m_page.areaSizeChanged();
}

// Must follow a change of the edges: scrollH() and scrollV() work out the right and bottom edges
// from these whole numbers.
void PageModel::updateAreaMax()
{
    m_areaWidthMax = int(m_areaRight - m_areaLeft);
    m_areaHeightMax = int(m_areaBottom - m_areaTop);
}

// Resizes the area about its own centre. A width of 1000 and a factor of 1.2 give dx = 100, so
// each side moves out by 100; a factor below 1 gives a negative dx and draws the sides in.
void PageModel::adjustArea(double factor)
{
    if (!qIsFinite(factor))
        return;
    const double w = m_areaWidthMax;
    const double h = m_areaHeightMax;
    const double dx = (w * factor - w) * 0.5;
    const double dy = (h * factor - h) * 0.5;
    m_areaLeft -= dx;
    m_areaTop -= dy;
    m_areaRight += dx;
    m_areaBottom += dy;
    updateAreaMax();
    emit m_page.areaSizeChanged();
}

// Shifts the root, the texture, the toolbar and the area edges by the same delta, then stretches
// the area where the visible rectangle would stick out of it.
void PageModel::roam(const QPointF &delta)
{
    if (!qIsFinite(delta.x()) || !qIsFinite(delta.y()))
        return;
    m_parentItem->moveBy(delta.x(), delta.y());
    m_page.background().moveTexture(delta);
    m_page.menus().followRoam(delta);
    m_areaLeft += delta.x();
    m_areaRight += delta.x();
    m_areaTop += delta.y();
    m_areaBottom += delta.y();
    // The visible rectangle stays inside the visited area.
    if (m_areaLeft > 1e-5) {
        m_areaLeft = 0;
        m_areaWidthMax = int(m_areaRight);
    }
    if (m_areaTop > 1e-5) {
        m_areaTop = 0;
        m_areaHeightMax = int(m_areaBottom);
    }
    const QRectF rect = m_page.sceneRect();
    // The same at the far side: a roam of -300 from those edges gives -500 and 900, so the right
    // edge is pulled out to 1000. The left edge is already final here, as the width needs it.
    if (rect.width() > m_areaRight) {
        m_areaRight = rect.width();
        m_areaWidthMax = int(m_areaRight - m_areaLeft);
    }
    if (rect.height() > m_areaBottom) {
        m_areaBottom = rect.height();
        m_areaHeightMax = int(m_areaBottom - m_areaTop);
    }
    if (m_recorder)
        m_recorder->roam(delta);
    emit m_page.areaSizeChanged();
    emit m_page.hasRoam(true);
}

void PageModel::setSceneRect(const QRectF &rect, int backgroundType)
{
    qCDebug(lcCore) << "***************************";
    // The qualified name calls Qt's own setter and passes by a WorkSpace member of the same name.
    m_page.QGraphicsScene::setSceneRect(rect);
    m_page.background().fitToSceneRect(rect, backgroundType);
    // The area grows with a larger view but keeps its size when the view shrinks, so places
    // already visited stay reachable.
    if (rect.width() > m_areaRight)
        m_areaRight = rect.width();
    if (rect.height() > m_areaBottom)
        m_areaBottom = rect.height();
    m_areaWidthMin = int(rect.width());
    m_areaHeightMin = int(rect.height());
    updateAreaMax();
    centreLockItem();
}

// The value counts from the left edge of the area, so that edge lies at minus the value. With
// m_areaLeft at -100, a value of 150 moves the page by -50.
void PageModel::scrollH(int value)
{
    const double left = -double(value);
    m_parentItem->moveBy(left - m_areaLeft, 0);
    m_page.background().moveTexture(QPointF(left - m_areaLeft, 0));
    // Stored after the two moves, which need the old edge for their distance. The right edge
    // follows from the unchanged width.
    m_areaLeft = left;
    m_areaRight = left + m_areaWidthMax;
}

void PageModel::scrollV(int value)
{
    const double top = -double(value);
    m_parentItem->moveBy(0, top - m_areaTop);
    m_page.background().moveTexture(QPointF(0, top - m_areaTop));
    m_areaTop = top;
    m_areaBottom = top + m_areaHeightMax;
}

void PageModel::reset()
{
    if (m_locked)
        return;
    // The root's position is the sum of the roams so far, so roaming by its negative brings the
    // page home. Going through roam() keeps the texture, area and recording in step. The zoom is
    // not changed.
    roam(-m_parentItem->scenePos());
}

// Zooms by a factor relative to the current scale, about the centre of the view. The scaling
// methods end here, so this is where unusable factors are refused.
void PageModel::applyScale(double factor)
{
    // A zero or negative factor would leave items with transforms that
    // cannot be inverted, and every later zoom step undefined.
    if (!qIsFinite(factor) || factor <= 0)
        return;
    const QPointF centre = m_page.sceneRect().center();
    adjustArea(factor);
    // Removed items are only hidden; they zoom too, so that undoing a delete
    // brings them back at the page's current scale and place.
    for (QGraphicsItem *item : m_parentItem->pageItems()) {
        const QPointF p = item->mapFromScene(centre);
        // Scales about p, the view centre in the item's own coordinates, so that point stays where
        // it is. With p.x = 100 and a factor of 2, x = 110 becomes 120 while 100 stays 100. The
        // item's position is not touched; the zoom is in its transform.
        item->setTransform(
            QTransform(item->transform()).translate(p.x(), p.y()).scale(factor, factor).translate(-p.x(), -p.y()));
    }
    // The bins keep what they held before the zoom until told.
    m_parentItem->tightenBins();
    m_scaleRatio *= factor;
    emit m_page.scaleChanged(m_scaleRatio);
}

// The ratio is a target for the total scale, and one call covers 70 percent of the relative way.
// From 1 towards 2 the factor is 1.7; a second call gives about 1.12 and a total near 1.91.
void PageModel::scale(qreal ratio)
{
    if (!qIsFinite(ratio))
        return;
    // Together with a positive m_scaleRatio this keeps the factor above 0.3, so applyScale()
    // accepts it.
    if (ratio < 0.01)
        ratio = 0.01;
    applyScale(1 + (ratio / m_scaleRatio - 1) * 0.7);
}

// Here the ratio is a step, not a target. The limit is on the resulting total: at 50000 a step of
// 2 is still taken and a step of 3 is ignored.
void PageModel::partScale(qreal ratio)
{
    if (!qIsFinite(ratio) || ratio * m_scaleRatio > 100000.0)
        return;
    applyScale(ratio);
}

// Locking twice is harmless: the picture is created once and added only when it is not already in
// this scene.
void PageModel::setLocked(bool locked)
{
    if (locked) {
        if (!m_lockItem) {
            m_lockItem = new QGraphicsPixmapItem(QPixmap(QStringLiteral(":/lock_hd.png")));
            m_lockItem->setZValue(10.0);
        }
        if (m_lockItem->scene() != &m_page) {
            if (QGraphicsScene *other = m_lockItem->scene())
                other->removeItem(m_lockItem);
            // Added to the scene itself and not under the root, so it neither roams nor zooms with
            // the page.
            m_page.addItem(m_lockItem);
        }
        centreLockItem();
    } else {
        // The picture stays ours for the next lock.
        if (m_lockItem && m_lockItem->scene() == &m_page)
            m_page.removeItem(m_lockItem);
    }
    m_page.menus().lockChanged(locked);
    m_locked = locked;
    emit m_page.changed();
}

// Called on locking and when the scene rectangle changes. In a view of 1920 by 1080 a picture of
// 100 by 100 goes to (910, 490).
void PageModel::centreLockItem()
{
    if (!m_lockItem || m_lockItem->scene() != &m_page)
        return;
    const QRectF rect = m_page.sceneRect();
    const QSizeF size = m_lockItem->boundingRect().size();
    m_lockItem->setPos((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2);
}

// Narrows the scene's selection to items the root holds and that are CustomAbstractItems. Qt
// promises no order for it, so first() on the result is not the item selected first.
QList<CustomAbstractItem *> PageModel::selectedItems() const
{
    QList<CustomAbstractItem *> result;
    for (QGraphicsItem *selected : m_page.QGraphicsScene::selectedItems()) {
        if (!m_parentItem->holds(selected))
            continue;
        if (auto *item = dynamic_cast<CustomAbstractItem *>(selected))
            result << item;
    }
    return result;
}

QList<CustomAbstractItem *> PageModel::selectedUnlockedItems() const
{
    QList<CustomAbstractItem *> result;
    for (CustomAbstractItem *item : selectedItems()) {
        if (!item->locked())
            result << item;
    }
    return result;
}

QList<CustomAbstractItem *> PageModel::selectedLockedItems() const
{
    QList<CustomAbstractItem *> result;
    for (CustomAbstractItem *item : selectedItems()) {
        if (item->locked())
            result << item;
    }
    return result;
}

// Leaves out hidden items, and with them the removed ones. Code that must reach those too, as the
// zoom does, uses pageItems().
QList<CustomAbstractItem *> PageModel::childItems() const
{
    QList<CustomAbstractItem *> result;
    for (QGraphicsItem *child : m_parentItem->pageItems()) {
        if (!child->isVisible())
            continue;
        if (auto *item = dynamic_cast<CustomAbstractItem *>(child))
            result << item;
    }
    return result;
}

namespace {
// Stops the Flash items and the videos among items and inside their
// groups; audio goes on playing.
void stopMediaIn(const QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items) {
        if (item->type() == CustomItemTypeSwf) {
            static_cast<CustomSwfItem *>(item)->closeSwfPlayer();
        } else if (item->type() == CustomItemTypeMedia) {
            auto *media = static_cast<CustomMediaItem *>(item);
            if (!media->isAudio())
                media->stop();
        } else if (item->type() == CustomItemTypeGroup) {
            stopMediaIn(item->childItems());
        }
    }
}

// Unlike stopMediaIn() this hands audio to the call as well and passes over Flash items. It looks
// inside groups at any depth.
template<typename Call>
void forEachMediaIn(const QList<QGraphicsItem *> &items, Call call)
{
    for (QGraphicsItem *item : items) {
        if (item->type() == CustomItemTypeMedia)
            call(static_cast<CustomMediaItem *>(item));
        else if (item->type() == CustomItemTypeGroup)
            forEachMediaIn(item->childItems(), call);
    }
}
} // namespace

void PageModel::stopMediaItem()
{
    stopMediaIn(m_parentItem->childItems());
}

void PageModel::enterScreenPostil()
{
    forEachMediaIn(m_parentItem->childItems(), [](CustomMediaItem *media) { media->mediaEnterOfficePostil(); });
}

void PageModel::exitScreenPostil()
{
    forEachMediaIn(m_parentItem->childItems(), [](CustomMediaItem *media) { media->mediaExitOfficePostil(); });
}

// Call it from the thread the page lives in, since Qt cannot pull an object over from another one.
// The scene takes its QObject children along, the cache timer among them.
void PageModel::moveToThread(QThread *thread)
{
    m_page.QObject::moveToThread(thread);
    for (QGraphicsItem *item : m_page.items()) {
        // Plain graphics items are not QObjects and belong to no thread, so those that are
        // QGraphicsObjects are the ones moved.
        if (QGraphicsObject *object = item->toGraphicsObject())
            object->moveToThread(thread);
    }
}
