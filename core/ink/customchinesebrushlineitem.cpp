#include "ink/customchinesebrushlineitem.h"

#include "platform/coreplatform.h"
#include "ink/customcacheitem.h"
#include "items/customitemtype.h"
#include "records/inkrecord.h"
#include "ink/custompathitem.h"
#include "ink/inkstrokebuilder.h"
#include "items/itemgeometry.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QLineF>
#include <QHash>
#include <QPainter>
#include <QtMath>

const char *const CustomChineseBrushLineItem::TipResource = ":/black.png";

namespace {
// Segments shorter than this get their full stamp only (1.414 held in
// single precision).
const double IntermediateStampLength = double(1.414f);

const bool registered = InkRecord::registerKind<CustomChineseBrushLineItem, readChineseBrushLineItem,
                                                writeChineseBrushLineItem>(CustomItemTypeChineseBrushLine);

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
    static QHash<quint64, QPixmap> cache;
    const int w = int(tipWidth * scale);
    const int h = int(tipHeight * scale);
    if (w <= 0 || h <= 0 || w > 4 * tip.width() || h > 4 * tip.height() || tip.cacheKey() != tipPicture().cacheKey())
        return tip.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const quint64 key = quint64(quint32(w)) << 32 | quint32(h);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, tip.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return *it;
}
} // namespace

CustomChineseBrushLineItem::CustomChineseBrushLineItem(QGraphicsItem *parent)
    : CustomInkItem(parent, true)
{
    readTipSize();
}

CustomChineseBrushLineItem::CustomChineseBrushLineItem(const CustomChineseBrushLineItem &other)
    : CustomInkItem(nullptr, false)
{
    readTipSize();
    m_lastScale = other.m_lastScale;
    m_cacheValid = other.m_cacheValid;
    m_track = other.m_track;
    m_points = other.m_points;
    m_segments = other.m_segments;
    copyInkState(other);
    setPen(other.pen());
    CustomAbstractItem::setBrush(other.brush());
    InkRecord::copyPlacement(this, other);
    copyCacheFrom(other);
}

CustomChineseBrushLineItem::~CustomChineseBrushLineItem()
{
    qDebug() << "Destroy CustomChineseBrushLineItem";
}

void CustomChineseBrushLineItem::readTipSize()
{
    const QPixmap &tip = tipPicture();
    if (tip.isNull())
        return;
    m_tipWidth = tip.width();
    m_tipHeight = tip.height();
}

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

void CustomChineseBrushLineItem::appendSegment(const QPointF &prev, const QPointF &cur)
{
    const QRectF before = boundingRect();
    BrushSegment segment;
    segment.path.moveTo(prev);
    segment.path.lineTo(cur);
    segment.from = prev;
    segment.to = cur;
    m_segments.append(segment);
    m_track.lineTo(cur);
    // The stroke paints itself while it grows, so the scene index must
    // follow its bounds. They grow by the new segment alone, in coarse
    // steps: the scene repaints a whole item whose geometry changes, so
    // that happens only now and then, and otherwise only the new segment's
    // stamps are repainted. A finished stroke gets its exact bounds again.
    const QRectF added = segmentBounds(segment);
    if (!before.contains(added)) {
        prepareGeometryChange();
        const double g = CustomPathItem::GrowthStep;
        *m_boundingRect = before.united(added.adjusted(-g, -g, g, g));
    }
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
    beginRedraw();
    updateCacheItem();
    update();
}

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

void CustomChineseBrushLineItem::drawPix(const QPointF &from, const QPointF &to, QPainter *painter)
{
    const QPixmap &tip = tipPicture();
    const qreal length = QLineF(from, to).length();
    const qreal s = stampWidth(length, m_tipWidth) / m_tipWidth;
    const QPixmap big = scaledTip(tip, m_tipWidth, m_tipHeight, s);
    if (length > IntermediateStampLength) {
        // Sizes move from the previous full stamp toward this one, damped.
        const int n = int(length);
        const QPointF step = (to - from) / n;
        const qreal k = (s - m_lastScale) * qAbs(s - m_lastScale) / n;
        for (int i = 1; i < n; ++i) {
            const qreal si = m_lastScale + i * k;
            const QPointF topLeft = from + i * step - QPointF(m_tipWidth * si / 2, m_tipHeight * si / 2);
            painter->drawPixmap(topLeft, scaledTip(tip, m_tipWidth, m_tipHeight, si));
        }
    }
    const QRect r = big.rect();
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

void CustomChineseBrushLineItem::updateCacheItem()
{
    // Only a finished stroke is rendered; while writing it just repaints.
    if (m_cacheValid)
        renderPicture(false);
    else
        update();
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
    if (round == m_pen)
        return;
    CustomAbstractItem::setPen(round);
    if (m_cacheValid)
        clearCacheItem();
    update();
}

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
    QPen tipPen(m_pen);
    tipPen.setWidthF(m_tipWidth);
    return shapeFromPath(m_track, tipPen);
}

QRectF CustomChineseBrushLineItem::stampArea(const QPointF &from, const QPointF &to) const
{
    // Stamps are at most the tip's size, centred on points of the segment.
    return QRectF(from, to).normalized().adjusted(-m_tipWidth, -m_tipHeight, m_tipWidth, m_tipHeight);
}

void CustomChineseBrushLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // What the scene asks to be repainted; segments outside it only carry
    // their stamp scale on to the next one.
    const QRectF exposed = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
    if (!beginPaint(painter))
        return;
    queueOnPage();
    for (const BrushSegment &segment : qAsConst(m_segments)) {
        if (!exposed.isEmpty() && !exposed.intersects(stampArea(segment.from, segment.to))) {
            m_lastScale = stampWidth(QLineF(segment.from, segment.to).length(), m_tipWidth) / m_tipWidth;
            continue;
        }
        painter->setPen(m_pen);
        drawPix(segment.from, segment.to, painter);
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
    item->setPen(f.pen);
    item->setBrush(f.brush);
    item->setZValue(f.z);
    item->setOpacity(f.opacity);
    qint32 m = 0;
    if (!readCount(stream, 24, m))
        return stream;
    for (qint32 i = 0; i < m; ++i) {
        QPointF p;
        qint64 time = 0;
        if (!readStrokePoint(stream, p))
            return stream;
        stream >> time;
        if (!ok(stream))
            return stream;
        item->addItemPoint(p, time);
    }
    // Rendered before placement, as the stroke was recorded.
    item->redraw();
    item->setPos(f.pos);
    item->setTransform(f.transform);
    if (f.effect)
        item->setGraphicsEffect(f.takeEffect());
    return stream;
}
