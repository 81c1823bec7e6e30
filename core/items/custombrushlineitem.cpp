/*
 * Draws a freehand stroke with a nib and swaps the live path for a cached picture once the stroke
 * is finished. The add functions grow m_stroke point by point; redraw() ends that phase, drops the
 * chunks and renders through updateCacheItem(). From then on paint() leaves the drawing to the
 * child m_cache, and a valid flag with an empty picture means that a new render is due. Erasing
 * and restyling rely on that state by emptying the picture. The stream functions at the end save
 * the points and replay them.
 */
#include "items/custombrushlineitem.h"

#include "canvas/workspace.h"
#include "items/coreplatform.h"
#include "items/customcacheitem.h"
#include "items/customitemtype.h"
#include "items/custompathitem.h"
#include "items/inkrecord.h"
#include "items/itemgeometry.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <memory>

double CustomBrushLineItem::s_chunkLimit = 0;

namespace {
// Qt passes position and transform changes to itemChange() only with ItemSendsGeometryChanges set,
// so without it followItemChange() would not hear of a move.
constexpr QGraphicsItem::GraphicsItemFlags InkFlags = QGraphicsItem::ItemIsMovable
    | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges
    | QGraphicsItem::ItemSendsScenePositionChanges;

const bool registered = InkRecord::registerKind<CustomBrushLineItem, readBrushLineItem, writeBrushLineItem>(
    CustomItemTypeBrushLine);
} // namespace

CustomBrushLineItem::CustomBrushLineItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(InkFlags);
    m_cache = new CustomCacheItem(this);
}

// The copy has no parent and gets a cache item only when the source's picture is valid. Otherwise
// m_cache stays null and the stroke is drawn from its path, which is why users of m_cache test it
// first.
CustomBrushLineItem::CustomBrushLineItem(const CustomBrushLineItem &other)
    : CustomAbstractItem(nullptr)
{
    m_cacheValid = other.m_cacheValid;
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_stroke.path = other.m_stroke.path;
    m_stroke.points = other.m_stroke.points;
    m_eraseRegion = other.m_eraseRegion;
    setFlags(other.flags());
    setCacheMode(other.cacheMode());
    setPen(other.pen());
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
    }
}

CustomBrushLineItem::~CustomBrushLineItem()
{
    qDebug() << "Destroy CustomBrushLineItem";
}

// Takes a scene point. The list keeps scene values while the path is built in item coordinates, so
// both ends are mapped. With 3 points stored, p is the last and the new segment starts at index 1;
// a first point alone draws nothing.
void CustomBrushLineItem::addPoint(const QPointF &p)
{
    if (!m_stroke.accept(p) || m_stroke.points.size() < 2)
        return;
    const int n = m_stroke.points.size();
    m_stroke.extend(mapFromScene(m_stroke.points.at(n - 2)), mapFromScene(p), this,
                    CustomPathItem::PathStyleBrush, s_chunkLimit);
}

// Takes item coordinates and maps nothing. Mixing it with addPoint() in one stroke would join
// unlike coordinates, because the previous point is read back from the same list.
void CustomBrushLineItem::addItemPoint(const QPointF &p)
{
    if (!m_stroke.accept(p) || m_stroke.points.size() < 2)
        return;
    m_stroke.extend(m_stroke.points.at(m_stroke.points.size() - 2), p, this, CustomPathItem::PathStyleBrush,
                    s_chunkLimit);
}

void CustomBrushLineItem::addPoint4Path(const QPointF &p)
{
    if (!m_stroke.accept(p) || m_stroke.points.size() < 2)
        return;
    const int n = m_stroke.points.size();
    m_stroke.extend(mapFromScene(m_stroke.points.at(n - 2)), mapFromScene(p), nullptr,
                    CustomPathItem::PathStyleBrush, s_chunkLimit);
}

QList<QPointF> CustomBrushLineItem::points() const
{
    return m_stroke.points;
}

QPainterPath CustomBrushLineItem::path() const
{
    return m_stroke.path;
}

