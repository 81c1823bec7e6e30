#include "canvas/page/workspace.h"

#include "canvas/input/inputdispatch.h"
#include "canvas/page/iteminserter.h"
#include "canvas/page/backgroundimageitem.h"
#include "canvas/page/backgroundtextureitem.h"
#include "canvas/page/itembin.h"
#include "canvas/menus/itemmenu.h"
#include "canvas/menus/itemtool.h"
#include "canvas/page/pageactions.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "canvas/page/pageroot.h"
#include "canvas/page/pagestream.h"
#include "canvas/menus/recyclebin.h"
#include "canvas/menus/slider.h"
#include "canvas/page/tableinsertion.h"
#include "content/table/tablemenu.h"
#include "canvas/page/textinsertion.h"
#include "canvas/menus/workspacemenu.h"
#include "content/media/custommediaitem.h"
#include "content/media/customswfitem.h"
#include "content/text/customtextitem.h"
#include "content/formula/formulatoreditor.h"
#include "content/text/texttool.h"
#include "instruments/custommeasuretoolitem.h"
#include "items/customabstractitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "items/linkopener.h"
#include "content/media/extensions.h"
#include "platform/corelog.h"
#include "platform/coreplatform.h"
#include "platform/corerandom.h"
#include "platform/coresettings.h"
#include "platform/platformdialogs.h"
#include "records/recordreader.h"
#include "platform/screeninfo.h"
#include "records/itemrecord.h"
#include "records/itemkinds.h"
#include "shapes/customellipseitem.h"
#include "shapes/custompolygonitem.h"
#include "state/boardcontext.h"

#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QPaintDevice>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QUndoStack>

WorkSpace::WorkSpace(QObject *parent)
    : QGraphicsScene(parent)
{
    initialize();
}

WorkSpace::WorkSpace(const QRectF &sceneRect, QObject *parent)
    : QGraphicsScene(sceneRect, parent)
{
    initialize();
}

WorkSpace::WorkSpace(qreal x, qreal y, qreal width, qreal height, QObject *parent)
    : QGraphicsScene(x, y, width, height, parent)
{
    initialize();
}

WorkSpace::~WorkSpace()
{
    qCDebug(lcCore) << "Destroy WorkSpace";
    // The instruments outlive every page: take them off before the scene
    // deletes its items.
    for (CustomMeasureToolItem *instrument : measureTools()) {
        if (instrument->scene() == this)
            removeItem(instrument);
    }
    m_cacheTimer->stop();
    m_cacheItems.clear();
    m_cacheQueued.clear();
    // Page items go first, while the scene and its recorder still exist.
    delete m_parentItem;
    m_parentItem = nullptr;
    m_recorder.reset();
    // The text being inserted may be on any page; a page's end forgets it.
    BoardContext::instance().setPendingText(nullptr);
    // Shown, the lock picture goes with the scene; taken off, it is ours.
    if (m_lockItem && m_lockItem->scene() != this)
        delete m_lockItem;
    m_lockItem = nullptr;
    delete m_cacheTimer;
}

void WorkSpace::initialize()
{
    m_actions = std::make_unique<PageActions>(*this);
    m_id = QUuid::createUuid();
    // The bins cull the page's subtrees for painting and hit tests; a BSP
    // index over every stroke would cost more to keep than it saves.
    setItemIndexMethod(NoIndex);
    m_backgroundImage = new BackgroundImageItem();
    m_backgroundImage->setZValue(1.0);
    m_backgroundImage->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    addItem(m_backgroundImage);
    m_backgroundTexture = new BackgroundTextureItem();
    m_backgroundTexture->setZValue(0.0);
    m_backgroundTexture->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    addItem(m_backgroundTexture);
    m_parentItem = new PageRoot();
    m_parentItem->setZValue(2.0);
    m_parentItem->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    addItem(m_parentItem);
    m_parentItem->setCrowdedHandler([this] {
        QTimer::singleShot(0, this, [this] {
            if (m_parentItem)
                m_parentItem->gather();
        });
    });
    m_touchItems.fill(nullptr, PointerSlots);
    m_selectPathItems.fill(nullptr, PointerSlots);

    m_cacheTimer = new QTimer(this);
    m_cacheTimer->setSingleShot(true);
    m_cacheTimer->setInterval(2000);
    connect(m_cacheTimer, &QTimer::timeout, this, &WorkSpace::updateItemCache);
    m_input = std::make_unique<InputDispatch>(this);
}

void WorkSpace::appendItemForUpdateCache(CustomAbstractItem *item)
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
    if (!m_cacheTimer->isActive())
        m_cacheTimer->start();
}

QTimer *WorkSpace::cacheTimer() const
{
    return m_cacheTimer;
}

void WorkSpace::updateItemCache()
{
    m_cacheQueued.clear();
    while (!m_cacheItems.isEmpty()) {
        QPointer<CustomAbstractItem> item = m_cacheItems.takeFirst();
        if (!item)
            continue;
        // Only the stroke kinds that keep a cache picture registered a
        // rebuild; anything else is dropped from the queue.
        const ItemKind *kind = ItemKinds::find(item->type());
        if (kind && kind->updateCache)
            kind->updateCache(item);
    }
}

QUuid WorkSpace::id() const
{
    return m_id;
}

void WorkSpace::setId(const QUuid &id)
{
    m_id = id;
}

int WorkSpace::index() const
{
    return m_index;
}

void WorkSpace::setIndex(int index)
{
    m_index = index;
}

QGraphicsRectItem *WorkSpace::parentItem() const
{
    return m_parentItem;
}

QList<QGraphicsItem *> WorkSpace::pageItems() const
{
    return m_parentItem->pageItems();
}

bool WorkSpace::isPageItem(const QGraphicsItem *item) const
{
    return m_parentItem && m_parentItem->holds(item);
}

void WorkSpace::releaseFromBin(QGraphicsItem *item)
{
    if (m_parentItem)
        m_parentItem->release(item);
}

QGraphicsItem *WorkSpace::itemAt(const QPointF &pos, const QTransform &deviceTransform) const
{
    // A bin's shape is its bounds, so that the scene can skip it whole; a
    // point between its strokes reaches what lies beneath.
    const QList<QGraphicsItem *> hits = items(pos, Qt::IntersectsItemShape, Qt::DescendingOrder, deviceTransform);
    for (QGraphicsItem *hit : hits) {
        if (!ItemBin::isBin(hit))
            return hit;
    }
    return nullptr;
}

void WorkSpace::setUndoStack(QUndoStack *stack)
{
    m_undoStack = stack;
}

QUndoStack *WorkSpace::undoStack() const
{
    return m_undoStack.data();
}

PageActions &WorkSpace::actions()
{
    return *m_actions;
}

bool WorkSpace::enableRecord(bool enable)
{
    if (!enable) {
        m_recorder.reset();
        return true;
    }
    if (!m_recorder) {
        auto recorder = std::make_unique<PageRecorder>(m_id);
        // A recording without its file would replay nothing while claiming
        // a length; the recorder has said why.
        if (!recorder->isFileOpen())
            return false;
        m_recorder = std::move(recorder);
        m_recorder->createWorkSpace();
        // A replay starts from the background the page has now, written as
        // the changes that would have set it.
        if (backgroundBrush().style() != Qt::NoBrush)
            m_recorder->setBackgroundColor(backgroundBrush().color());
        if (!backgroundTexture().isNull())
            m_recorder->setBackgroundTexture(backgroundTexture());
        if (!backgroundImage().isNull())
            m_recorder->setBackgroundImage(backgroundImage());
    }
    return true;
}

void WorkSpace::setRecorder(PageRecorder *recorder)
{
    m_recorder.reset(recorder);
}

PageRecorder *WorkSpace::recorder() const
{
    return m_recorder.get();
}

void WorkSpace::renderItem(QPainter *painter, QGraphicsItem *item)
{
    if (!painter || !painter->device())
        return;
    renderItemTo(painter, item, QRectF(0, 0, painter->device()->width(), painter->device()->height()));
}

void WorkSpace::renderPageItem(QPainter *painter, QGraphicsItem *item)
{
    if (item)
        renderItemTo(painter, item, item->sceneBoundingRect());
}

