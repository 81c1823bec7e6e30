/*
 * Draws a stroke by stamping a tip picture along the segments between neighbouring points, with
 * smaller stamps on longer segments. Each added point goes into m_points, and from the second on
 * also makes a segment and extends the track. Painting starts in drawInk, which first tries
 * paintExposed, a grid lookup of the segments near the exposed area, and otherwise walks over them
 * all. Both go in segment order, because m_lastScale hands the scale of one segment's full stamp
 * to the next. redraw() closes the writing phase by dropping the index anchor.
 */
#include "ink/customchinesebrushlineitem.h"

#include "platform/corelog.h"
#include "platform/coreplatform.h"
#include "items/customitemtype.h"
#include "records/inkrecord.h"
#include "records/itemkinds.h"
#include "ink/custompathitem.h"
#include "ink/inkindexanchor.h"
#include "ink/inkstrokebuilder.h"
#include "items/itemgeometry.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QHash>
#include <QLineF>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

const char *const CustomChineseBrushLineItem::TipResource = ":/black.png";

namespace {
// Segments shorter than this get their full stamp only (1.414 held in
// single precision).
const double IntermediateStampLength = double(1.414f);

const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomChineseBrushLineItem, readChineseBrushLineItem, writeChineseBrushLineItem>(
        CustomItemTypeChineseBrushLine);
    kind.writeCreation = creationWriter<CustomInkItem, createWritingItem>();
    kind.buildReplay = buildStroke<CustomChineseBrushLineItem>;
    // Fillable is not among the facts: the stamps come from the tip picture and drawInk uses no
    // brush.
    kind.facts = ItemFact::Stroke | ItemFact::Gathered;
    return kind;
}());

// The tip picture, decoded once.
const QPixmap &tipPicture()
{
    static const QPixmap tip(QString::fromLatin1(CustomChineseBrushLineItem::TipResource));
    return tip;
}

// Scaled tips depend only on their whole-pixel size, so each size is made
// once; there are at most as many as the tip has pixels.
QPixmap scaledTip(const QPixmap &tip, qreal tipWidth, qreal tipHeight, qreal scale)
{
    // Shared by all strokes without a lock, so painting has to stay on one thread.
    static QHash<quint64, QPixmap> cache;
    // Sizes are cut to whole pixels: a 40 px side at scale 0.78 gives 31.
    const int w = int(tipWidth * scale);
    const int h = int(tipHeight * scale);
    // Empty sizes and sizes over four times the tip go past the cache. So does a picture other
    // than the shared tip, since the key holds only a size and could not tell two pictures apart.
    if (w <= 0 || h <= 0 || w > 4 * tip.width() || h > 4 * tip.height() || tip.cacheKey() != tipPicture().cacheKey())
        return tip.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Width in the upper 32 bits and height in the lower: 3 by 5 becomes 3 * 2^32 + 5, so 5 by 3
    // gets a different key.
    const quint64 key = quint64(quint32(w)) << 32 | quint32(h);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, tip.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return *it;
}
} // namespace

CustomChineseBrushLineItem::CustomChineseBrushLineItem(QGraphicsItem *parent)
    : CustomInkItem(parent)
{
    readTipSize();
}

// The anchor and the segment grid are not copied. The anchor belongs to the other stroke, and
// indexSegments() fills the copy's grid when it is needed.
CustomChineseBrushLineItem::CustomChineseBrushLineItem(const CustomChineseBrushLineItem &other)
    : CustomInkItem(nullptr)
{
    readTipSize();
    m_lastScale = other.m_lastScale;
    m_track = other.m_track;
    m_points = other.m_points;
    m_segments = other.m_segments;
    copyInkState(other);
    setPen(other.pen());
    CustomAbstractItem::setBrush(other.brush());
    InkRecord::copyPlacement(this, other);
}

CustomChineseBrushLineItem::~CustomChineseBrushLineItem()
{
    qCDebug(lcCore) << "Destroy CustomChineseBrushLineItem";
}

// When the tip picture cannot be loaded, both sizes keep their initial values.
void CustomChineseBrushLineItem::readTipSize()
{
    const QPixmap &tip = tipPicture();
    if (tip.isNull())
        return;
    m_tipWidth = tip.width();
    m_tipHeight = tip.height();
}

