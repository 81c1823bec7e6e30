/*
 * Paints a stroke by stamping a scaled picture of a brush tip along it, with smaller stamps on
 * long segments. Each point after the first adds a segment to m_segments and a line to m_track:
 * painting walks the segments, hit testing uses the track. The stroke paints itself while it
 * grows; redraw() then marks it finished and renders it into the child m_cache, whose picture
 * replaces the stamping. Erasing or a new pen empties that picture, and the page's queue makes it
 * again. The stream functions save points with their times and rebuild the segments from them.
 */
#include "items/customchinesebrushlineitem.h"

#include "canvas/workspace.h"
#include "items/coreplatform.h"
#include "items/customcacheitem.h"
#include "items/customitemtype.h"
#include "items/inkrecord.h"
#include "items/inkstrokebuilder.h"
#include "items/itemgeometry.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QLineF>
#include <QPainter>
#include <QtMath>
#include <memory>

const char *const CustomChineseBrushLineItem::TipResource = ":/black.png";

namespace {
constexpr QGraphicsItem::GraphicsItemFlags InkFlags = QGraphicsItem::ItemIsMovable
    | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges
    | QGraphicsItem::ItemSendsScenePositionChanges;

// Segments shorter than this get their full stamp only (1.414 held in
// single precision).
const double IntermediateStampLength = double(1.414f);

const bool registered = InkRecord::registerKind<CustomChineseBrushLineItem, readChineseBrushLineItem,
                                                writeChineseBrushLineItem>(CustomItemTypeChineseBrushLine);

// Sizes are cut to whole pixels: a side of 20 at scale 0.47 is 9.4 and becomes 9. Both sides carry
// the scale already, so the aspect ratio needs no help from Qt.
QPixmap scaledTip(const QPixmap &tip, qreal tipWidth, qreal tipHeight, qreal scale)
{
    return tip.scaled(int(tipWidth * scale), int(tipHeight * scale), Qt::IgnoreAspectRatio,
                      Qt::FastTransformation);
}
} // namespace

CustomChineseBrushLineItem::CustomChineseBrushLineItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    readTipSize();
    setFlags(InkFlags);
    m_cache = new CustomCacheItem(this);
}

CustomChineseBrushLineItem::CustomChineseBrushLineItem(const CustomChineseBrushLineItem &other)
    : CustomAbstractItem(nullptr)
{
    readTipSize();
    m_lastScale = other.m_lastScale;
    m_cacheValid = other.m_cacheValid;
    m_locked = other.m_locked;
    m_link = other.m_link;
    // This m_track is the stroke's path. It hides the base member of the same name, which holds
    // the drag samples and is not copied here.
    m_track = other.m_track;
    m_points = other.m_points;
    m_segments = other.m_segments;
    m_eraseRegion = other.m_eraseRegion;
    setFlags(other.flags());
    setCacheMode(other.cacheMode());
    setPen(other.pen());
    CustomAbstractItem::setBrush(other.brush());
    setOpacity(other.opacity());
    setPos(other.pos());
    setZValue(other.zValue());
    // The source pen has already given its alpha to an opacity effect, so a translucent stroke
    // keeps its look through this clone. It must be a clone because Qt lets an effect belong to
    // one item at a time.
    setGraphicsEffect(InkRecord::cloneEffect(other.graphicsEffect()));
    setTransform(other.transform());
    if (other.m_cacheValid && other.m_cache) {
        m_cache = new CustomCacheItem(this);
        m_cache->setPixmap(other.m_cache->pixmap());
        m_cache->setPos(other.m_cache->pos());
    }
}

CustomChineseBrushLineItem::~CustomChineseBrushLineItem()
{
    qDebug() << "Destroy CustomChineseBrushLineItem";
}

// Keeps the sizes as they were when the tip cannot be loaded. drawPix() divides by m_tipWidth, so
// that value must not become 0.
void CustomChineseBrushLineItem::readTipSize()
{
    const QPixmap tip(TipResource);
    if (tip.isNull())
        return;
    m_tipWidth = tip.width();
    m_tipHeight = tip.height();
}

