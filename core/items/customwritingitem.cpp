/*
 * Holds a freehand stroke as a list of points and the path built from them, and shows it through a
 * cached picture once it is finished. Points extend the path while writing; redraw then drops the
 * chunks, resets the bounds and has the child m_cache render the stroke. From then on paint leaves
 * the drawing to that child, and pen, brush and erase changes make the picture anew while
 * m_cacheValid is set. Fading strokes share one static timer. A record stores the points, and
 * reading replays them before calling redraw.
 */
#include "items/customwritingitem.h"

#include "canvas/workspace.h"
#include "items/coreplatform.h"
#include "items/customcacheitem.h"
#include "items/customitemtype.h"
#include "items/custompathitem.h"
#include "items/globalpen.h"
#include "items/inkrecord.h"
#include "items/itemgeometry.h"
#include "items/removeitemcommand.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QGraphicsView>
#include <QPainter>
#include <QTimer>
#include <QUndoStack>
#include <memory>

// Shared by all fading strokes and created on the first enableGradualHide that changes a stroke's
// state. The number of fading strokes is kept on the timer itself, as its RefCount property.
QTimer *CustomWritingItem::m_gradualHideTimer = nullptr;

namespace {
constexpr QGraphicsItem::GraphicsItemFlags InkFlags = QGraphicsItem::ItemIsMovable
    | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges
    | QGraphicsItem::ItemSendsScenePositionChanges;

const char RefCount[] = "RefCount";

const bool registered = InkRecord::registerKind<CustomWritingItem, readWritingItem, writeWritingItem>(CustomItemTypeWriting);
} // namespace

CustomWritingItem::CustomWritingItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(InkFlags);
    m_cache = new CustomCacheItem(this);
    makeCacheTimer();
}

CustomWritingItem::CustomWritingItem(const CustomWritingItem &other)
    : CustomAbstractItem(nullptr)
{
    m_textureFile = other.m_textureFile;
    m_locked = other.m_locked;
    m_link = other.m_link;
    // Chunks are not copied; the copy draws from the whole path or from the copied picture.
    m_stroke.path = other.m_stroke.path;
    m_stroke.points = other.m_stroke.points;
    m_cacheValid = other.m_cacheValid;
    m_eraseRegion = other.m_eraseRegion;
    setFlags(other.flags());
    setCacheMode(other.cacheMode());
    // The cache child comes last, so these only re-render when it exists.
    if (other.pen() != pen())
        CustomAbstractItem::setPen(other.pen());
    CustomAbstractItem::setBrush(other.brush());
    setOpacity(other.opacity());
    setPos(other.pos());
    setZValue(other.zValue());
    setGraphicsEffect(InkRecord::cloneEffect(other.graphicsEffect()));
    setTransform(other.transform());
    if (other.m_cacheValid && other.m_cache) {
        m_cache = new CustomCacheItem(this);
        m_cache->setPixmap(other.m_cache->pixmap());
        m_cache->setPos(other.m_cache->pos());
        makeCacheTimer();
    }
    // Goes through the function instead of copying the flag, so the copy is connected to the
    // shared timer and counted.
    if (other.m_gradualHide)
        enableGradualHide(true);
}

CustomWritingItem::~CustomWritingItem()
{
    // Leaving the shared timer keeps its count equal to the fading strokes.
    enableGradualHide(false);
    qDebug() << "Destroy CustomWritingItem";
}

// Single-shot, and started again by paint: each start() resets the delay, so the picture is made
// only after CacheDelayMs without such a paint.
void CustomWritingItem::makeCacheTimer()
{
    m_cacheTimer = new QTimer(this);
    m_cacheTimer->setSingleShot(true);
    m_cacheTimer->setInterval(CacheDelayMs);
    connect(m_cacheTimer, &QTimer::timeout, this, &CustomWritingItem::updateCacheItem);
}

void CustomWritingItem::extendStroke(const QPointF &prev, const QPointF &cur)
{
    // The limit of 400 path units keeps each repaint small while writing.
    m_stroke.extend(prev, cur, this, CustomPathItem::PathStylePen, 400.0);
}

