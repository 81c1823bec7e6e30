/*
 * Keeps one page as a graphics scene whose page items hang under a single root rectangle item.
 * Roaming moves that root, while zooming rewrites the transforms of its direct children, and both
 * adjust the stored edges of the visited area. Adding, removing, roaming and background changes
 * are passed to the recorder when there is one. Items waiting for a new cache picture are queued
 * and handled together when a timer fires. A separate path paints one item with its subtree
 * straight onto a given painter.
 */
#include "canvas/workspace.h"

#include "canvas/pagerecorder.h"
#include "canvas/recyclebin.h"
#include "items/customabstractitem.h"
#include "records/customitemregistry.h"

#include <QDebug>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QPaintDevice>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QUndoStack>

// Static, so one polygon type holds for all pages at once; the bin below is shared the same way
// and stays null until initializeStaticTool() has run.
int WorkSpace::m_currentPolygonType = 0;
RecycleBin *WorkSpace::m_recycleBin = nullptr;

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
    qDebug() << "Destroy WorkSpace";
    m_cacheTimer->stop();
    m_cacheItems.clear();
    // Page items go first, while the scene and its recorder still exist.
    delete m_parentItem;
    m_parentItem = nullptr;
    m_recorder.reset();
    // The timer is also a QObject child of this scene; deleting it here takes it off the child
    // list, so the base destructor does not delete it again.
    delete m_cacheTimer;
}

// Called by each constructor, so that the root item and the timer exist before any other method
// uses them.
void WorkSpace::initialize()
{
    m_id = QUuid::createUuid();
    m_parentItem = new QGraphicsRectItem();
    m_parentItem->setZValue(2.0);
    m_parentItem->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    addItem(m_parentItem);

    m_cacheTimer = new QTimer(this);
    m_cacheTimer->setSingleShot(true);
    m_cacheTimer->setInterval(2000);
    connect(m_cacheTimer, &QTimer::timeout, this, &WorkSpace::updateItemCache);
}

// Queues an item at most once. A running timer is not restarted: an item queued at 0 s and another
// at 1.5 s are both handled at 2 s, so steady drawing cannot keep putting the rebuild off.
void WorkSpace::appendItemForUpdateCache(CustomAbstractItem *item)
{
    if (!item)
        return;
    if (!m_cacheItems.contains(item))
        m_cacheItems.append(item);
    if (!m_cacheTimer->isActive())
        m_cacheTimer->start();
}

QTimer *WorkSpace::cacheTimer() const
{
    return m_cacheTimer;
}

void WorkSpace::updateItemCache()
{
    while (!m_cacheItems.isEmpty()) {
        // The entry leaves the queue before its rebuild runs, so an item queued during that call
        // is picked up by this same loop.
        QPointer<CustomAbstractItem> item = m_cacheItems.takeFirst();
        if (!item)
            continue;
        // Only the stroke kinds that keep a cache picture registered a
        // rebuild; anything else is dropped from the queue.
        const CustomItemKind *kind = CustomItemRegistry::kind(item->type());
        if (kind && kind->updateCache)
            kind->updateCache(item);
    }
}

QUuid WorkSpace::id() const
{
    return m_id;
}

// A recorder made by enableRecord() took the id of that moment, so the id has to be set before
// recording starts.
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

void WorkSpace::setUndoStack(QUndoStack *stack)
{
    m_undoStack = stack;
}

QUndoStack *WorkSpace::undoStack() const
{
    return m_undoStack.data();
}

// Returns true when the requested state holds. Enabling twice keeps the running recorder; when the
// file did not open, the new recorder is dropped and the page stays without one.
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
    }
    return true;
}

// Takes ownership: the previous recorder is destroyed, and null ends the recording. Unlike
// enableRecord(), it does not call createWorkSpace() on the new one.
void WorkSpace::setRecorder(PageRecorder *recorder)
{
    m_recorder.reset(recorder);
}

PageRecorder *WorkSpace::recorder() const
{
    return m_recorder.get();
}