// Call it after the last point. The valid flag is raised even without a page: nothing can be
// rendered then, but the first paint on a page sees the flag with an empty picture and queues the
// render.
void CustomBrushLineItem::redraw()
{
    setCacheMode(NoCache);
    m_cacheValid = true;
    prepareGeometryChange();
    *m_boundingRect = QRectF();
    m_stroke.deleteChunks();
    updateCacheItem();
    update();
}

double CustomBrushLineItem::chunkLimit()
{
    return s_chunkLimit;
}

void CustomBrushLineItem::updateCacheItem()
{
    // The picture is made at full opacity because the cache item, as a child, is shown with its
    // parent's opacity anyway; otherwise it would be applied twice.
    const qreal remembered = opacity();
    setOpacity(1.0);
    if (workSpace() && m_cache) {
        const CacheMode mode = cacheMode();
        setCacheMode(NoCache);
        // With the flag up and an old picture present, paint() returns without drawing, so the
        // flag must be down while the owner is rendered.
        m_cacheValid = false;
        // A picture that cannot be made leaves the stroke drawn as a path.
        m_cacheValid = m_cache->renderOwner(this);
        setCacheMode(mode);
    }
    setOpacity(remembered);
    update();
}

void CustomBrushLineItem::clearCacheItem()
{
    if (m_cache)
        m_cache->setPixmap(QPixmap());
}

void CustomBrushLineItem::queueCacheRebuild()
{
    if (!m_cacheValid)
        return;
    clearCacheItem();
    if (WorkSpace *page = workSpace())
        page->appendItemForUpdateCache(this);
}

bool CustomBrushLineItem::isCacheValid() const
{
    return m_cacheValid;
}

CustomCacheItem *CustomBrushLineItem::cacheItem() const
{
    return m_cache;
}

QList<CustomPathItem *> CustomBrushLineItem::chunks() const
{
    return m_stroke.chunks;
}

void CustomBrushLineItem::setPen(const QPen &pen)
{
    if (pen == m_pen)
        return;
    CustomAbstractItem::setPen(pen);
    m_pen.setCapStyle(Qt::SquareCap);
    // Thin pens get a longer limit: width 2 gives 400 / 2 = 200, while width 8 gives 50 and is
    // raised to 100. The value is static, so the last pen set on a brush line decides it for the
    // others too.
    s_chunkLimit = qMax(100.0, 400.0 / m_pen.widthF());
    *m_boundingRect = QRectF();
    if (m_cacheValid)
        clearCacheItem();
    update();
}

void CustomBrushLineItem::setBrush(const QBrush &brush)
{
    CustomAbstractItem::setBrush(brush);
    if (m_cacheValid)
        clearCacheItem();
}

void CustomBrushLineItem::erase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::erase(points, width);
    queueCacheRebuild();
    update();
}

void CustomBrushLineItem::erase(const QRegion &region)
{
    CustomAbstractItem::erase(region);
    queueCacheRebuild();
    update();
}

void CustomBrushLineItem::restorErase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::restorErase(points, width);
    queueCacheRebuild();
    update();
}

void CustomBrushLineItem::setEraseRegion(const QStack<QRegion> &regions)
{
    CustomAbstractItem::setEraseRegion(regions);
    queueCacheRebuild();
    update();
}

QPixmap CustomBrushLineItem::fastCatchPixmap() const
{
    const QRectF bounds = boundingRect();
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
    // QRegion holds whole coordinates, so the clip moves by the rounded corner and the path by the
    // exact one: for a corner at (10.6, 3.2) they move by (11, 3) and (10.6, 3.2).
    const QPoint offset = bounds.topLeft().toPoint();
    painter.setClipRegion(InkPaint::clip(bounds, m_eraseRegion).translated(-offset));
    InkPaint::drawNib(&painter, m_stroke.path.translated(-bounds.topLeft()), m_pen, m_brush, Qt::NoBrush);
    return picture;
}