// m_points keeps p in scene coordinates, while the track and segments hold item coordinates. The
// first point only starts the track, so n points make n - 1 segments.
void CustomChineseBrushLineItem::addPoint(const QPointF &p, qint64 time)
{
    m_points.append({p, time});
    const QPointF cur = mapFromScene(p);
    if (m_points.size() == 1) {
        beginWriting();
        m_track.moveTo(cur);
        return;
    }
    appendSegment(mapFromScene(m_points.at(m_points.size() - 2).point), cur);
}

void CustomChineseBrushLineItem::addPoint(const QPointF &p)
{
    addPoint(p, systemTickCountMs());
}

// Here p goes into m_points and the track unmapped, and the previous point is taken the same way.
// One stroke should therefore not mix this with addPoint unless item and scene coordinates agree.
void CustomChineseBrushLineItem::addItemPoint(const QPointF &p, qint64 time)
{
    m_points.append({p, time});
    if (m_points.size() == 1) {
        beginWriting();
        m_track.moveTo(p);
        return;
    }
    appendSegment(m_points.at(m_points.size() - 2).point, p);
}

// Passes stored = true, so neither the scene nor the view hears of the growth; the caller has to
// finish with redraw(), as readChineseBrushLineItem does.
void CustomChineseBrushLineItem::addStoredPoint(const QPointF &p, qint64 time)
{
    m_points.append({p, time});
    if (m_points.size() == 1) {
        beginWriting();
        m_track.moveTo(p);
        return;
    }
    appendSegment(m_points.at(m_points.size() - 2).point, p, true);
}

void CustomChineseBrushLineItem::appendSegment(const QPointF &prev, const QPointF &cur, bool stored)
{
    // Taken before the segment is appended, because boundingRect() works out empty bounds from the
    // segments and would otherwise already include the new one.
    const QRectF before = boundingRect();
    BrushSegment segment;
    segment.path.moveTo(prev);
    segment.path.lineTo(cur);
    segment.from = prev;
    segment.to = cur;
    m_segments.append(segment);
    m_track.lineTo(cur);
    // The stroke paints itself while it grows. Its bounds take the new
    // segment's stamps and pen reach; on a page they grow quietly and an
    // index anchor tells the scene where the stroke is, since a geometry
    // change would repaint all of the stroke. A finished stroke gets its
    // exact bounds again.
    const double reach = m_pen.widthF() / 2 + 1;
    // A pen 6 wide reaches 4 px to each side of the line. The union matters when the pen is wider
    // than the tip.
    const QRectF added = stampArea(prev, cur).united(
        QRectF(prev, cur).normalized().adjusted(-reach, -reach, reach, reach));
    if (!before.contains(added)) {
        // A single point has bounds without size, so the first segment's area replaces them.
        const QRectF grown = before.isNull() ? added : before.united(added);
        if (stored) {
            *m_boundingRect = grown;
            return;
        }
        if (scene()) {
            if (!m_anchor)
                m_anchor = new InkIndexAnchor(this);
            m_anchor->cover(grown);
        } else {
            // Qt requires this call before the bounds change, hence its place above the
            // assignment.
            prepareGeometryChange();
        }
        *m_boundingRect = grown;
    }
    if (!stored)
        update(stampArea(prev, cur));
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
    // Without an anchor drawInk clips to inkClip() again, and the cleared pointer lets a later
    // point make a new anchor.
    InkPaint::dropItem(m_anchor);
    m_anchor = nullptr;
    beginRedraw();
    updateCacheItem();
    update();
}

qreal CustomChineseBrushLineItem::stampWidth(qreal d, qreal tipWidth)
{
    // Written as a negation so that NaN also ends here; two equal points give the full tip width.
    if (!(d > 0))
        return tipWidth;
    // The width falls with the cube root of the distance. For a tip 40 wide, a distance of 5 gives
    // 32 and one of 40 gives 16; up to 2.56 the limit below holds it at 40.
    const qreal w = 0.8 * tipWidth * std::cbrt(5.0 / d);
    return qMin(w, tipWidth);
}

qreal CustomChineseBrushLineItem::calcLineWidth(const QPointF &a, const QPointF &b)
{
    return stampWidth(QLineF(a, b).length(), m_tipWidth);
}