// Takes a scene point and stores it unmapped; track and segments get item coordinates. Repeated
// points are not filtered: they make a segment of length 0, which is stamped at full tip size. The
// time is stored with the point, but stamp sizes follow from distance alone.
void CustomChineseBrushLineItem::addPoint(const QPointF &p, qint64 time)
{
    m_points.append({p, time});
    const QPointF cur = mapFromScene(p);
    if (m_points.size() == 1) {
        m_track.moveTo(cur);
        return;
    }
    appendSegment(mapFromScene(m_points.at(m_points.size() - 2).point), cur);
}

void CustomChineseBrushLineItem::addPoint(const QPointF &p)
{
    addPoint(p, systemTickCountMs());
}

void CustomChineseBrushLineItem::addItemPoint(const QPointF &p, qint64 time)
{
    m_points.append({p, time});
    if (m_points.size() == 1) {
        m_track.moveTo(p);
        return;
    }
    appendSegment(m_points.at(m_points.size() - 2).point, p);
}

// Expects both ends in item coordinates. List, track and bounds must grow together, since painting
// reads the first, shape() the second and the paint clip the third.
void CustomChineseBrushLineItem::appendSegment(const QPointF &prev, const QPointF &cur)
{
    // The stroke paints itself while it grows, so the scene index must
    // follow its bounds.
    prepareGeometryChange();
    const QRectF before = boundingRect();
    BrushSegment segment;
    segment.path.moveTo(prev);
    segment.path.lineTo(cur);
    segment.from = prev;
    segment.to = cur;
    m_segments.append(segment);
    m_track.lineTo(cur);
    // Grown by the new segment alone, so each point costs the same however
    // long the stroke is.
    *m_boundingRect = before.united(segmentBounds(segment));
    update();
}

QList<_PointInfo> CustomChineseBrushLineItem::points() const
{
    return m_points;
}

QList<BrushSegment> CustomChineseBrushLineItem::segments() const
{
    return m_segments;
}

QPainterPath CustomChineseBrushLineItem::track() const
{
    return m_track;
}

void CustomChineseBrushLineItem::redraw()
{
    setCacheMode(NoCache);
    m_cacheValid = true;
    prepareGeometryChange();
    *m_boundingRect = QRectF();
    updateCacheItem();
    update();
}

// Width falls with the cube root of the segment length and is capped at the tip. For a tip of 20,
// length 5 gives 0.8 * 20 * 1 = 16 and length 40 gives 16 * 0.5 = 8. Length 0.625 would give 32
// and is held at 20; the cap applies up to a length of 2.56. Zero, negative or NaN lengths get the
// full tip, which also avoids the division by zero.
qreal CustomChineseBrushLineItem::stampWidth(qreal d, qreal tipWidth)
{
    if (!(d > 0))
        return tipWidth;
    const qreal w = 0.8 * tipWidth * std::cbrt(5.0 / d);
    return qMin(w, tipWidth);
}

qreal CustomChineseBrushLineItem::calcLineWidth(const QPointF &a, const QPointF &b)
{
    return stampWidth(QLineF(a, b).length(), m_tipWidth);
}

// Depends on the call before it: m_lastScale holds the scale of the previous full stamp and is
// replaced at the end, so segments must be drawn in stroke order.
void CustomChineseBrushLineItem::drawPix(const QPointF &from, const QPointF &to, QPainter *painter)
{
    const QPixmap tip(TipResource);
    const qreal length = QLineF(from, to).length();
    const qreal s = stampWidth(length, m_tipWidth) / m_tipWidth;
    const QPixmap big = scaledTip(tip, m_tipWidth, m_tipHeight, s);
    if (length > IntermediateStampLength) {
        // Sizes move from the previous full stamp toward this one, damped.
        const int n = int(length);
        const QPointF step = (to - from) / n;
        // Squaring the difference while keeping its sign damps the change. From scale 1.0 to 0.4
        // over length 40, k is -0.36 / 40 = -0.009, so the last stamp, i = 39, has scale 0.649 and
        // not 0.4. A length between 1.414 and 2 gives n = 1 and no stamp in the loop.
        const qreal k = (s - m_lastScale) * qAbs(s - m_lastScale) / n;
        for (int i = 1; i < n; ++i) {
            const qreal si = m_lastScale + i * k;
            const QPointF topLeft = from + i * step - QPointF(m_tipWidth * si / 2, m_tipHeight * si / 2);
            painter->drawPixmap(topLeft, scaledTip(tip, m_tipWidth, m_tipHeight, si));
        }
    }
    const QRect r = big.rect();
    // QRect::right() is left plus width minus 1, so a stamp 8 wide has its centre at (0 + 7) / 2 =
    // 3. The full stamp sits on the segment's start; the next segment, starting where this one
    // ends, covers the end.
    const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
    painter->drawPixmap(from - QPointF(centre), big);
    m_lastScale = s;
}