QRectF CustomBrushLineItem::boundingRect() const
{
    // Both sides zero means "not measured yet". Flat bounds such as 50 by 0 count as measured, so
    // testing one side alone would measure them again on each call.
    if (m_boundingRect->width() == 0 && m_boundingRect->height() == 0)
        *m_boundingRect = InkPaint::bounds(m_stroke.path, m_pen);
    return *m_boundingRect;
}

QPainterPath CustomBrushLineItem::shape() const
{
    if (isSelected())
        return CustomAbstractItem::shape();
    return shapeFromPath(m_stroke.path, m_pen);
}

void CustomBrushLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!painter->isActive() || !inkShouldPaintItem(workSpace(), this))
        return;
    if (m_cacheValid) {
        if (m_cache && !m_cache->pixmap().isNull())
            return;
        // The picture was emptied: ask for a new one and still draw the path below, so the stroke
        // does not vanish while it waits.
        if (WorkSpace *page = workSpace())
            page->appendItemForUpdateCache(this);
    }
    painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion));
    painter->setRenderHint(QPainter::Antialiasing, true);
    InkPaint::drawNib(painter, m_stroke.path, m_pen, fitBrush(), Qt::NoBrush);
}

int CustomBrushLineItem::type() const
{
    return CustomItemTypeBrushLine;
}

QVariant CustomBrushLineItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    CustomCacheItem::followItemChange(this, m_cache, m_cacheValid, change, value);
    return CustomAbstractItem::itemChange(change, value);
}

QDataStream &writeBrushLineItem(QDataStream &stream, CustomBrushLineItem *item)
{
    stream << item->id() << item->pen() << item->brush() << item->brushFile() << double(item->zValue())
           << double(item->opacity()) << item->pos() << item->transform();
    InkRecord::writeEraseStack(stream, item->m_eraseRegion);
    InkRecord::writeEffectField(stream, item->graphicsEffect());
    stream << qint32(item->m_stroke.points.size());
    for (const QPointF &p : qAsConst(item->m_stroke.points))
        stream << p;
    return stream;
}

QDataStream &readBrushLineItem(QDataStream &stream, CustomBrushLineItem *item)
{
    using namespace InkRecord;
    QUuid id;
    QPen pen;
    QBrush brush;
    QString brushFile;
    double z = 0;
    double opacity = 0;
    QPointF pos;
    QTransform transform;
    QGraphicsEffect *effect = nullptr;
    stream >> id;
    if (!readPen(stream, pen))
        return stream;
    stream >> brush >> brushFile;
    if (!ok(stream) || !readReal(stream, z) || !readReal(stream, opacity) || !readPoint(stream, pos)
        || !readTransform(stream, transform) || !readEraseStack(stream, item->m_eraseRegion)
        || !readEffectField(stream, effect))
        return stream;
    // Frees the effect on the early returns below, until release() hands it to the item.
    std::unique_ptr<QGraphicsEffect> effectOwner(effect);
    // 16 bytes is one QPointF as two doubles; a negative count means failure.
    const qint32 m = readCount(stream, 16);
    if (m < 0)
        return stream;
    for (qint32 i = 0; i < m; ++i) {
        QPointF p;
        if (!readPoint(stream, p))
            return stream;
        item->addItemPoint(p);
    }
    item->setId(id);
    // Set before the effect: a translucent pen brings its own opacity effect, and the recorded
    // effect has to replace that one.
    item->setPen(pen);
    item->setBrush(brush);
    if (!brushFile.isEmpty()) {
        // When the image cannot be loaded the recorded brush stays. The file name is kept either
        // way, so the next save writes it again.
        const QImage image = loadImageFile(brushFile);
        if (!image.isNull())
            item->setBrush(QBrush(QPixmap::fromImage(image)));
        item->setBrushFile(brushFile);
    }
    item->setZValue(z);
    item->setOpacity(opacity);
    item->setPos(pos);
    item->setTransform(transform);
    if (effect)
        item->setGraphicsEffect(effectOwner.release());
    item->redraw();
    return stream;
}