void WorkSpace::renderItemTo(QPainter *painter, QGraphicsItem *item, const QRectF &target)
{
    if (!painter || !item || !painter->isActive())
        return;
    const QRectF source = item->sceneBoundingRect();
    if (!(source.width() > 0) || !(source.height() > 0) || !qIsFinite(source.width())
        || !qIsFinite(source.height()))
        return;

    // A paint() that renders another item keeps the outer render's state.
    const bool outerRender = m_isRenderItem;
    QGraphicsItem *const outerItem = m_currentRenderItem;
    m_isRenderItem = true;
    m_currentRenderItem = item;
    painter->save();
    painter->setClipRect(target, Qt::IntersectClip);
    QTransform toDevice;
    toDevice.translate(target.left(), target.top());
    toDevice.scale(target.width() / source.width(), target.height() / source.height());
    toDevice.translate(-source.left(), -source.top());
    const QTransform base = painter->worldTransform();
    // Only the item's own subtree is painted: the cost follows the item,
    // not the page. Its own opacity and effect, and those of its
    // ancestors, stay out of the picture, since whatever shows the picture
    // applies them.
    paintSubtree(painter, item, item, toDevice * base, 1.0);
    painter->restore();
    m_isRenderItem = outerRender;
    m_currentRenderItem = outerItem;
}

void WorkSpace::paintSubtree(QPainter *painter, QGraphicsItem *root, QGraphicsItem *item,
                             const QTransform &sceneToDevice, qreal opacity)
{
    const QTransform itemToDevice = item->sceneTransform() * sceneToDevice;
    const bool clipChildren = item->flags() & QGraphicsItem::ItemClipsChildrenToShape;
    const QList<QGraphicsItem *> children = item->childItems(); // in stacking order
    auto paintChildren = [&](bool behind) {
        for (QGraphicsItem *child : children) {
            const bool childBehind = (child->flags() & QGraphicsItem::ItemStacksBehindParent) || child->zValue() < 0;
            // Items that ignore transformations sit at a view's scale, not
            // the item's.
            if (childBehind != behind || !child->isVisibleTo(root)
                || (child->flags() & QGraphicsItem::ItemIgnoresTransformations))
                continue;
            const qreal childOpacity = (child->flags() & QGraphicsItem::ItemIgnoresParentOpacity)
                ? child->opacity()
                : opacity * child->opacity();
            if (childOpacity <= 0)
                continue;
            if (clipChildren) {
                painter->save();
                painter->setWorldTransform(itemToDevice);
                painter->setClipPath(item->shape(), Qt::IntersectClip);
            }
            paintSubtree(painter, root, child, sceneToDevice, childOpacity);
            if (clipChildren)
                painter->restore();
        }
    };
    paintChildren(true);
    if (!(item->flags() & QGraphicsItem::ItemHasNoContents)) {
        painter->save();
        painter->setWorldTransform(itemToDevice);
        painter->setOpacity(opacity);
        if (item->flags() & QGraphicsItem::ItemClipsToShape)
            painter->setClipPath(item->shape(), Qt::IntersectClip);
        QStyleOptionGraphicsItem option;
        option.state = QStyle::State_None;
        if (item->isEnabled())
            option.state |= QStyle::State_Enabled;
        option.exposedRect = item->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        option.palette = palette();
        item->paint(painter, &option, nullptr);
        painter->restore();
    }
    paintChildren(false);
}

bool WorkSpace::isRenderItem() const
{
    return m_isRenderItem;
}

QGraphicsItem *WorkSpace::currentRenderItem() const
{
    return m_currentRenderItem;
}

void WorkSpace::showItem(CustomAbstractItem *item)
{
    if (item->scene() != this) {
        // Qt 5.15 crashes when an item is re-parented straight into another
        // scene; taking it out of its old scene first is safe.
        if (QGraphicsScene *old = item->scene())
            old->removeItem(item);
        item->setParentItem(m_parentItem);
    } else
        item->setVisible(true);
}

void WorkSpace::addCustomItem(CustomAbstractItem *item)
{
    if (!item)
        return;
    showItem(item);
    RecordGroup group(m_recorder.get(), RecordGroup::AddRemoveItem);
    if (m_recorder)
        m_recorder->addItem(item->id());
}

void WorkSpace::addCustomItem(const QList<CustomAbstractItem *> &items)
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

void WorkSpace::removeCustomItem(CustomAbstractItem *item)
{
    if (!item)
        return;
    item->setVisible(false);
    RecordGroup group(m_recorder.get(), RecordGroup::AddRemoveItem);
    if (m_recorder)
        m_recorder->removeItem(item->id());
}

void WorkSpace::removeCustomItem(const QList<CustomAbstractItem *> &items)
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

int WorkSpace::areaWidthMin() const
{
    return m_areaWidthMin;
}

int WorkSpace::areaWidthMax() const
{
    return m_areaWidthMax;
}

int WorkSpace::areaHeightMin() const
{
    return m_areaHeightMin;
}

int WorkSpace::areaHeightMax() const
{
    return m_areaHeightMax;
}

QPointF WorkSpace::areaTopLeft() const
{
    return QPointF(m_areaLeft, m_areaTop);
}

void WorkSpace::areaSizeInertiaChange(QPointF topLeft, int width, int height)
{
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
    const QRectF rect = sceneRect();
    m_areaWidthMin = int(rect.width());
    m_areaHeightMin = int(rect.height());
    updateAreaMax();
    emit areaSizeChanged();
}

void WorkSpace::updateAreaMax()
{
    m_areaWidthMax = int(m_areaRight - m_areaLeft);
    m_areaHeightMax = int(m_areaBottom - m_areaTop);
}

void WorkSpace::adjustArea(double factor)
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
    emit areaSizeChanged();
}

void WorkSpace::roam(const QPointF &delta)
{
    if (!qIsFinite(delta.x()) || !qIsFinite(delta.y()))
        return;
    m_parentItem->moveBy(delta.x(), delta.y());
    m_backgroundTexture->moveBy(delta.x(), delta.y());
    refreshTextureRect();
    // The item toolbar stays beside the item it serves.
    ItemTool *tool = itemTool();
    if (tool && tool->isVisible())
        tool->move(tool->pos() + delta.toPoint());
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
    const QRectF rect = sceneRect();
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
    emit areaSizeChanged();
    emit hasRoam(true);
}

void WorkSpace::setSceneRect(const QRectF &rect, int backgroundType)
{
    qCDebug(lcCore) << "***************************";
    QGraphicsScene::setSceneRect(rect);
    m_backgroundImage->setBoundingRect(rect, backgroundType);
    refreshTextureRect();
    if (rect.width() > m_areaRight)
        m_areaRight = rect.width();
    if (rect.height() > m_areaBottom)
        m_areaBottom = rect.height();
    m_areaWidthMin = int(rect.width());
    m_areaHeightMin = int(rect.height());
    updateAreaMax();
    centreLockItem();
}

void WorkSpace::scrollH(int value)
{
    const double left = -double(value);
    m_parentItem->moveBy(left - m_areaLeft, 0);
    m_backgroundTexture->moveBy(left - m_areaLeft, 0);
    refreshTextureRect();
    m_areaLeft = left;
    m_areaRight = left + m_areaWidthMax;
}

void WorkSpace::scrollV(int value)
{
    const double top = -double(value);
    m_parentItem->moveBy(0, top - m_areaTop);
    m_backgroundTexture->moveBy(0, top - m_areaTop);
    refreshTextureRect();
    m_areaTop = top;
    m_areaBottom = top + m_areaHeightMax;
}

void WorkSpace::reset()
{
    if (m_locked)
        return;
    roam(-m_parentItem->scenePos());
}

void WorkSpace::lock(bool locked)
{
    if (locked) {
        if (!m_lockItem) {
            m_lockItem = new QGraphicsPixmapItem(QPixmap(QStringLiteral(":/lock_hd.png")));
            m_lockItem->setZValue(10.0);
        }
        if (m_lockItem->scene() != this) {
            if (QGraphicsScene *other = m_lockItem->scene())
                other->removeItem(m_lockItem);
            addItem(m_lockItem);
        }
        centreLockItem();
        if (ItemTool *tool = itemTool())
            tool->setEnabled(false);
    } else {
        // The picture stays ours for the next lock.
        if (m_lockItem && m_lockItem->scene() == this)
            removeItem(m_lockItem);
        Slider *bar = slider();
        if (bar && bar->isVisible())
            bar->hide();
        if (ItemTool *tool = itemTool())
            tool->setEnabled(true);
    }
    m_locked = locked;
    emit changed();
}