// Puts small in-between stamps along the segment, then the full stamp on its start. The end point
// is left to the next segment, which starts there. m_lastScale must hold the previous segment's
// scale on entry and holds this one's on return, even when no stamp was visible.
void CustomChineseBrushLineItem::drawPix(const QPointF &from, const QPointF &to, QPainter *painter,
                                         const QRectF &exposed)
{
    // A stamp reaches at most half the tip's size from its point.
    const QRectF reach = exposed.isNull() ? QRectF() : exposed.marginsAdded(stampReach());
    const QPixmap &tip = tipPicture();
    const qreal length = QLineF(from, to).length();
    const qreal s = stampWidth(length, m_tipWidth) / m_tipWidth;
    const QPixmap big = scaledTip(tip, m_tipWidth, m_tipHeight, s);
    if (length > IntermediateStampLength) {
        // Sizes move from the previous full stamp toward this one, damped.
        const int n = int(length);
        // The length is above 1.414 here, so n is at least 1 and can divide. A length of 10.7
        // gives n = 10 and nine in-between stamps.
        const QPointF step = (to - from) / n;
        // The squared difference keeps its sign. Going from scale 1.0 to 0.5 with n = 10 gives k =
        // -0.025, so the ninth stamp has 0.775 and the full stamp then jumps to 0.5.
        const qreal k = (s - m_lastScale) * qAbs(s - m_lastScale) / n;
        for (int i = 1; i < n; ++i) {
            const qreal si = m_lastScale + i * k;
            // Only the drawing is skipped: each scale is worked out from i, so the later stamps
            // keep their sizes.
            if (!reach.isNull() && !reach.contains(from + i * step))
                continue;
            const QPointF topLeft = from + i * step - QPointF(m_tipWidth * si / 2, m_tipHeight * si / 2);
            painter->drawPixmap(topLeft, scaledTip(tip, m_tipWidth, m_tipHeight, si));
        }
    }
    if (reach.isNull() || reach.contains(from)) {
        const QRect r = big.rect();
        // QRect::right() is one less than the width, so a stamp 10 px wide has its centre at 4.
        const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
        painter->drawPixmap(from - QPointF(centre), big);
    }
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

void CustomChineseBrushLineItem::updateCacheItem()
{
    allowPicture();
}

void CustomChineseBrushLineItem::eraseChanged()
{
    queuePictureRebuild();
}

void CustomChineseBrushLineItem::setPen(const QPen &pen)
{
    QPen round(pen);
    round.setStyle(Qt::SolidLine);
    round.setCapStyle(Qt::RoundCap);
    round.setJoinStyle(Qt::RoundJoin);
    // Compared after the style, cap and join are forced, so a pen that differs only in these
    // counts as unchanged and the picture is kept.
    if (round == m_pen)
        return;
    CustomAbstractItem::setPen(round);
    clearCacheItem();
}

// A quick picture: plain pen lines along the segments instead of stamps, shifted so that the
// bounds' top left corner becomes the origin.
QPixmap CustomChineseBrushLineItem::fastCatchPixmap() const
{
    const QRectF bounds = boundingRect();
    return InkPaint::fastPicture(bounds, m_eraseRegion, [&](QPainter *painter) {
        for (const BrushSegment &segment : m_segments) {
            QPen pen(m_pen);
            pen.setWidthF(segment.width);
            painter->setPen(pen);
            painter->drawPath(segment.path.translated(-bounds.topLeft()));
        }
    });
}

QRectF CustomChineseBrushLineItem::segmentBounds(const BrushSegment &segment) const
{
    if (m_pen.widthF() == 0)
        return QRectF(segment.from, segment.to).normalized();
    return InkPaint::bounds(segment.path, m_pen);
}

QRectF CustomChineseBrushLineItem::boundingRect() const
{
    // A rectangle without width and height means the bounds are still to be worked out. A level
    // line has a width, so it is not worked out again. During writing appendSegment enlarges the
    // stored bounds, and they are returned as they are.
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

// An unselected stroke is hit anywhere within half a tip's width of its track, whatever the size
// of the stamps there.
QPainterPath CustomChineseBrushLineItem::shape() const
{
    if (isSelected())
        return CustomAbstractItem::shape();
    QPen tipPen(m_pen);
    tipPen.setWidthF(m_tipWidth);
    return shapeFromPath(m_track, tipPen);
}

QMarginsF CustomChineseBrushLineItem::stampReach() const
{
    // Stamps are at most the tip's size (truncated to whole pixels) around
    // points of the segment, placed by their whole-pixel centre.
    const double w = std::ceil(m_tipWidth / 2) + 2;
    const double h = std::ceil(m_tipHeight / 2) + 2;
    // A tip 41 wide gives ceil(20.5) + 2 = 23 to the left and to the right.
    return QMarginsF(w, h, w, h);
}

QRectF CustomChineseBrushLineItem::stampArea(const QPointF &from, const QPointF &to) const
{
    // Normalized first, because a segment drawn leftward or upward would give a negative size.
    return QRectF(from, to).normalized().marginsAdded(stampReach());
}

void CustomChineseBrushLineItem::beginWriting()
{
    // Each repaint then calls the paint code instead of showing an image Qt has stored.
    setCacheMode(NoCache);
}

namespace {
constexpr double SegmentCell = 128.0;
// A stamp area wider than this many cells goes to the list of large ones.
constexpr int MaxCellsPerSegment = 16;
// An exposed area of more cells than this is painted by the plain walk.
constexpr qint64 MaxExposedCells = 256;

// The unsigned casts keep a negative row from spilling into the column's half. Columns 2^32 apart
// would share a key, which does no harm, as paintExposed tests every hit against the real area.
quint64 cellKey(qint64 cx, qint64 cy)
{
    return quint64(quint32(qint32(cx))) << 32 | quint32(qint32(cy));
}

qint64 cellOf(double v)
{
    // Rounds down rather than toward zero: -1 falls in cell -1, 127 in cell 0 and 128 in cell 1.
    // Truncation would put -1 and 127 together.
    return qint64(std::floor(v / SegmentCell));
}
} // namespace

// Continues where the last call stopped, so a growing stroke pays only for its new segments. A
// shorter list starts the grid afresh; segments replaced without a change in number would go
// unnoticed.
void CustomChineseBrushLineItem::indexSegments() const
{
    if (m_indexedSegments > m_segments.size()) {
        m_segmentCells.clear();
        m_largeSegments.clear();
        m_indexedSegments = 0;
    }
    for (; m_indexedSegments < m_segments.size(); ++m_indexedSegments) {
        const BrushSegment &segment = m_segments.at(m_indexedSegments);
        const QRectF area = stampArea(segment.from, segment.to);
        // The limit is 16 * 128 = 2048 units a side. The negated test also sends sizes that are
        // not numbers to the large list, away from the cell loops.
        if (!(area.width() < MaxCellsPerSegment * SegmentCell && area.height() < MaxCellsPerSegment * SegmentCell)) {
            m_largeSegments.append(m_indexedSegments);
            continue;
        }
        // The segment is entered in each cell its stamps can touch, so one lookup may return it
        // several times.
        for (qint64 cx = cellOf(area.left()); cx <= cellOf(area.right()); ++cx) {
            for (qint64 cy = cellOf(area.top()); cy <= cellOf(area.bottom()); ++cy)
                m_segmentCells[cellKey(cx, cy)].append(m_indexedSegments);
        }
    }
}

// Returns false without drawing when the area is too big for the grid, and the caller then walks
// over all segments.
bool CustomChineseBrushLineItem::paintExposed(QPainter *painter, const QRectF &exposed)
{
    if (!(exposed.width() < 1e6 && exposed.height() < 1e6))
        return false;
    const qint64 x0 = cellOf(exposed.left()), x1 = cellOf(exposed.right());
    const qint64 y0 = cellOf(exposed.top()), y1 = cellOf(exposed.bottom());
    // An area of 1920 by 1080 takes at most 16 * 10 = 160 cells and stays below the limit.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > MaxExposedCells)
        return false;
    indexSegments();
    // Large segments are in no cell, so they are candidates at every repaint.
    QVector<int> hits = m_largeSegments;
    for (qint64 cx = x0; cx <= x1; ++cx) {
        for (qint64 cy = y0; cy <= y1; ++cy) {
            const auto it = m_segmentCells.constFind(cellKey(cx, cy));
            if (it != m_segmentCells.constEnd())
                hits += *it;
        }
    }
    // Sorting brings back the writing order, so that later stamps lie over earlier ones, and puts
    // duplicates side by side for unique(). A segment drawn twice would darken its soft edges.
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    // Each stamp's size runs on from the one before, so a segment drawn
    // alone starts from its predecessor's scale, as in a walk over all.
    const qreal firstScale = m_lastScale;
    const auto scaleOf = [this](int i) {
        const BrushSegment &s = m_segments.at(i);
        return calcLineWidth(s.from, s.to) / m_tipWidth;
    };
    for (int i : qAsConst(hits)) {
        const BrushSegment &segment = m_segments.at(i);
        // Cells are coarser than the exposed area, so a hit may still lie outside it.
        if (!exposed.intersects(stampArea(segment.from, segment.to)))
            continue;
        // The first segment has no predecessor and takes the scale held when the call began.
        m_lastScale = i > 0 ? scaleOf(i - 1) : firstScale;
        painter->setPen(m_pen);
        drawPix(segment.from, segment.to, painter, exposed);
    }
    // Leaves the scale of the stroke's last segment, as a walk over all would, whichever segments
    // were drawn.
    if (!m_segments.isEmpty())
        m_lastScale = scaleOf(m_segments.size() - 1);
    return true;
}

qreal CustomChineseBrushLineItem::inkReach() const
{
    return m_tipWidth / 2;
}

bool CustomChineseBrushLineItem::inkOverlaps() const
{
    // Stamps overlap their neighbours.
    return true;
}

bool CustomChineseBrushLineItem::picturesWait() const
{
    return true;
}

void CustomChineseBrushLineItem::drawInk(QPainter *painter, const QRectF &exposed)
{
    // While written on a page the bounds take each stamp's whole reach, so
    // only what is erased needs a clip. Segments outside what is exposed
    // only carry their stamp scale on to the next one.
    if (!m_anchor || !m_eraseRegion.isEmpty())
        painter->setClipRegion(inkClip(), Qt::IntersectClip);
    // An empty rectangle means that nothing is to be left out, so the walk below draws each
    // segment.
    if (!exposed.isEmpty() && paintExposed(painter, exposed))
        return;
    for (const BrushSegment &segment : qAsConst(m_segments)) {
        if (!exposed.isEmpty() && !exposed.intersects(stampArea(segment.from, segment.to))) {
            m_lastScale = calcLineWidth(segment.from, segment.to) / m_tipWidth;
            continue;
        }
        painter->setPen(m_pen);
        drawPix(segment.from, segment.to, painter, exposed);
    }
}

QPainterPath CustomChineseBrushLineItem::inkPath() const
{
    return m_track;
}

int CustomChineseBrushLineItem::type() const
{
    return CustomItemTypeChineseBrushLine;
}

// Each point is written as its position and then its time, after a 32-bit count; the reader relies
// on this order.
QDataStream &writeChineseBrushLineItem(QDataStream &stream, CustomChineseBrushLineItem *item)
{
    InkRecord::writeStrokeFields(stream, item, InkRecord::StrokeFields::NoFiles);
    stream << qint32(item->m_points.size());
    for (const _PointInfo &p : qAsConst(item->m_points))
        stream << p.point << qint64(p.time);
    return stream;
}

QDataStream &readChineseBrushLineItem(QDataStream &stream, CustomChineseBrushLineItem *item)
{
    using namespace InkRecord;
    using namespace RecordReader;
    StrokeFields f;
    if (!readStrokeFields(stream, f, StrokeFields::NoFiles))
        return stream;
    item->m_eraseRegion = f.erased;
    item->setId(f.id);
    // Set before the points are added, because appendSegment takes the pen's width into the
    // bounds.
    item->setPen(f.pen);
    item->setBrush(f.brush);
    item->setZValue(f.z);
    item->setOpacity(f.opacity);
    qint32 m = 0;
    // With QDataStream's default double precision, a stored point takes 24 bytes: two doubles and
    // a 64-bit time.
    if (!readCount(stream, 24, m))
        return stream;
    for (qint32 i = 0; i < m; ++i) {
        QPointF p;
        qint64 time = 0;
        // Stopping here keeps the points added so far, but the stroke gets no redraw() and no
        // placement.
        if (!readStrokePoint(stream, p))
            return stream;
        stream >> time;
        if (!ok(stream))
            return stream;
        item->addStoredPoint(p, time);
    }
    // Rendered before placement, as the stroke was recorded.
    item->redraw();
    item->setPos(f.pos);
    item->setTransform(f.transform);
    if (f.effect)
        item->setGraphicsEffect(f.takeEffect());
    return stream;
}