qreal CustomChineseBrushLineItem::lastStampScale() const
{
    return m_lastScale;
}

qreal CustomChineseBrushLineItem::tipWidth() const
{
    return m_tipWidth;
}

qreal CustomChineseBrushLineItem::tipHeight() const
{
    return m_tipHeight;
}

bool CustomChineseBrushLineItem::isCacheValid() const
{
    return m_cacheValid;
}

CustomCacheItem *CustomChineseBrushLineItem::cacheItem() const
{
    return m_cache;
}

void CustomChineseBrushLineItem::updateCacheItem()
{
    const qreal remembered = opacity();
    setOpacity(1.0);
    // Only a finished stroke on a page is rendered.
    if (m_cacheValid && workSpace() && m_cache) {
        const CacheMode mode = cacheMode();
        setCacheMode(NoCache);
        // Lowered so that paint() stamps the segments during the render and does not return early
        // because of an old picture. If no picture can be made it stays down, and the stroke goes
        // on stamping itself.
        m_cacheValid = false;
        m_cacheValid = m_cache->renderOwner(this);
        setCacheMode(mode);
    }
    setOpacity(remembered);
    update();
}

void CustomChineseBrushLineItem::clearCacheItem()
{
    if (m_cache)
        m_cache->setPixmap(QPixmap());
}

// An unfinished stroke has no picture to refresh and is skipped. Off a page the picture is only
// emptied, and the next paint on a page queues the render.
void CustomChineseBrushLineItem::queueCacheRebuild()
{
    if (!m_cacheValid)
        return;
    clearCacheItem();
    if (WorkSpace *page = workSpace())
        page->appendItemForUpdateCache(this);
}

void CustomChineseBrushLineItem::setPen(const QPen &pen)
{
    QPen round(pen);
    round.setStyle(Qt::SolidLine);
    round.setCapStyle(Qt::RoundCap);
    round.setJoinStyle(Qt::RoundJoin);
    // Compared after style, cap and join are forced, so a pen that differs from the current one in
    // those three alone changes nothing and keeps the picture.
    if (round == m_pen)
        return;
    CustomAbstractItem::setPen(round);
    if (m_cacheValid)
        clearCacheItem();
    update();
}

void CustomChineseBrushLineItem::erase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::erase(points, width);
    queueCacheRebuild();
    update();
}

void CustomChineseBrushLineItem::erase(const QRegion &region)
{
    CustomAbstractItem::erase(region);
    queueCacheRebuild();
    update();
}

void CustomChineseBrushLineItem::restorErase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::restorErase(points, width);
    queueCacheRebuild();
    update();
}

void CustomChineseBrushLineItem::setEraseRegion(const QStack<QRegion> &regions)
{
    CustomAbstractItem::setEraseRegion(regions);
    queueCacheRebuild();
    update();
}

QPixmap CustomChineseBrushLineItem::fastCatchPixmap() const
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
    const QPoint offset = bounds.topLeft().toPoint();
    painter.setClipRegion(InkPaint::clip(bounds, m_eraseRegion).translated(-offset));
    for (const BrushSegment &segment : m_segments) {
        QPen pen(m_pen);
        pen.setWidthF(segment.width);
        painter.setPen(pen);
        painter.drawPath(segment.path.translated(-bounds.topLeft()));
    }
    return picture;
}

QRectF CustomChineseBrushLineItem::segmentBounds(const BrushSegment &segment) const
{
    if (m_pen.widthF() == 0)
        return QRectF(segment.from, segment.to).normalized();
    // A pen with width needs its outline measured, while the bare ends were enough above. There,
    // normalized() matters for strokes going left or up: from (10, 5) to (4, 9) the width would be
    // -6, and it becomes x = 4 with width 6.
    return InkPaint::bounds(segment.path, m_pen);
}