void WorkSpace::lock()
{
    lock(true);
}

void WorkSpace::unlock()
{
    lock(false);
}

bool WorkSpace::locked() const
{
    return m_locked;
}

QGraphicsPixmapItem *WorkSpace::lockItem() const
{
    return m_lockItem;
}

void WorkSpace::centreLockItem()
{
    if (!m_lockItem || m_lockItem->scene() != this)
        return;
    const QRectF rect = sceneRect();
    const QSizeF size = m_lockItem->boundingRect().size();
    m_lockItem->setPos((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2);
}

CustomAbstractItem *WorkSpace::touchItem(int slot) const
{
    return slot >= 0 && slot < PointerSlots ? m_touchItems.at(slot) : nullptr;
}

void WorkSpace::setTouchItem(int slot, CustomAbstractItem *item)
{
    if (slot >= 0 && slot < PointerSlots)
        m_touchItems[slot] = item;
}

QGraphicsPathItem *WorkSpace::selectPathItem(int slot) const
{
    return slot >= 0 && slot < PointerSlots ? m_selectPathItems.at(slot) : nullptr;
}

void WorkSpace::setSelectPathItem(int slot, QGraphicsPathItem *item)
{
    if (slot >= 0 && slot < PointerSlots)
        m_selectPathItems[slot] = item;
}

void WorkSpace::resetTempItems()
{
    m_touchItems.fill(nullptr);
}

void WorkSpace::resetTempSelectPathItem()
{
    // Outlines still on the page stay where they are; only the slots forget
    // them.
    m_selectPathItems.fill(nullptr);
}

void WorkSpace::resetAllTempVar()
{
    resetTempItems();
    resetTempSelectPathItem();
}

void WorkSpace::sceneChanged()
{
    // A free polygon still being drawn ends with the vertices placed so far
    // and the pointer's last spot, before its slot forgets it.
    for (CustomAbstractItem *item : qAsConst(m_touchItems)) {
        if (item && item->type() == CustomItemTypePolygon)
            static_cast<CustomPolygonItem *>(item)->endDraw();
    }
    // Outlines and temporary strokes still pending would stay on the page as
    // debris nobody can select, erase or save.
    m_input->toolChanged();
    resetAllTempVar();
    // Keys no longer go into a text, and its format bar goes.
    CustomTextItem::leaveTexts(this);
}

void WorkSpace::drawLine(QPointF start, QPointF end, bool isEnd, bool isStart)
{
    m_input->shapeTool().drawLine(start, end, isEnd, isStart);
}

void WorkSpace::drawArc(QPointF rectTopLeft, qreal width, qreal height, qreal startAngle, qreal sweepLength,
                        int type, bool isEnd, bool isStart)
{
    m_input->shapeTool().drawArc(rectTopLeft, width, height, startAngle, sweepLength, type, isEnd, isStart);
}

void WorkSpace::cancelTouch()
{
    // The view never passes a cancelled sequence to the scene; without this
    // all mouse input would stay ignored until the next touch end.
    m_touchHandling = false;
    m_gestureItems.clear();
    m_input->cancelTouch();
    sceneChanged();
}

bool WorkSpace::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return m_input->touchEvent(static_cast<QTouchEvent *>(e));
    default:
        return QGraphicsScene::event(e);
    }
}

void WorkSpace::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    m_input->mousePressEvent(e);
}

void WorkSpace::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    m_input->mouseMoveEvent(e);
}

void WorkSpace::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    m_input->mouseReleaseEvent(e);
}

void WorkSpace::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e)
{
    m_input->mouseDoubleClickEvent(e);
}

void WorkSpace::multiGesture(QTouchEvent *e)
{
    m_input->multiGesture(e);
}

void WorkSpace::multiWrite(QTouchEvent *e)
{
    m_input->multiWrite(e);
}

void WorkSpace::erasePixel(QTouchEvent *e)
{
    m_input->erasePixel(e);
}

QList<QPointF> WorkSpace::eraseTrail() const
{
    return m_input->eraserTool().trail();
}

QList<QGraphicsPathItem *> WorkSpace::eraseSegments() const
{
    return m_input->eraserTool().segments();
}

void WorkSpace::removeUnnecessaryPoint()
{
    m_input->removeUnnecessaryPoint();
}

CustomAbstractItem *WorkSpace::lastItem() const
{
    return m_input->writingTool().lastItem();
}

int WorkSpace::pressAction() const
{
    return m_input->pressAction();
}

void WorkSpace::moveSlider2UnlockPage()
{
    const QList<QGraphicsView *> shown = views();
    Slider *bar = slider();
    if (!bar || shown.isEmpty())
        return;
    QGraphicsView *view = shown.first();
    const QRectF rect = sceneRect();
    const QPoint bottom = view->viewport()->mapToGlobal(
        view->mapFromScene(QPointF(rect.left() + rect.width() / 2, rect.bottom())));
    disconnect(bar, &Slider::finished, nullptr, nullptr);
    connect(bar, &Slider::finished, this, qOverload<>(&WorkSpace::unlock));
    bar->setText(tr("Move To Unlock Page"));
    bar->show();
    bar->move(bottom.x() - bar->width() / 2, bottom.y() - bar->height() - 20);
}

bool WorkSpace::touchHandling() const
{
    return m_touchHandling;
}

void WorkSpace::setTouchHandling(bool handling)
{
    m_touchHandling = handling;
}

double WorkSpace::scaleRatio() const
{
    return m_scaleRatio;
}

void WorkSpace::applyScale(double factor)
{
    // A zero or negative factor would leave items with transforms that
    // cannot be inverted, and every later zoom step undefined.
    if (!qIsFinite(factor) || factor <= 0)
        return;
    const QPointF centre = sceneRect().center();
    adjustArea(factor);
    // Removed items are only hidden; they zoom too, so that undoing a delete
    // brings them back at the page's current scale and place.
    for (QGraphicsItem *item : m_parentItem->pageItems()) {
        const QPointF p = item->mapFromScene(centre);
        item->setTransform(
            QTransform(item->transform()).translate(p.x(), p.y()).scale(factor, factor).translate(-p.x(), -p.y()));
    }
    // The bins keep what they held before the zoom until told.
    m_parentItem->tightenBins();
    m_scaleRatio *= factor;
    emit scaleChanged(m_scaleRatio);
}

void WorkSpace::scale(qreal ratio)
{
    if (!qIsFinite(ratio))
        return;
    if (ratio < 0.01)
        ratio = 0.01;
    applyScale(1 + (ratio / m_scaleRatio - 1) * 0.7);
}

void WorkSpace::partScale(qreal ratio)
{
    if (!qIsFinite(ratio) || ratio * m_scaleRatio > 100000.0)
        return;
    applyScale(ratio);
}

void WorkSpace::emitlinkToPage(const QString &link, bool flag)
{
    m_skipItemTool = true;
    emit linkToPage(link, flag);
    if (ItemTool *tool = itemTool())
        tool->hide();
}

void WorkSpace::itemChange(CustomAbstractItem *item)
{
    emit itemChanged(item);
}

QList<CustomAbstractItem *> WorkSpace::selectedItems() const
{
    QList<CustomAbstractItem *> result;
    for (QGraphicsItem *selected : QGraphicsScene::selectedItems()) {
        if (!m_parentItem->holds(selected))
            continue;
        if (auto *item = dynamic_cast<CustomAbstractItem *>(selected))
            result << item;
    }
    return result;
}

QList<CustomAbstractItem *> WorkSpace::selectedUnlockedItems() const
{
    QList<CustomAbstractItem *> result;
    for (CustomAbstractItem *item : selectedItems()) {
        if (!item->locked())
            result << item;
    }
    return result;
}

QList<CustomAbstractItem *> WorkSpace::selectedLockedItems() const
{
    QList<CustomAbstractItem *> result;
    for (CustomAbstractItem *item : selectedItems()) {
        if (item->locked())
            result << item;
    }
    return result;
}

QList<CustomAbstractItem *> WorkSpace::childItems() const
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

QString WorkSpace::linkOfSelectedItem() const
{
    const QList<CustomAbstractItem *> selected = selectedItems();
    return selected.size() == 1 ? selected.first()->link() : QString();
}