// Stretches the item's scene bounding rectangle over the whole paint device, with separate factors
// for width and height, so proportions are kept only if both rectangles have the same ones. While
// it runs, isRenderItem() and currentRenderItem() tell a paint() that it is drawing into a
// picture.
void WorkSpace::renderItem(QPainter *painter, QGraphicsItem *item)
{
    if (!painter || !item || !painter->device() || !painter->isActive())
        return;
    const QRectF source = item->sceneBoundingRect();
    const QRectF target(0, 0, painter->device()->width(), painter->device()->height());
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // these would break the divisions below.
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
    // QTransform applies the last call first: shift to the origin, scale, then shift to the
    // target. An item of 200 x 100 at (50, 30) on a 400 x 400 device scales by 2 and 4, so its
    // centre (150, 80) becomes (100, 50) and lands on (200, 200).
    QTransform toDevice;
    toDevice.translate(target.left(), target.top());
    toDevice.scale(target.width() / source.width(), target.height() / source.height());
    toDevice.translate(-source.left(), -source.top());
    // A transform the caller already set on the painter stays in force, applied after the mapping
    // to the device.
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

// Paints the children that lie behind, then the item itself, then the remaining children,
// recursing with the same sceneToDevice. The opacity passed in is already the accumulated one, so
// the item's own must not be multiplied in again.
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
            // the item's: the cache pictures of the strokes are among them.
            if (childBehind != behind || !child->isVisibleTo(root)
                || (child->flags() & QGraphicsItem::ItemIgnoresTransformations))
                continue;
            // Opacity multiplies down the tree from 1.0 at the root: a child of 0.5 inside a child
            // of 0.5 is painted at 0.25. At zero the child is skipped with its whole subtree.
            const qreal childOpacity = (child->flags() & QGraphicsItem::ItemIgnoresParentOpacity)
                ? child->opacity()
                : opacity * child->opacity();
            if (childOpacity <= 0)
                continue;
            if (clipChildren) {
                painter->save();
                // shape() is in the item's coordinates, so its transform must be set before the
                // clip. The clip then stays in place when the child sets its own transform, and
                // nested clips intersect.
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
        // Selection and focus are left out, so a paint() that goes by option.state draws no marks
        // for them into the picture.
        option.state = QStyle::State_None;
        if (item->isEnabled())
            option.state |= QStyle::State_Enabled;
        // The whole bounding rectangle counts as exposed, so a paint() that limits itself to
        // exposedRect still draws everything.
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

// Setting the parent also brings the item into this scene. An item already here was merely hidden
// by removeCustomItem() and only needs showing again. The item must not be null; the callers check
// that.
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
    if (m_recorder) {
        m_recorder->beginAddRemoveItem();
        m_recorder->addItem(item->id());
        m_recorder->endAddRemoveItem();
    }
}

// The whole list goes between one begin and one end call, so it is recorded as a single step. Null
// entries are skipped.
void WorkSpace::addCustomItem(const QList<CustomAbstractItem *> &items)
{
    if (m_recorder)
        m_recorder->beginAddRemoveItem();
    for (CustomAbstractItem *item : items) {
        if (!item)
            continue;
        showItem(item);
        if (m_recorder)
            m_recorder->addItem(item->id());
    }
    if (m_recorder)
        m_recorder->endAddRemoveItem();
}

// Only hides the item: it stays in the scene under its parent, so addCustomItem() can bring it
// back, and it is not deleted here.
void WorkSpace::removeCustomItem(CustomAbstractItem *item)
{
    if (!item)
        return;
    item->setVisible(false);
    if (m_recorder) {
        m_recorder->beginAddRemoveItem();
        m_recorder->removeItem(item->id());
        m_recorder->endAddRemoveItem();
    }
}

void WorkSpace::removeCustomItem(const QList<CustomAbstractItem *> &items)
{
    if (m_recorder)
        m_recorder->beginAddRemoveItem();
    for (CustomAbstractItem *item : items) {
        if (!item)
            continue;
        item->setVisible(false);
        if (m_recorder)
            m_recorder->removeItem(item->id());
    }
    if (m_recorder)
        m_recorder->endAddRemoveItem();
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

// Only ever widens the visited area to take in the given rectangle. With an area from 0 to 800, a
// left edge of -100 and a width of 800 move the left edge to -100 and leave the right at 800, for
// a maximum width of 900. The minimum sizes are taken afresh from the scene rectangle.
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

// Resizes the area about its own centre. A width of 800 and a factor of 1.5 give dx = 200, so
// edges 0 and 800 become -200 and 1000.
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

// Shifts the root item, and the area with it, so the maximum sizes change only when an edge has to
// be pulled back. With area and scene both from 0 to 800, a shift of 50 gives 50 to 850, and the
// left edge returns to 0: the width becomes 850.
void WorkSpace::roam(const QPointF &delta)
{
    if (!qIsFinite(delta.x()) || !qIsFinite(delta.y()))
        return;
    m_parentItem->moveBy(delta.x(), delta.y());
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
    // The opposite edges: after a shift of -50 the same area runs from -50 to 750, the right edge
    // goes back to 800, and the width is again 850.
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

double WorkSpace::scaleRatio() const
{
    return m_scaleRatio;
}

// Both zoom entry points end here. The factor is relative to the current scale and multiplies
// m_scaleRatio; the root item keeps its own transform, and deeper descendants follow their
// parents.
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
    for (QGraphicsItem *item : m_parentItem->childItems()) {
        // The chain below scales about p, ahead of the transform the item already has: with p at
        // (100, 50) and a factor of 2, the point (110, 50) goes to (120, 50) while p stays put.
        const QPointF p = item->mapFromScene(centre);
        item->setTransform(
            QTransform(item->transform()).translate(p.x(), p.y()).scale(factor, factor).translate(-p.x(), -p.y()));
    }
    m_scaleRatio *= factor;
    emit scaleChanged(m_scaleRatio);
}

// Takes a target scale, not a factor, and covers 70 percent of the distance per call: from 1.0,
// scale(2) leads to 1.7 and a second call to 1.91. The lower limit on ratio keeps the resulting
// factor above 0.3, hence positive.
void WorkSpace::scale(qreal ratio)
{
    if (!qIsFinite(ratio))
        return;
    if (ratio < 0.01)
        ratio = 0.01;
    applyScale(1 + (ratio / m_scaleRatio - 1) * 0.7);
}

// Takes a relative factor: at a scale of 2, partScale(1.5) leads to 3. A step that would pass the
// upper limit is ignored as a whole, not shortened; zero and negative factors are turned away by
// applyScale().
void WorkSpace::partScale(qreal ratio)
{
    if (!qIsFinite(ratio) || ratio * m_scaleRatio > 100000.0)
        return;
    applyScale(ratio);
}

void WorkSpace::emitlinkToPage(const QString &link, bool flag)
{
    // Set before the signal goes out, so that directly connected slots already find it set.
    m_skipItemTool = true;
    emit linkToPage(link, flag);
}

void WorkSpace::itemChange(CustomAbstractItem *item)
{
    emit itemChanged(item);
}

void WorkSpace::popupItemMenu(CustomAbstractItem *item, const QPoint &screenPos)
{
    // The shared item menu belongs to the menus package; while it does not
    // exist every use of it is skipped.
    Q_UNUSED(item);
    Q_UNUSED(screenPos);
}

void WorkSpace::setPolygonType(int type)
{
    m_currentPolygonType = type;
}

int WorkSpace::polygonType()
{
    return m_currentPolygonType;
}

// Creates the shared bin on the first call and does nothing on later ones. The bin is a widget, so
// the QApplication must exist by then.
void WorkSpace::initializeStaticTool()
{
    if (!m_recycleBin)
        m_recycleBin = new RecycleBin(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
}

RecycleBin *WorkSpace::recycleBin()
{
    return m_recycleBin;
}

// Hands the image to the recorder, stores it with its mode and asks for a repaint of the whole
// scene; nothing is drawn here.
void WorkSpace::setBackgroundImage(const QImage &image, int mode)
{
    if (m_recorder)
        m_recorder->setBackgroundImage(image);
    m_backgroundImage = image;
    m_backgroundImageMode = mode;
    update();
}

void WorkSpace::setBackgroundTexture(const QImage &texture)
{
    if (m_recorder)
        m_recorder->setBackgroundTexture(texture);
    m_backgroundTexture = texture;
    update();
}

void WorkSpace::setBackgroundColor(const QColor &color)
{
    if (m_recorder)
        m_recorder->setBackgroundColor(color);
    // Needs no update() of its own, since setting the brush already makes the scene repaint its
    // background.
    setBackgroundBrush(QBrush(color));
}

QImage WorkSpace::backgroundImage() const
{
    return m_backgroundImage;
}

QImage WorkSpace::backgroundTexture() const
{
    return m_backgroundTexture;
}

int WorkSpace::backgroundImageMode() const
{
    return m_backgroundImageMode;
}