// Takes a scene point. The list keeps it as given and only the path gets item coordinates, so the
// stored points match the path only if the stroke has no placement while it is written. The first
// point draws nothing; with two points, at(0) and p form the first segment.
void CustomWritingItem::addPoint(const QPointF &p)
{
    if (!m_stroke.accept(p) || m_stroke.points.size() < 2)
        return;
    const int n = m_stroke.points.size();
    extendStroke(mapFromScene(m_stroke.points.at(n - 2)), mapFromScene(p));
}

// Takes a point already in item coordinates and maps nothing. Do not mix with addPoint in one
// stroke, since both fill the same list.
void CustomWritingItem::addItemPoint(const QPointF &p)
{
    if (!m_stroke.accept(p) || m_stroke.points.size() < 2)
        return;
    extendStroke(m_stroke.points.at(m_stroke.points.size() - 2), p);
}

// Like addPoint, but extend gets null in place of this item and a limit of 0. Call redraw
// afterwards, which resets the bounds to fit the grown path.
void CustomWritingItem::addPoint4Path(const QPointF &p)
{
    if (!m_stroke.accept(p) || m_stroke.points.size() < 2)
        return;
    const int n = m_stroke.points.size();
    m_stroke.extend(mapFromScene(m_stroke.points.at(n - 2)), mapFromScene(p), nullptr,
                    CustomPathItem::PathStylePen, 0);
}

QList<QPointF> CustomWritingItem::points() const
{
    return m_stroke.points;
}

QPainterPath CustomWritingItem::path() const
{
    return m_stroke.path;
}

void CustomWritingItem::redraw()
{
    setCacheMode(NoCache);
    // Set before rendering on purpose of the later retry: without a page or view updateCacheItem
    // leaves it true, and paint then draws the path and starts the timer to try again.
    m_cacheValid = true;
    // The whole-stroke path grew silently; the scene index learns it here.
    prepareGeometryChange();
    *m_boundingRect = QRectF();
    m_stroke.deleteChunks();
    updateCacheItem();
    update();
}

void CustomWritingItem::updateCacheItem()
{
    // Qt multiplies a parent's opacity into its children. If the picture were made at 0.5, the
    // cache child would show it at 0.25, so it is rendered at 1.0 and the opacity put back
    // afterwards.
    const qreal remembered = opacity();
    setOpacity(1.0);
    WorkSpace *page = workSpace();
    if (m_cache && page && !page->views().isEmpty()) {
        // While this is false, a paint() during rendering draws the path instead of returning
        // early because of the old picture.
        m_cacheValid = false;
        // A picture that cannot be made leaves the stroke drawn as a path,
        // with no retry.
        m_cacheValid = m_cache->renderOwner(this);
    }
    setOpacity(remembered);
    update();
}

// m_cacheValid stays as it is, so if it was set, the next paint draws the path and schedules a new
// picture.
void CustomWritingItem::clearCacheItem()
{
    if (m_cache)
        m_cache->setPixmap(QPixmap());
}

void CustomWritingItem::enableGradualHide(bool on)
{
    // Keeps the count right: enabling twice must not count one stroke twice. With two strokes
    // fading the count is 2; the first to stop leaves 1 and the timer runs on, the second leaves 0
    // and stops it.
    if (on == m_gradualHide)
        return;
    m_gradualHide = on;
    if (!m_gradualHideTimer) {
        m_gradualHideTimer = new QTimer();
        m_gradualHideTimer->setProperty(RefCount, 0);
        m_gradualHideTimer->setInterval(FadeIntervalMs);
    }
    const int count = m_gradualHideTimer->property(RefCount).toInt();
    if (on) {
        connect(m_gradualHideTimer, &QTimer::timeout, this, &CustomWritingItem::gradualHide);
        m_gradualHideTimer->setProperty(RefCount, count + 1);
        if (!m_gradualHideTimer->isActive())
            m_gradualHideTimer->start();
    } else {
        disconnect(m_gradualHideTimer, &QTimer::timeout, this, &CustomWritingItem::gradualHide);
        const int left = qMax(0, count - 1);
        m_gradualHideTimer->setProperty(RefCount, left);
        if (left == 0)
            m_gradualHideTimer->stop();
    }
}

bool CustomWritingItem::isGradualHide() const
{
    return m_gradualHide;
}

QTimer *CustomWritingItem::gradualHideTimer()
{
    return m_gradualHideTimer;
}