bool WorkSpace::isGroupItemDrop2TableEnable(CustomGroupItem *group) const
{
    if (!group)
        return true;
    for (CustomAbstractItem *member : group->childItems()) {
        const int type = member->type();
        if (type == CustomItemTypeTable || type == CustomItemTypeText)
            return false;
        if (type == CustomItemTypeGroup
            && !isGroupItemDrop2TableEnable(static_cast<CustomGroupItem *>(member)))
            return false;
    }
    return true;
}

QList<CustomAbstractItem *> WorkSpace::clipboardItems()
{
    return BoardContext::instance().clipboard();
}

void WorkSpace::clearOwnClipboard()
{
    qDeleteAll(BoardContext::instance().takeClipboard());
}

void WorkSpace::copySelectedItem()
{
    const QList<CustomAbstractItem *> selected = selectedItems();
    if (selected.isEmpty())
        return;
    clearOwnClipboard();
    QList<CustomAbstractItem *> copies;
    for (CustomAbstractItem *item : selected) {
        // Instruments and kinds without a copy are left out.
        if (CustomAbstractItem *copy = copyCustomItem(item))
            copies << copy;
    }
    // Other programs get a picture of the first item.
    const QSize size = selected.first()->sceneBoundingRect().toRect().size();
    QPixmap picture(size);
    if (!picture.isNull()) {
        picture.fill(QColor(255, 255, 255, 0));
        QPainter painter(&picture);
        renderItem(&painter, selected.first());
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setPixmap(picture, QClipboard::Clipboard);
    BoardContext::instance().setClipboard(copies);
}

void WorkSpace::paste()
{
    QPointF target;
    const QList<QGraphicsView *> pageViews = views();
    if (!pageViews.isEmpty()) {
        const int dx = CoreRandom::next() % 100;
        const int dy = CoreRandom::next() % 100;
        QGraphicsView *view = pageViews.first();
        target = view->mapToScene(view->mapFromGlobal(QCursor::pos())) + QPointF(dx, dy);
    } else {
        const qreal x = CoreRandom::next() % 200 + sceneRect().width() / 3.0;
        const qreal y = CoreRandom::next() % 200 + sceneRect().height() / 3.0;
        target = QPointF(x, y);
    }
    // With an empty own clipboard a picture, else a text, of the system
    // clipboard is inserted (a picture near the page centre: the target is
    // not used); the insertions do their own undo and recording.
    const QList<CustomAbstractItem *> sources = BoardContext::instance().clipboard();
    if (sources.isEmpty()) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        if (!clipboard->pixmap().isNull())
            insertPicture(clipboard->pixmap().toImage(), QPointF(0, 0), false);
        else if (!clipboard->text().isEmpty())
            insertText(clipboard->text());
        return;
    }

    QList<CustomAbstractItem *> pasted;
    QRectF united;
    for (CustomAbstractItem *source : sources) {
        CustomAbstractItem *item = copyCustomItem(source);
        if (!item)
            continue;
        item->setParentItem(m_parentItem);
        item->installToolItem();
        united |= item->sceneBoundingRect();
        pasted << item;
    }
    if (pasted.isEmpty())
        return;
    // The set lands centred on the target, its items keeping their places
    // to one another.
    const QPointF shift = target - united.center();
    if (qIsFinite(shift.x()) && qIsFinite(shift.y())) {
        for (CustomAbstractItem *item : qAsConst(pasted))
            item->moveBy(shift.x(), shift.y());
    }
    m_actions->addNew(pasted, PageActions::Report::Copies);
}

void WorkSpace::cutSelectedItem()
{
    if (m_locked)
        return;
    const QList<CustomAbstractItem *> unlocked = selectedUnlockedItems();
    if (unlocked.isEmpty())
        return;
    copySelectedItem();
    m_actions->remove(unlocked);
}

void WorkSpace::cloneSelectedItem()
{
    copySelectedItem();
    paste();
}

void WorkSpace::deleteSelectedItem()
{
    const QList<CustomAbstractItem *> unlocked = selectedUnlockedItems();
    if (unlocked.isEmpty())
        return;
    m_actions->remove(unlocked);
}

void WorkSpace::clearAllItems()
{
    resetTempItems();
    resetTempSelectPathItem();
    QList<CustomAbstractItem *> unlocked;
    for (CustomAbstractItem *item : childItems()) {
        if (!item->locked())
            unlocked << item;
    }
    if (unlocked.isEmpty())
        return;
    m_actions->remove(unlocked);
}

void WorkSpace::selectAllItems()
{
    for (CustomAbstractItem *item : childItems())
        item->setSelected(true);
    moveSlider2GroupItem();
}

void WorkSpace::selectLockedItems()
{
    for (CustomAbstractItem *item : selectedItems())
        item->setSelected(false);
    for (CustomAbstractItem *item : childItems()) {
        if (item->locked())
            item->setSelected(true);
    }
}

void WorkSpace::lockSelectedItem()
{
    const QList<CustomAbstractItem *> unlocked = selectedUnlockedItems();
    if (unlocked.isEmpty())
        return;
    m_actions->setLocked(unlocked, true);
}

void WorkSpace::unlockSelectedItem()
{
    // Locked members of groups are unlocked too: the whole selection counts.
    QList<CustomAbstractItem *> locked;
    for (QGraphicsItem *selected : QGraphicsScene::selectedItems()) {
        auto *item = dynamic_cast<CustomAbstractItem *>(selected);
        if (item && item->locked())
            locked << item;
    }
    if (locked.isEmpty())
        return;
    m_actions->setLocked(locked, false);
}

void WorkSpace::sortSelectedItem(int order)
{
    switch (order) {
    case 0:
        topSelectedItem();
        break;
    case 1:
        upSelectedItem();
        break;
    case 2:
        downSelectedItem();
        break;
    case 3:
        bottomSelectedItem();
        break;
    default:
        break;
    }
}

void WorkSpace::topSelectedItem()
{
    stackSelectedItems(StackMove::Top);
}

void WorkSpace::upSelectedItem()
{
    stackSelectedItems(StackMove::Up);
}

void WorkSpace::downSelectedItem()
{
    stackSelectedItems(StackMove::Down);
}

void WorkSpace::bottomSelectedItem()
{
    stackSelectedItems(StackMove::Bottom);
}

void WorkSpace::stackSelectedItems(StackMove move)
{
    if (m_locked)
        return;
    const QList<CustomAbstractItem *> selected = selectedUnlockedItems();
    if (selected.isEmpty())
        return;
    // Items stack among their siblings; in bins, most of them would not be.
    m_parentItem->releaseAll();
    // The sibling order before any move; Z values are never touched, so
    // items of different Z keep their order.
    const QList<CustomAbstractItem *> siblings = childItems();
    for (CustomAbstractItem *item : selected) {
        const int i = siblings.indexOf(item);
        if (i < 0)
            continue;
        const qreal z = item->zValue();
        switch (move) {
        case StackMove::Top:
            for (int j = i + 1; j < siblings.size(); ++j) {
                if (siblings.at(j)->zValue() == z)
                    siblings.at(j)->stackBefore(item);
            }
            break;
        case StackMove::Up:
            for (int j = i + 1; j < siblings.size(); ++j) {
                if (siblings.at(j)->zValue() == z) {
                    siblings.at(j)->stackBefore(item);
                    break;
                }
            }
            break;
        case StackMove::Down:
            for (int j = i - 1; j >= 0; --j) {
                if (siblings.at(j)->zValue() == z) {
                    item->stackBefore(siblings.at(j));
                    break;
                }
            }
            break;
        case StackMove::Bottom:
            for (int j = i - 1; j >= 0; --j) {
                if (siblings.at(j)->zValue() == z)
                    item->stackBefore(siblings.at(j));
            }
            break;
        }
    }
    update();
}

void WorkSpace::changeSelectedItemTransparency(int value, bool pressed, bool released)
{
    if (pressed) {
        m_transparencyItems = selectedUnlockedItems();
        m_transparencyOpacities.clear();
        for (CustomAbstractItem *item : qAsConst(m_transparencyItems))
            m_transparencyOpacities << item->opacity();
        return;
    }
    for (CustomAbstractItem *item : qAsConst(m_transparencyItems))
        item->setOpacity(value / 100.0);
    if (!released)
        return;
    m_actions->opacity(m_transparencyItems, value, m_transparencyOpacities);
    m_transparencyItems.clear();
    m_transparencyOpacities.clear();
}

