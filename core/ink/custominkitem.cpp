#include "ink/custominkitem.h"

#include "canvas/pagerecorder.h"
#include "canvas/playerbuilders.h"
#include "canvas/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customcacheitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/customwritingitem.h"
#include "ink/inkstrokebuilder.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QPainter>

namespace {
// The creation record of the three stroke kinds: the stroke pen.
void createWritingItem(QDataStream &stream, CustomInkItem *item)
{
    stream << item->pen();
}

const bool recordsWriting = PageRecorder::registerCreationWriter<CustomInkItem, createWritingItem>(CustomItemTypeWriting);
const bool recordsChineseBrush = PageRecorder::registerCreationWriter<CustomInkItem, createWritingItem>(CustomItemTypeChineseBrushLine);
const bool recordsBrushLine = PageRecorder::registerCreationWriter<CustomInkItem, createWritingItem>(CustomItemTypeBrushLine);

// The replay of that record: an empty stroke of the kind with its pen; the
// points follow in the writing records.
template<class Stroke>
CustomAbstractItem *buildStroke(QDataStream &stream, PlayerBuildContext &context)
{
    QPen pen;
    if (!RecordReader::readPen(stream, pen))
        return nullptr;
    auto *item = new Stroke(context.parent);
    item->setPen(pen);
    return item;
}

const bool replaysWriting = PlayerBuilders::registerBuilder<buildStroke<CustomWritingItem>>(CustomItemTypeWriting);
const bool replaysChineseBrush
    = PlayerBuilders::registerBuilder<buildStroke<CustomChineseBrushLineItem>>(CustomItemTypeChineseBrushLine);
const bool replaysBrushLine = PlayerBuilders::registerBuilder<buildStroke<CustomBrushLineItem>>(CustomItemTypeBrushLine);
} // namespace

CustomInkItem::CustomInkItem(QGraphicsItem *parent, bool withCache)
    : CustomAbstractItem(parent)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
    if (withCache)
        m_cache = new CustomCacheItem(this);
}

bool CustomInkItem::isCacheValid() const
{
    return m_cacheValid;
}

CustomCacheItem *CustomInkItem::cacheItem() const
{
    return m_cache;
}

void CustomInkItem::clearCacheItem()
{
    if (m_cache)
        m_cache->setPixmap(QPixmap());
}

void CustomInkItem::erase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::erase(points, width);
    eraseChanged();
    update();
}

void CustomInkItem::erase(const QRegion &region)
{
    CustomAbstractItem::erase(region);
    eraseChanged();
    update();
}

void CustomInkItem::restorErase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::restorErase(points, width);
    eraseChanged();
    update();
}

void CustomInkItem::setEraseRegion(const QStack<QRegion> &regions)
{
    CustomAbstractItem::setEraseRegion(regions);
    eraseChanged();
    update();
}

QRectF CustomInkItem::boundingRect() const
{
    if (m_boundingRect->width() == 0 && m_boundingRect->height() == 0)
        *m_boundingRect = InkPaint::bounds(inkPath(), m_pen);
    return *m_boundingRect;
}

QPainterPath CustomInkItem::shape() const
{
    if (isSelected())
        return CustomAbstractItem::shape();
    const QPainterPath path = inkPath();
    if (m_shapeElements != path.elementCount() || m_shapePen != m_pen) {
        m_shape = shapeFromPath(path, m_pen);
        m_shapePen = m_pen;
        m_shapeElements = path.elementCount();
    }
    return m_shape;
}

void CustomInkItem::copyInkState(const CustomInkItem &other)
{
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_eraseRegion = other.m_eraseRegion;
    setFlags(other.flags());
    setCacheMode(other.cacheMode());
}

bool CustomInkItem::copyCacheFrom(const CustomInkItem &other)
{
    if (!other.m_cacheValid || !other.m_cache)
        return false;
    m_cache = new CustomCacheItem(this);
    m_cache->setPixmap(other.m_cache->pixmap());
    m_cache->setTransform(other.m_cache->transform());
    m_cache->setPos(other.m_cache->pos());
    return true;
}

void CustomInkItem::beginRedraw()
{
    setCacheMode(NoCache);
    m_cacheValid = true;
    // Finished, the stroke's children (its picture) lie within its bounds:
    // a repaint that misses the stroke skips them, and so does a hit test
    // that misses its shape.
    setFlag(ItemContainsChildrenInShape, true);
    // The whole-stroke path grew silently; the scene index learns it here.
    prepareGeometryChange();
    *m_boundingRect = QRectF();
}

void CustomInkItem::renderPicture(bool needView)
{
    WorkSpace *page = workSpace();
    if (m_cache && page && (!needView || !page->views().isEmpty())) {
        // The page paints the stroke alone, at full strength: the picture
        // is shown under the stroke's own opacity and effect.
        m_cacheValid = false;
        m_cacheValid = m_cache->renderOwner(this);
    }
    update();
}

void CustomInkItem::queuePictureRebuild()
{
    if (!m_cacheValid)
        return;
    clearCacheItem();
    queueOnPage();
}

void CustomInkItem::queueOnPage()
{
    if (!m_cacheValid)
        return;
    if (WorkSpace *page = workSpace())
        page->appendItemForUpdateCache(this);
}

bool CustomInkItem::beginPaint(QPainter *painter, bool boundsHaveRoom)
{
    if (!painter->isActive() || !should_paint_item(workSpace(), this))
        return false;
    if (pictureShown())
        return false;
    if (!boundsHaveRoom || !m_eraseRegion.isEmpty())
        painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion), Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing, true);
    return true;
}

bool CustomInkItem::pictureShown() const
{
    return m_cacheValid && m_cache && !m_cache->pixmap().isNull();
}

QVariant CustomInkItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    CustomCacheItem::followItemChange(this, m_cache, m_cacheValid, change, value);
    return CustomAbstractItem::itemChange(change, value);
}