void CustomWritingItem::gradualHide()
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    // The first tick only installs an opacity effect at 1.0, and later ticks lower it. An effect
    // of another kind is replaced, and Qt deletes it.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(1.0);
        setGraphicsEffect(effect);
        return;
    }
    const qreal o = effect->opacity() - FadeStep;
    WorkSpace *page = workSpace();
    // The small threshold counts a rounding remainder left by repeated subtraction as zero.
    if (o >= 0.001) {
        effect->setOpacity(o);
        return;
    }
    if (!page) {
        // Off a page nothing removes the stroke; stop once it is invisible.
        effect->setOpacity(qMax<qreal>(0, o));
        enableGradualHide(false);
        return;
    }
    // Leaves the shared timer before the removal, so no further tick reaches a stroke that is off
    // the page.
    enableGradualHide(false);
    page->removeCustomItem(this);
    // push() runs the command's redo() at once, so that redo meets a stroke already removed from
    // the page.
    if (QUndoStack *stack = page->undoStack())
        stack->push(new RemoveItemCommand(page, {this}));
}

QString CustomWritingItem::textureFile() const
{
    return m_textureFile;
}

void CustomWritingItem::setTextureFile(const QString &file)
{
    m_textureFile = file;
}

bool CustomWritingItem::isCacheValid() const
{
    return m_cacheValid;
}

CustomCacheItem *CustomWritingItem::cacheItem() const
{
    return m_cache;
}

QList<CustomPathItem *> CustomWritingItem::chunks() const
{
    return m_stroke.chunks;
}

QTimer *CustomWritingItem::cacheTimer() const
{
    return m_cacheTimer;
}

// Does nothing while the flag is false, as after a failed rendering; paint then draws the path
// with the current values anyway.
void CustomWritingItem::refreshCacheIfValid()
{
    if (m_cacheValid)
        updateCacheItem();
}

void CustomWritingItem::setPen(const QPen &pen)
{
    if (pen == m_pen)
        return;
    CustomAbstractItem::setPen(pen);
    refreshCacheIfValid();
}

void CustomWritingItem::setBrush(const QBrush &brush)
{
    CustomAbstractItem::setBrush(brush);
    refreshCacheIfValid();
}

// The picture contains the ink as it was before erasing, so it has to be made again after the base
// class has updated the region.
void CustomWritingItem::erase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::erase(points, width);
    refreshCacheIfValid();
    update();
}

void CustomWritingItem::erase(const QRegion &region)
{
    CustomAbstractItem::erase(region);
    refreshCacheIfValid();
    update();
}

void CustomWritingItem::restorErase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::restorErase(points, width);
    refreshCacheIfValid();
    update();
}

void CustomWritingItem::setEraseRegion(const QStack<QRegion> &regions)
{
    CustomAbstractItem::setEraseRegion(regions);
    refreshCacheIfValid();
    update();
}

QPixmap CustomWritingItem::fastCatchPixmap() const
{
    const QRectF bounds = boundingRect();
    // Empty bounds or a side above MaxSide give a null pixmap, so callers must check for one.
    const QRect size = qt4ToRect(bounds);
    if (size.width() <= 0 || size.height() <= 0 || size.width() > CustomCacheItem::MaxSide
        || size.height() > CustomCacheItem::MaxSide)
        return QPixmap();
    QPixmap picture(size.size());
    if (picture.isNull())
        return picture;
    picture.fill(QColor(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&picture))
        return picture;
    // A region moves by whole pixels only, while the path moves by the exact corner: for (10.4,
    // 5.6) the clip shifts by (10, 6) and the path by the fractions.
    const QPoint offset = bounds.topLeft().toPoint();
    painter.setClipRegion(InkPaint::clip(bounds, m_eraseRegion).translated(-offset));
    painter.setBrush(m_brush);
    painter.setPen(m_pen);
    painter.drawPath(m_stroke.path.translated(-bounds.topLeft()));
    return picture;
}

QRectF CustomWritingItem::boundingRect() const
{
    // Zero width and height mean the bounds are not known yet. The result is kept, so code that
    // changes the path must empty the rectangle again, as redraw does.
    if (m_boundingRect->width() == 0 && m_boundingRect->height() == 0)
        *m_boundingRect = InkPaint::bounds(m_stroke.path, m_pen);
    return *m_boundingRect;
}

QPainterPath CustomWritingItem::shape() const
{
    if (isSelected())
        return CustomAbstractItem::shape();
    return shapeFromPath(m_stroke.path, m_pen);
}

void CustomWritingItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!painter->isActive() || !inkShouldPaintItem(workSpace(), this))
        return;
    if (m_cacheValid) {
        // The cache child paints the picture itself; drawing the path as well would lay the ink
        // down twice.
        if (m_cache && !m_cache->pixmap().isNull())
            return;
        // Rebuilt once painting has settled for a while.
        if (m_cacheTimer)
            m_cacheTimer->start();
    }
    painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(fitBrush());
    painter->setPen(m_pen);
    painter->drawPath(m_stroke.path);
}

int CustomWritingItem::type() const
{
    return CustomItemTypeWriting;
}

QVariant CustomWritingItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // m_cache can be null here, as while the copy constructor sets flags and position before
    // making the cache.
    CustomCacheItem::followItemChange(this, m_cache, m_cacheValid, change, value);
    return CustomAbstractItem::itemChange(change, value);
}

QDataStream &writeWritingItem(QDataStream &stream, CustomWritingItem *item)
{
    stream << item->id() << item->pen() << item->brush() << item->brushFile() << item->m_textureFile
           << double(item->zValue()) << double(item->opacity()) << item->pos() << item->transform();
    InkRecord::writeEraseStack(stream, item->m_eraseRegion);
    InkRecord::writeEffectField(stream, item->graphicsEffect());
    // The path is not stored, since the reader rebuilds it from the points. Their order is the
    // order of writing and must be kept.
    stream << qint32(item->m_stroke.points.size());
    for (const QPointF &p : qAsConst(item->m_stroke.points))
        stream << p;
    return stream;
}

QDataStream &readWritingItem(QDataStream &stream, CustomWritingItem *item)
{
    using namespace InkRecord;
    QUuid id;
    QPen pen;
    QBrush brush;
    QString brushFile;
    QString textureFile;
    double z = 0;
    double opacity = 0;
    QPointF pos;
    QTransform transform;
    QGraphicsEffect *effect = nullptr;
    stream >> id;
    if (!readPen(stream, pen))
        return stream;
    stream >> brush >> brushFile >> textureFile;
    // The erase regions are read straight into the item, so a failure in this chain can leave them
    // changed while the other fields are still untouched.
    if (!ok(stream) || !readReal(stream, z) || !readReal(stream, opacity) || !readPoint(stream, pos)
        || !readTransform(stream, transform) || !readEraseStack(stream, item->m_eraseRegion)
        || !readEffectField(stream, effect))
        return stream;
    std::unique_ptr<QGraphicsEffect> effectOwner(effect);

    item->setId(id);
    item->setPen(pen);
    item->setBrush(brush);
    // The file's image replaces the stored brush if it loads. The file name is kept either way, so
    // writing the item again does not lose it.
    if (!brushFile.isEmpty()) {
        const QImage image = loadImageFile(brushFile);
        if (!image.isNull())
            item->setBrush(QBrush(QPixmap::fromImage(image)));
        item->setBrushFile(brushFile);
    }
    item->m_textureFile = textureFile;
    item->setZValue(z);
    item->setOpacity(opacity);
    if (!textureFile.isEmpty()) {
        // Loading a texture stroke makes its texture the current one.
        const QImage texture = loadImageFile(textureFile);
        if (!texture.isNull()) {
            GlobalPen::setTexture(texture, -1);
            GlobalPen::setTextureFile(textureFile, -1);
            QPen texturePen = GlobalPen::texturePen(0);
            // The texture pen replaces the pen from the record but takes over its width. If the
            // texture cannot be loaded, the recorded pen stays.
            texturePen.setWidth(pen.width());
            item->setPen(texturePen);
            item->m_textureFile = GlobalPen::textureFile(0);
        }
    }
    const qint32 m = readCount(stream, 16);
    // A negative count means failure. Zero is accepted, and such a stroke still gets its placement
    // and redraw below.
    if (m < 0)
        return stream;
    for (qint32 i = 0; i < m; ++i) {
        QPointF p;
        if (!readPoint(stream, p))
            return stream;
        item->addItemPoint(p);
    }
    item->setPos(pos);
    item->setTransform(transform);
    if (effect)
        item->setGraphicsEffect(effectOwner.release());
    // Comes after points, placement and effect, so the picture is made from the complete stroke;
    // it also drops the chunks left from replaying the points.
    item->redraw();
    return stream;
}