void WorkSpace::mirrorSelectedItemLR()
{
    mirrorSelectedItems(-1.0, 1.0);
}

void WorkSpace::mirrorSelectedItemUD()
{
    mirrorSelectedItems(1.0, -1.0);
}

void WorkSpace::mirrorSelectedItems(qreal sx, qreal sy)
{
    if (m_locked)
        return;
    const QList<CustomAbstractItem *> items = selectedUnlockedItems();
    if (items.isEmpty())
        return;
    QList<QTransform> oldTransforms;
    QList<QTransform> newTransforms;
    for (CustomAbstractItem *item : items) {
        const QPointF c = item->boundingRect().center();
        const QTransform old = item->transform();
        QTransform mirrored = old;
        // Flipped about the centre of its own bounds, before its transform.
        mirrored.translate(c.x(), c.y());
        mirrored.scale(sx, sy);
        mirrored.translate(-c.x(), -c.y());
        oldTransforms << old;
        newTransforms << mirrored;
    }
    m_actions->transform(items, oldTransforms, newTransforms, true);
}

void WorkSpace::addSelectedItemToGroup()
{
    QList<CustomAbstractItem *> selected;
    for (QGraphicsItem *child : m_parentItem->pageItems()) {
        if (!child->isSelected())
            continue;
        if (auto *item = dynamic_cast<CustomAbstractItem *>(child))
            selected << item;
    }
    if (selected.size() < 2)
        return;
    auto *group = new CustomGroupItem(m_parentItem);
    group->installToolItem();
    QList<CustomAbstractItem *> members;
    QList<QUuid> ids;
    for (CustomAbstractItem *item : qAsConst(selected)) {
        group->addToGroup(item);
        // A locked item is refused; recording or undoing it as a member
        // would group it on replay and on redo.
        if (item->parentItem() != group)
            continue;
        members << item;
        ids << item->id();
    }
    if (members.size() < 2) {
        group->removeAllFromGroup();
        delete group;
        return;
    }
    group->setSelected(true);
    m_actions->grouped(group, members, ids);
    ItemTool *tool = itemTool();
    if (tool && tool->isVisible())
        tool->setUngroupEnable(true);
}

void WorkSpace::removeSelectedItemFromGroup()
{
    const QList<CustomAbstractItem *> unlocked = selectedUnlockedItems();
    if (unlocked.size() != 1 || unlocked.first()->type() != CustomItemTypeGroup)
        return;
    // The group's own ungrouping records, pushes and gives the members back.
    static_cast<CustomGroupItem *>(unlocked.first())->ungroup();
}

void WorkSpace::setSelectedItemLink(const QString &link)
{
    const QList<CustomAbstractItem *> unlocked = selectedUnlockedItems();
    if (unlocked.size() == 1)
        unlocked.first()->setLink(link, LinkTypeExternal);
}

void WorkSpace::openSelectedItemLink()
{
    const QList<CustomAbstractItem *> selected = selectedItems();
    if (selected.size() != 1)
        return;
    CustomAbstractItem *item = selected.first();
    if (item->link().isEmpty())
        return;
    if (item->linkType() == LinkTypePage)
        emit linkToPage(item->link(), true);
    else
        LinkOpener::open(item->link());
}

void WorkSpace::popupItemMenu(CustomAbstractItem *item, const QPoint &screenPos)
{
    ItemMenu *menu = itemMenu();
    if (!menu || !item)
        return;
    const QList<CustomAbstractItem *> unlocked = selectedUnlockedItems();
    ItemMenu::Selection selection;
    selection.clickedLocked = item->locked();
    selection.clickedType = item->type();
    selection.unlockedCount = unlocked.size();
    if (unlocked.size() == 1) {
        selection.singleType = unlocked.first()->type();
        if (selection.singleType == CustomItemTypePolygon) {
            // Both tests run: each clears its flag when the polygon no
            // longer has that circle.
            auto *polygon = static_cast<CustomPolygonItem *>(unlocked.first());
            selection.exCircleEnable = polygon->isExCircleEnable();
            selection.inCircleEnable = polygon->isInCircleEnable();
        }
    }
    menu->enableFor(selection);

    // The shared menu serves whichever page popped it up last.
    disconnect(menu, &ItemMenu::clone, nullptr, nullptr);
    disconnect(menu, &ItemMenu::cut, nullptr, nullptr);
    disconnect(menu, &ItemMenu::copy, nullptr, nullptr);
    disconnect(menu, &ItemMenu::paste, nullptr, nullptr);
    disconnect(menu, &ItemMenu::del, nullptr, nullptr);
    disconnect(menu, &ItemMenu::lock, nullptr, nullptr);
    disconnect(menu, &ItemMenu::unlock, nullptr, nullptr);
    disconnect(menu, &ItemMenu::group, nullptr, nullptr);
    disconnect(menu, &ItemMenu::ungroup, nullptr, nullptr);
    disconnect(menu, &ItemMenu::sort, nullptr, nullptr);
    disconnect(menu, &ItemMenu::mirrorLR, nullptr, nullptr);
    disconnect(menu, &ItemMenu::mirrorUD, nullptr, nullptr);
    disconnect(menu, &ItemMenu::openLink, nullptr, nullptr);
    disconnect(menu, &ItemMenu::show3D, nullptr, nullptr);
    disconnect(menu, &ItemMenu::show3DExpand, nullptr, nullptr);
    disconnect(menu, &ItemMenu::show2DSignal, nullptr, nullptr);
    disconnect(menu, &ItemMenu::showInCirclr, nullptr, nullptr);
    disconnect(menu, &ItemMenu::showExCirclr, nullptr, nullptr);
    disconnect(menu, &ItemMenu::backgroundCenter, nullptr, nullptr);
    disconnect(menu, &ItemMenu::backgroundTile, nullptr, nullptr);
    disconnect(menu, &ItemMenu::backgroundStrech, nullptr, nullptr);
    connect(menu, &ItemMenu::cut, this, &WorkSpace::cutSelectedItem);
    connect(menu, &ItemMenu::clone, this, &WorkSpace::cloneSelectedItem);
    connect(menu, &ItemMenu::paste, this, &WorkSpace::paste);
    connect(menu, &ItemMenu::del, this, &WorkSpace::deleteSelectedItem);
    connect(menu, &ItemMenu::copy, this, &WorkSpace::copySelectedItem);
    connect(menu, &ItemMenu::group, this, &WorkSpace::addSelectedItemToGroup);
    connect(menu, &ItemMenu::ungroup, this, &WorkSpace::removeSelectedItemFromGroup);
    connect(menu, &ItemMenu::lock, this, &WorkSpace::lockSelectedItem);
    connect(menu, &ItemMenu::unlock, this, &WorkSpace::unlockSelectedItem);
    connect(menu, &ItemMenu::mirrorLR, this, &WorkSpace::mirrorSelectedItemLR);
    connect(menu, &ItemMenu::mirrorUD, this, &WorkSpace::mirrorSelectedItemUD);
    connect(menu, &ItemMenu::openLink, this, &WorkSpace::openSelectedItemLink);
    connect(menu, &ItemMenu::show3D, this, &WorkSpace::show3DModel);
    connect(menu, &ItemMenu::show3DExpand, this, &WorkSpace::show3DModelExpand);
    connect(menu, &ItemMenu::sort, this, &WorkSpace::sortSelectedItem);
    connect(menu, &ItemMenu::show2DSignal, this, &WorkSpace::showSelected2DSignal);
    connect(menu, &ItemMenu::showExCirclr, this, &WorkSpace::showSelectedExcircle);
    connect(menu, &ItemMenu::showInCirclr, this, &WorkSpace::showSelectedIncircle);
    connect(menu, &ItemMenu::backgroundCenter, this, &WorkSpace::setBackground);
    connect(menu, &ItemMenu::backgroundTile, this, &WorkSpace::setBackground);
    connect(menu, &ItemMenu::backgroundStrech, this, &WorkSpace::setBackground);
    // The menu takes the mouse: the press that opened it never gets its
    // release here, and an item left grabbing would take the next click.
    if (QGraphicsItem *grabber = mouseGrabberItem())
        grabber->ungrabMouse();
    menu->popup(screenPos);
}