QRectF CustomChineseBrushLineItem::boundingRect() const
{
    if (m_boundingRect->width() == 0 && m_boundingRect->height() == 0) {
        // The track stroked piece by piece: with the round cap and join the
        // pen is forced to, the pieces' outlines cover the track's.
        QRectF bounds = m_track.controlPointRect();
        for (const BrushSegment &segment : m_segments)
            bounds = bounds.united(segmentBounds(segment));
        *m_boundingRect = bounds;
    }
    return *m_boundingRect;
}

QPainterPath CustomChineseBrushLineItem::shape() const
{
    if (isSelected())
        return CustomAbstractItem::shape();
    // The stamps are up to a tip wide whatever the pen width is, so the hit area is measured with
    // the tip's width.
    QPen tipPen(m_pen);
    tipPen.setWidthF(m_tipWidth);
    return shapeFromPath(m_track, tipPen);
}

void CustomChineseBrushLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!painter->isActive() || !inkShouldPaintItem(workSpace(), this))
        return;
    if (m_cacheValid) {
        if (m_cache && !m_cache->pixmap().isNull())
            return;
        if (WorkSpace *page = workSpace())
            page->appendItemForUpdateCache(this);
    }
    // Erasing never changes the segments; erased parts disappear through this clip alone.
    painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion));
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (const BrushSegment &segment : qAsConst(m_segments)) {
        painter->setPen(m_pen);
        drawPix(segment.from, segment.to, painter);
    }
}

int CustomChineseBrushLineItem::type() const
{
    return CustomItemTypeChineseBrushLine;
}

QVariant CustomChineseBrushLineItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    CustomCacheItem::followItemChange(this, m_cache, m_cacheValid, change, value);
    return CustomAbstractItem::itemChange(change, value);
}

// The reader takes the fields in exactly this order, so a change here needs the same change there.
// The casts to double keep the written type fixed where qreal is float.
QDataStream &writeChineseBrushLineItem(QDataStream &stream, CustomChineseBrushLineItem *item)
{
    stream << item->id() << item->pen() << item->brush() << double(item->zValue()) << double(item->opacity())
           << item->pos() << item->transform();
    InkRecord::writeEraseStack(stream, item->m_eraseRegion);
    InkRecord::writeEffectField(stream, item->graphicsEffect());
    stream << qint32(item->m_points.size());
    for (const _PointInfo &p : qAsConst(item->m_points))
        stream << p.point << qint64(p.time);
    return stream;
}

QDataStream &readChineseBrushLineItem(QDataStream &stream, CustomChineseBrushLineItem *item)
{
    using namespace InkRecord;
    QUuid id;
    QPen pen;
    QBrush brush;
    double z = 0;
    double opacity = 0;
    QPointF pos;
    QTransform transform;
    QGraphicsEffect *effect = nullptr;
    stream >> id;
    if (!readPen(stream, pen))
        return stream;
    stream >> brush;
    if (!ok(stream) || !readReal(stream, z) || !readReal(stream, opacity) || !readPoint(stream, pos)
        || !readTransform(stream, transform) || !readEraseStack(stream, item->m_eraseRegion)
        || !readEffectField(stream, effect))
        return stream;
    std::unique_ptr<QGraphicsEffect> effectOwner(effect);
    item->setId(id);
    item->setPen(pen);
    item->setBrush(brush);
    item->setZValue(z);
    item->setOpacity(opacity);
    // 24 bytes is one point as two doubles plus its 64-bit time. An early return from here on
    // leaves the item with its style and the points read so far, but neither rendered nor placed.
    const qint32 m = readCount(stream, 24);
    if (m < 0)
        return stream;
    for (qint32 i = 0; i < m; ++i) {
        QPointF p;
        qint64 time = 0;
        if (!readPoint(stream, p))
            return stream;
        stream >> time;
        if (!ok(stream))
            return stream;
        // Rebuilds track and segments as drawing did, but from item coordinates, so the position
        // set later does not shift them.
        item->addItemPoint(p, time);
    }
    // Rendered before placement, as the stroke was recorded.
    item->redraw();
    item->setPos(pos);
    item->setTransform(transform);
    if (effect)
        item->setGraphicsEffect(effectOwner.release());
    return stream;
}