namespace {
// The figure toggles switch a flag of the first unlocked selected item when
// it is a polygon (or, for the measurements, an ellipse); then the whole
// page repaints. Nothing without an unlocked selection.
void toggleFigure(WorkSpace *page, void (*polygonToggle)(CustomPolygonItem *),
                  void (*ellipseToggle)(CustomEllipseItem *) = nullptr)
{
    const QList<CustomAbstractItem *> unlocked = page->selectedUnlockedItems();
    if (unlocked.isEmpty())
        return;
    CustomAbstractItem *item = unlocked.first();
    if (item->type() == CustomItemTypePolygon)
        polygonToggle(static_cast<CustomPolygonItem *>(item));
    else if (item->type() == CustomItemTypeEllipse && ellipseToggle)
        ellipseToggle(static_cast<CustomEllipseItem *>(item));
    page->update();
}
} // namespace

void WorkSpace::showSelected2DSignal()
{
    toggleFigure(
        this, [](CustomPolygonItem *polygon) { polygon->setShowPlanedSignal(!polygon->isShowPlanedSignal()); },
        [](CustomEllipseItem *ellipse) { ellipse->setShowPlanedSignal(!ellipse->isShowPlanedSignal()); });
}

void WorkSpace::showSelectedIncircle()
{
    toggleFigure(this, [](CustomPolygonItem *polygon) { polygon->setShowIncircle(!polygon->isShowIncircle()); });
}

void WorkSpace::showSelectedExcircle()
{
    toggleFigure(this, [](CustomPolygonItem *polygon) { polygon->setShowExcircle(!polygon->isShowExcircle()); });
}

void WorkSpace::popupWorkspaceMenu(const QPoint &screenPos)
{
    WorkSpaceMenu *menu = workspaceMenu();
    if (!menu)
        return;
    menu->setActionsEnabled(true);
    menu->entries().first()->setEnabled(canPaste());
    disconnect(menu, &WorkSpaceMenu::paste, nullptr, nullptr);
    disconnect(menu, &WorkSpaceMenu::selectAll, nullptr, nullptr);
    disconnect(menu, &WorkSpaceMenu::clear, nullptr, nullptr);
    disconnect(menu, &WorkSpaceMenu::setBackgroundColor, nullptr, nullptr);
    disconnect(menu, &WorkSpaceMenu::chooseBackgroundImage, nullptr, nullptr);
    disconnect(menu, &WorkSpaceMenu::clearBackgroundImage, nullptr, nullptr);
    disconnect(menu, &WorkSpaceMenu::chooseTextureImage, nullptr, nullptr);
    disconnect(menu, &WorkSpaceMenu::clearTextureImage, nullptr, nullptr);
    connect(menu, &WorkSpaceMenu::paste, this, &WorkSpace::paste);
    connect(menu, &WorkSpaceMenu::selectAll, this, &WorkSpace::selectAllItems);
    connect(menu, &WorkSpaceMenu::clear, this, &WorkSpace::clearAllItems);
    connect(menu, &WorkSpaceMenu::setBackgroundColor, this, qOverload<>(&WorkSpace::setBackgroundColor));
    connect(menu, &WorkSpaceMenu::chooseBackgroundImage, this, &WorkSpace::chooseBackgroundImage);
    connect(menu, &WorkSpaceMenu::clearBackgroundImage, this, &WorkSpace::clearBackgroundImage);
    connect(menu, &WorkSpaceMenu::chooseTextureImage, this, &WorkSpace::chooseTextureImage);
    connect(menu, &WorkSpaceMenu::clearTextureImage, this, &WorkSpace::clearTextureImage);
    menu->popup(screenPos);
}

bool WorkSpace::canPaste()
{
    if (!BoardContext::instance().clipboard().isEmpty())
        return true;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard && (!clipboard->pixmap().isNull() || !clipboard->text().isEmpty());
}

bool WorkSpace::mapToScreen(const QPointF &scenePos, QPoint &screenPos) const
{
    const QList<QGraphicsView *> pageViews = views();
    if (pageViews.isEmpty())
        return false;
    QGraphicsView *view = pageViews.first();
    screenPos = view->mapToGlobal(view->mapFromScene(scenePos));
    return true;
}

void WorkSpace::showItemTool()
{
    if (m_skipItemTool) {
        m_skipItemTool = false;
        return;
    }
    ItemTool *tool = itemTool();
    if (!tool)
        return;
    const QList<CustomAbstractItem *> selected = selectedItems();
    if (selected.isEmpty()) {
        tool->hide();
        return;
    }
    disconnect(tool, &ItemTool::cut, nullptr, nullptr);
    disconnect(tool, &ItemTool::paste, nullptr, nullptr);
    disconnect(tool, &ItemTool::copy, nullptr, nullptr);
    disconnect(tool, &ItemTool::lock, nullptr, nullptr);
    disconnect(tool, &ItemTool::unlock, nullptr, nullptr);
    disconnect(tool, &ItemTool::ungroup, nullptr, nullptr);
    disconnect(tool, &ItemTool::transparencyValue, nullptr, nullptr);
    CustomAbstractItem *first = selected.first();
    tool->setSliderValue(int(first->opacity() * 100));
    connect(tool, &ItemTool::cut, this, &WorkSpace::cutSelectedItem);
    connect(tool, &ItemTool::paste, this, &WorkSpace::paste);
    connect(tool, &ItemTool::copy, this, &WorkSpace::copySelectedItem);
    connect(tool, &ItemTool::lock, this, &WorkSpace::lockSelectedItem);
    connect(tool, &ItemTool::unlock, this, &WorkSpace::unlockSelectedItem);
    connect(tool, &ItemTool::ungroup, this, &WorkSpace::removeSelectedItemFromGroup);
    connect(tool, &ItemTool::transparencyValue, this, &WorkSpace::changeSelectedItemTransparency);

    const QList<CustomAbstractItem *> unlocked = selectedUnlockedItems();
    if (!unlocked.isEmpty())
        tool->setLockEnable();
    else
        tool->setUnLockEnable();
    tool->setPasteEnable(canPaste());
    tool->setUngroupEnable(false);
    for (CustomAbstractItem *item : unlocked) {
        if (item->type() == CustomItemTypeGroup) {
            tool->setUngroupEnable(true);
            break;
        }
    }

    const QRectF bounds = first->sceneBoundingRect();
    QPoint topLeft;
    if (!mapToScreen(bounds.topLeft(), topLeft))
        return;
    tool->move(ItemTool::placement(topLeft, bounds.height(), tool->size(), ScreenInfo::desktopSize()));
    tool->show();
    tool->setEnabled(!m_locked);
}

void WorkSpace::moveSlider2GroupItem()
{
    const QList<CustomAbstractItem *> unlocked = selectedUnlockedItems();
    Slider *bar = slider();
    if (!bar || unlocked.size() < 2)
        return;
    QRectF bounds;
    for (CustomAbstractItem *item : unlocked)
        bounds |= item->sceneBoundingRect();
    QPoint anchor;
    if (!mapToScreen(QPointF(bounds.center().x(), bounds.bottom()), anchor))
        return;
    disconnect(bar, &Slider::finished, nullptr, nullptr);
    connect(bar, &Slider::finished, this, &WorkSpace::addSelectedItemToGroup);
    bar->setText(tr("Move To Group Item"));
    bar->move(Slider::placement(anchor, bar->size(), ScreenInfo::desktopSize()));
    bar->show();
}

void WorkSpace::setPolygonType(int type)
{
    BoardContext::instance().setPolygonType(type);
}

int WorkSpace::polygonType()
{
    return BoardContext::instance().polygonType();
}

void WorkSpace::setSolidFigureType(int type)
{
    BoardContext::instance().setSolidFigureType(type);
}

int WorkSpace::solidFigureType()
{
    return BoardContext::instance().solidFigureType();
}

void WorkSpace::setLineStyle(int style)
{
    BoardContext::instance().setLineStyle(style);
}

int WorkSpace::lineStyle()
{
    return BoardContext::instance().lineStyle();
}

void WorkSpace::setTableRowAndColumn(int row, int column)
{
    BoardContext::instance().setTableRowAndColumn(row, column);
}

int WorkSpace::tableRow()
{
    return BoardContext::instance().tableRow();
}

int WorkSpace::tableColumn()
{
    return BoardContext::instance().tableColumn();
}

void WorkSpace::setShow2DSignal(bool show)
{
    BoardContext::instance().setShow2DSignal(show);
}

bool WorkSpace::show2DSignal()
{
    return BoardContext::instance().show2DSignal();
}

void WorkSpace::initializeStaticTool()
{
    // The shared tools have no parent: they are top-level windows and menus
    // that outlive every page.
    const Qt::WindowFlags floating = Qt::Tool | Qt::WindowStaysOnTopHint;
    BoardContext &context = BoardContext::instance();
    BoardContext::SharedWidgets widgets = context.sharedWidgets();
    if (!widgets.workspaceMenu)
        widgets.workspaceMenu = new WorkSpaceMenu();
    if (!widgets.itemMenu)
        widgets.itemMenu = new ItemMenu();
    if (!widgets.itemTool)
        widgets.itemTool = new ItemTool(nullptr, floating);
    if (!widgets.recycleBin)
        widgets.recycleBin = new RecycleBin(nullptr, floating);
    if (!widgets.slider)
        widgets.slider = new Slider();
    if (!widgets.tableMenu)
        widgets.tableMenu = new TableMenu();
    if (!widgets.textTool)
        widgets.textTool = new TextTool(nullptr, floating);
    // The formula tool runs it modally over the board.
    if (!widgets.formulatorEditor)
        widgets.formulatorEditor = new FormulatorEditor(nullptr);
    context.setSharedWidgets(widgets);
}

void WorkSpace::retranslateUi()
{
    // The recycle bin and the slider have no texts.
    const BoardContext::SharedWidgets &widgets = BoardContext::instance().sharedWidgets();
    if (widgets.workspaceMenu)
        widgets.workspaceMenu->retranslateUi();
    if (widgets.itemMenu)
        widgets.itemMenu->retranslateUi();
    if (widgets.tableMenu)
        widgets.tableMenu->retranslateUi();
    if (widgets.itemTool)
        widgets.itemTool->retranslateUi();
    if (widgets.textTool)
        widgets.textTool->retranslateUi();
    for (CustomMeasureToolItem *instrument : measureTools())
        instrument->retranslateUi();
    if (widgets.formulatorEditor)
        widgets.formulatorEditor->retranslateUi();
}

QList<CustomMeasureToolItem *> WorkSpace::measureTools()
{
    return BoardContext::instance().instruments();
}

WorkSpaceMenu *WorkSpace::workspaceMenu()
{
    return BoardContext::instance().sharedWidgets().workspaceMenu;
}

ItemMenu *WorkSpace::itemMenu()
{
    return BoardContext::instance().sharedWidgets().itemMenu;
}

TableMenu *WorkSpace::tableMenu()
{
    return BoardContext::instance().sharedWidgets().tableMenu;
}

TextTool *WorkSpace::textTool()
{
    return BoardContext::instance().sharedWidgets().textTool;
}

ItemTool *WorkSpace::itemTool()
{
    return BoardContext::instance().sharedWidgets().itemTool;
}

FormulatorEditor *WorkSpace::formulatorEditor()
{
    return BoardContext::instance().sharedWidgets().formulatorEditor;
}

RecycleBin *WorkSpace::recycleBin()
{
    return BoardContext::instance().sharedWidgets().recycleBin;
}

Slider *WorkSpace::slider()
{
    return BoardContext::instance().sharedWidgets().slider;
}

void WorkSpace::refreshTextureRect()
{
    m_backgroundTexture->setBoundingRect(m_backgroundTexture->mapFromScene(sceneRect()).boundingRect());
}

void WorkSpace::setBackgroundImage(const QImage &image, int mode)
{
    if (m_recorder)
        m_recorder->setBackgroundImage(image);
    qCDebug(lcCore) << "22 type:" << mode;
    m_backgroundImage->setImage(image, mode);
    m_backgroundImage->setBoundingRect(sceneRect(), mode);
}

void WorkSpace::setBackgroundImage(const QString &file, int mode)
{
    m_backgroundImageFile = file;
    setBackgroundImage(RecordReader::loadImageFile(file), mode);
}

void WorkSpace::setBackgroundTexture(const QImage &texture)
{
    if (m_recorder)
        m_recorder->setBackgroundTexture(texture);
    m_backgroundTexture->setImage(texture);
    refreshTextureRect();
}

void WorkSpace::setBackgroundTexture(const QString &file)
{
    m_textureFile = file;
    setBackgroundTexture(RecordReader::loadImageFile(file));
}

void WorkSpace::setBackgroundColor(const QColor &color)
{
    if (m_recorder)
        m_recorder->setBackgroundColor(color);
    // An invalid colour stands for a page that never had one, which an undo
    // gives back; a solid brush of it would paint the page black.
    if (color.isValid())
        setBackgroundBrush(QBrush(color));
    else
        setBackgroundBrush(Qt::NoBrush);
}

QImage WorkSpace::backgroundImage() const
{
    return m_backgroundImage->image();
}

QImage WorkSpace::backgroundTexture() const
{
    return m_backgroundTexture->image();
}

BackgroundImageItem *WorkSpace::backgroundImageItem() const
{
    return m_backgroundImage;
}

BackgroundTextureItem *WorkSpace::backgroundTextureItem() const
{
    return m_backgroundTexture;
}

QString WorkSpace::backgroundImageFile() const
{
    return m_backgroundImageFile;
}

QString WorkSpace::textureFile() const
{
    return m_textureFile;
}

QString WorkSpace::backgroundDir() const
{
    return m_backgroundDir;
}

QString WorkSpace::tempImageFile() const
{
    return m_tempImageFile;
}

int WorkSpace::backgroundImageType() const
{
    return m_backgroundImageType;
}

int WorkSpace::backgroundType() const
{
    return m_backgroundImageType;
}

void WorkSpace::setbackgroundImageType(int type)
{
    m_backgroundImageType = type;
}

void WorkSpace::setBackgroundColor()
{
    const QColor chosen = PlatformDialogs::getColor(Qt::white);
    if (!chosen.isValid())
        return;
    const QColor old = backgroundBrush().style() == Qt::NoBrush ? QColor() : backgroundBrush().color();
    setBackgroundColor(chosen);
    m_actions->backgroundColour(old, chosen);
}

void WorkSpace::rememberBackgroundDir(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    // The dialog's folder is also the process's current folder from now on.
    QDir::setCurrent(folder);
    m_backgroundDir = folder;
    CoreSettings::setBackgroundPath(folder);
}

void WorkSpace::chooseBackgroundImage()
{
    m_backgroundDir = CoreSettings::backgroundPath();
    const QString file = PlatformDialogs::getOpenFileName(tr("Select File"), m_backgroundDir,
                                                          tr("Images") + Extensions().image().forFilter());
    if (file.isEmpty())
        return;
    rememberBackgroundDir(file);
    const QImage old = m_backgroundImage->image();
    setBackgroundImage(file, 0);
    m_actions->backgroundPicture(old, m_backgroundImage->image(), 0);
}

void WorkSpace::clearBackgroundImage()
{
    const QImage old = m_backgroundImage->image();
    if (old.isNull())
        return;
    QImage clear(10, 10, QImage::Format_ARGB32);
    clear.fill(QColor(255, 255, 255, 0));
    m_backgroundImageFile.clear();
    setBackgroundImage(clear, 0);
    m_actions->backgroundPicture(old, m_backgroundImage->image(), 0);
}

void WorkSpace::chooseTextureImage()
{
    const QString file = PlatformDialogs::getOpenFileName(
        QString(), QDir::currentPath(), tr("Images (*.png *jpg *bmp *gif *pbm  *pgm *ppm *xbm *xpm *tiff *tif)"));
    if (file.isEmpty())
        return;
    const QImage old = m_backgroundTexture->image();
    setBackgroundTexture(file);
    m_actions->backgroundPicture(old, m_backgroundTexture->image(), 1);
}

void WorkSpace::clearTextureImage()
{
    const QImage old = m_backgroundTexture->image();
    if (old.isNull())
        return;
    setBackgroundTexture(QImage());
    m_textureFile.clear();
    m_actions->backgroundPicture(old, QImage(), 1);
}

void WorkSpace::saveImage()
{
    const QList<CustomAbstractItem *> selected = selectedItems();
    if (selected.isEmpty())
        return;
    CustomAbstractItem *item = selected.first();
    QImage picture(item->sceneBoundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.fill(QColor(255, 255, 255, 0));
    QPainter painter(&picture);
    renderItem(&painter, item);
    painter.end();
    m_tempImageFile = CoreTempDir::filePath(QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd-hh-mm-ss"))
                                            + QStringLiteral(".png"));
    picture.save(m_tempImageFile, "PNG");
}

void WorkSpace::setBackground(int mode)
{
    saveImage();
    m_backgroundImageType = mode;
    m_backgroundDir = CoreSettings::backgroundPath();
    if (m_tempImageFile.isEmpty())
        return;
    rememberBackgroundDir(m_tempImageFile);
    if (!m_locked)
        setBackgroundImage(m_tempImageFile, mode);
}

QPixmap WorkSpace::renderWorkSpaceItem()
{
    const QPointF start = m_parentItem->scenePos();
    roam(-start);
    m_parentItem->releaseAll();
    // A group takes every page item, so one render paints them all in their
    // stacking order. It refuses locked items, which are unlocked meanwhile.
    auto *group = new CustomGroupItem(m_parentItem);
    const QList<QGraphicsItem *> children = m_parentItem->childItems();
    QList<CustomAbstractItem *> relock;
    for (CustomAbstractItem *item : childItems()) {
        if (item->locked()) {
            relock << item;
            item->lock(false);
        }
    }
    for (QGraphicsItem *child : children) {
        auto *item = dynamic_cast<CustomAbstractItem *>(child);
        if (item && item != group)
            group->addToGroup(item);
    }

    QPixmap picture(int(m_areaRight - m_areaLeft), int(m_areaBottom - m_areaTop));
    if (!picture.isNull()) {
        picture.fill(QColor(255, 255, 255, 0));
        QPainter painter(&picture);
        painter.translate(m_parentItem->x() - m_areaLeft, m_parentItem->y() - m_areaTop);
        renderPageItem(&painter, group);
    }

    group->removeAllFromGroup();
    delete group;
    for (CustomAbstractItem *item : qAsConst(relock))
        item->lock(true);
    roam(start);
    update();
    return picture;
}

void WorkSpace::cloneWorkspace(WorkSpace *source)
{
    if (!source || source == this)
        return;
    setSceneRect(source->sceneRect(), 0);
    setBackgroundBrush(source->backgroundBrush());
    const QImage picture = source->backgroundImage();
    if (!picture.isNull())
        setBackgroundImage(picture, 0);
    const QImage texture = source->backgroundTexture();
    if (!texture.isNull())
        setBackgroundTexture(texture);
    QList<CustomAbstractItem *> copies;
    for (CustomAbstractItem *item : source->childItems()) {
        CustomAbstractItem *copy = copyCustomItem(item);
        if (!copy)
            continue;
        copy->setParentItem(m_parentItem);
        copy->setPos(item->pos());
        copy->installToolItem();
        copies << copy;
    }
    if (!copies.isEmpty() && m_recorder)
        m_recorder->copyItems(copies, true);
}

void WorkSpace::moveToThread(QThread *thread)
{
    QObject::moveToThread(thread);
    for (QGraphicsItem *item : items()) {
        if (QGraphicsObject *object = item->toGraphicsObject())
            object->moveToThread(thread);
    }
}

void WorkSpace::tempSave(QDataStream &stream)
{
    PageStream::tempSave(*this, stream);
}

bool WorkSpace::loadTemp(QDataStream &stream)
{
    return PageStream::loadTemp(*this, stream);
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

void WorkSpace::insertHTML(QString path, const QString &name, int, int width1, int width2, int)
{
    TextInsertion::insertHTML(this, path, name, width1, width2);
}

void WorkSpace::insertText(QTextDocument *document, QPointF pos, double width)
{
    TextInsertion::insertText(this, document, pos, width);
}

void WorkSpace::insertText(const QString &text)
{
    TextInsertion::insertText(this, text);
}

void WorkSpace::removeInsertText()
{
    TextInsertion::removeInsertText();
}

void WorkSpace::insertTable(QPointF pos, double width, double height, int rows, int cols, QStringList kinds,
                            QStringList colours, QStringList cellRows, QStringList cellColumns, QStringList files)
{
    TableInsertion::insertTable(this, pos, width, height, rows, cols, kinds, colours, cellRows, cellColumns, files);
}

CustomTableItem *WorkSpace::insertEmptyTable(int rows, int columns, const QSizeF &cell)
{
    return TableInsertion::insertEmptyTable(this, rows, columns, cell);
}

void WorkSpace::insertItem(CustomAbstractItem *item)
{
    ItemInserter(this).insertItem(item);
}

void WorkSpace::insertItem(CustomAbstractItem *item, const QPointF &centre)
{
    ItemInserter(this).insertItem(item, centre);
}

void WorkSpace::stopMediaItem()
{
    stopMediaIn(m_parentItem->childItems());
}

void WorkSpace::enterScreenPostil()
{
    forEachMediaIn(m_parentItem->childItems(),
                   [](CustomMediaItem *media) { media->mediaEnterOfficePostil(); });
    ItemTool *tool = itemTool();
    if (tool && tool->isVisible())
        tool->hide();
}

void WorkSpace::exitScreenPostil()
{
    forEachMediaIn(m_parentItem->childItems(),
                   [](CustomMediaItem *media) { media->mediaExitOfficePostil(); });
}

void WorkSpace::insertFile(const QString &file, QPointF pos)
{
    ItemInserter(this).insertFile(file, pos);
}

QGraphicsItem *WorkSpace::insertPicture(const QString &file, QPointF pos)
{
    return ItemInserter(this).insertPicture(file, pos);
}

QGraphicsItem *WorkSpace::insertPicture(const QImage &image, QPointF pos, bool alignToDocument)
{
    return ItemInserter(this).insertPicture(image, pos, alignToDocument);
}

void WorkSpace::insertDocumentSanpshot(const QImage &image, bool fitPage)
{
    ItemInserter(this).insertDocumentSnapshot(image, fitPage);
}

void WorkSpace::insertDocumentSanpshot(const QPixmap &pixmap, bool fitPage)
{
    ItemInserter(this).insertDocumentSnapshot(pixmap.toImage(), fitPage);
}

QGraphicsItem *WorkSpace::insertMediaFile(const QString &file, const QPointF &pos)
{
    return ItemInserter(this).insertMediaFile(file, pos);
}

QGraphicsItem *WorkSpace::insertSwfFile(const QString &file, const QPointF &pos)
{
    return ItemInserter(this).insertSwfFile(file, pos);
}

void WorkSpace::insertMaskItem()
{
    ItemInserter(this).insertMaskItem();
}

void WorkSpace::insertChemistryContainer(ChemistryContainerType type)
{
    ItemInserter(this).insertChemistryContainer(type);
}

void WorkSpace::insertChemistryEquipment(ChemistryEquipmentType type)
{
    ItemInserter(this).insertChemistryEquipment(type);
}

void WorkSpace::createPhysicsTool(int kind, const QVariant &value)
{
    ItemInserter(this).createPhysicsTool(kind, value);
}

void WorkSpace::createMathFunction(MathFunctionType type)
{
    ItemInserter(this).createMathFunction(type);
}

void WorkSpace::insertHistogram(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                                bool enable3D)
{
    ItemInserter(this).insertHistogram(data, title, backgroundColor, enable3D);
}

void WorkSpace::insertPieChart(const QList<ChartData> &data, const QString &title, const QColor &backgroundColor,
                               bool enable3D)
{
    ItemInserter(this).insertPieChart(data, title, backgroundColor, enable3D);
}

void WorkSpace::createMeasureTools(MeasureToolType type)
{
    ItemInserter(this).createMeasureTools(type);
}

void WorkSpace::dragEnterEvent(QGraphicsSceneDragDropEvent *e)
{
    ItemInserter(this).dragEnterEvent(e);
}

void WorkSpace::dragMoveEvent(QGraphicsSceneDragDropEvent *e)
{
    ItemInserter(this).dragMoveEvent(e);
}

void WorkSpace::dragLeaveEvent(QGraphicsSceneDragDropEvent *e)
{
    ItemInserter(this).dragLeaveEvent(e);
}

void WorkSpace::dropEvent(QGraphicsSceneDragDropEvent *e)
{
    ItemInserter(this).dropEvent(e);
}
