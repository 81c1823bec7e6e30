/*
 * Collects a brush stroke's points in an InkStrokeBuilder and draws the resulting path with
 * InkPaint's nib. New points may leave chunk items in the builder while the stroke is written, and
 * their presence is what marks it as unfinished. redraw() deletes them and ends that phase.
 * Changes of pen or brush clear the cached picture. The record functions at the end store the
 * points rather than the path, so reading a stroke feeds them through the builder again.
 */
#include "ink/custombrushlineitem.h"

#include "platform/corelog.h"
#include "platform/coreplatform.h"
#include "items/customitemtype.h"
#include "ink/custompathitem.h"
#include "records/inkrecord.h"
#include "records/itemkinds.h"
#include "items/itemgeometry.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QPainter>

double CustomBrushLineItem::s_chunkLimit = 0;

namespace {
// Initializing this constant runs the lambda when the library is loaded, so the kind gets
// registered without a call from elsewhere.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomBrushLineItem, readBrushLineItem, writeBrushLineItem>(CustomItemTypeBrushLine);
    kind.writeCreation = creationWriter<CustomInkItem, createWritingItem>();
    kind.buildReplay = buildStroke<CustomBrushLineItem>;
    kind.facts = ItemFact::Stroke | ItemFact::Gathered | ItemFact::Fillable;
    return kind;
}());
} // namespace

CustomBrushLineItem::CustomBrushLineItem(QGraphicsItem *parent)
    : CustomInkItem(parent)
{
}

CustomBrushLineItem::CustomBrushLineItem(const CustomBrushLineItem &other)
    : CustomInkItem(nullptr)
{
    m_stroke.copyStroke(other.m_stroke);
    copyInkState(other);
    setPen(other.pen());
    // The qualified call goes past this class's setBrush and so past its clearCacheItem().
    CustomAbstractItem::setBrush(other.brush());
    InkRecord::copyPlacement(this, other);
}

CustomBrushLineItem::~CustomBrushLineItem()
{
    qCDebug(lcCore) << "Destroy CustomBrushLineItem";
}

void CustomBrushLineItem::addPoint(const QPointF &p)
{
    m_stroke.addScenePoint(p, this, true, CustomPathItem::PathStyleBrush, s_chunkLimit);
}

void CustomBrushLineItem::addItemPoint(const QPointF &p)
{
    m_stroke.addItemPoint(p, this, CustomPathItem::PathStyleBrush, s_chunkLimit);
}

void CustomBrushLineItem::addPoint4Path(const QPointF &p)
{
    m_stroke.addScenePoint(p, this, false, CustomPathItem::PathStyleBrush, s_chunkLimit);
}

QList<QPointF> CustomBrushLineItem::points() const
{
    return QList<QPointF>::fromVector(m_stroke.points);
}

// Asks the builder directly and spares the list conversion that points() makes.
int CustomBrushLineItem::pointCount() const
{
    return m_stroke.points.size();
}

QPainterPath CustomBrushLineItem::path() const
{
    return m_stroke.path();
}

void CustomBrushLineItem::redraw()
{
    beginRedraw();
    // Once the chunks are gone isBeingWritten() returns false.
    m_stroke.deleteChunks();
    update();
}

double CustomBrushLineItem::chunkLimit()
{
    return s_chunkLimit;
}

void CustomBrushLineItem::updateCacheItem()
{
    allowPicture();
}

void CustomBrushLineItem::eraseChanged()
{
    queuePictureRebuild();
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
    // The nib's cap is forced here, after the base class has taken the pen, so m_pen can differ
    // from the pen passed in.
    m_pen.setCapStyle(Qt::SquareCap);
    // Thin pens get longer chunks: width 2 gives 200, while from width 4 upward the result stays
    // at 100. The value is static, so the latest pen set on one brush stroke also decides for
    // points added to another.
    s_chunkLimit = qMax(100.0, 400.0 / m_pen.widthF());
    *m_boundingRect = QRectF();
    clearCacheItem();
}

void CustomBrushLineItem::setBrush(const QBrush &brush)
{
    CustomAbstractItem::setBrush(brush);
    clearCacheItem();
}

QPixmap CustomBrushLineItem::fastCatchPixmap() const
{
    const QRectF bounds = boundingRect();
    return InkPaint::fastPicture(bounds, m_eraseRegion, [&](QPainter *painter) {
        // The picture starts at the bounds' top left corner, so the path is shifted there: with
        // bounds from (30, 40), the point (35, 42) lands on (5, 2).
        InkPaint::drawNib(painter, m_stroke.path().translated(-bounds.topLeft()), m_pen, m_brush, Qt::NoBrush);
    });
}

void CustomBrushLineItem::drawInk(QPainter *painter, const QRectF &)
{
    // Intersecting keeps the clip the painter already has; replacing it would let ink out of the
    // area being repainted.
    painter->setClipRegion(inkClip(), Qt::IntersectClip);
    InkPaint::drawNib(painter, m_stroke.path(), m_pen, fitBrush(), Qt::NoBrush);
}

bool CustomBrushLineItem::inkOverlaps() const
{
    // The nib lays the path several times over.
    return true;
}

bool CustomBrushLineItem::isBeingWritten() const
{
    return !m_stroke.chunks.isEmpty();
}

bool CustomBrushLineItem::picturesWait() const
{
    return true;
}

QPainterPath CustomBrushLineItem::inkPath() const
{
    return m_stroke.path();
}

QRectF CustomBrushLineItem::inkControlRect() const
{
    return m_stroke.controlRect();
}

int CustomBrushLineItem::type() const
{
    return CustomItemTypeBrushLine;
}

// The order of the fields is the stored format. readBrushLineItem reads the same order with the
// same BrushFile choice, so both must change together.
QDataStream &writeBrushLineItem(QDataStream &stream, CustomBrushLineItem *item)
{
    InkRecord::writeStrokeFields(stream, item, InkRecord::StrokeFields::BrushFile);
    InkRecord::writePoints(stream, item->m_stroke.points);
    return stream;
}

QDataStream &readBrushLineItem(QDataStream &stream, CustomBrushLineItem *item)
{
    InkRecord::StrokeFields f;
    if (!InkRecord::readStrokeFields(stream, f, InkRecord::StrokeFields::BrushFile))
        return stream;
    item->m_eraseRegion = f.erased;
    // Read before the pen is set, as the stroke was recorded; stored
    // strokes are never written on, so no chunks are made.
    const auto expect = [item](int count) { item->m_stroke.reservePoints(count); };
    // A failed read leaves the item with the points read so far and the erased region, but without
    // its id, pen or placement.
    if (!InkRecord::readPoints(
            stream, [item](const QPointF &p) { item->m_stroke.addStoredPoint(p); }, expect))
        return stream;
    item->setId(f.id);
    item->setPen(f.pen);
    item->setBrush(f.brush);
    InkRecord::applyBrushFile(item, f.brushFile);
    item->setZValue(f.z);
    item->setOpacity(f.opacity);
    item->setPos(f.pos);
    item->setTransform(f.transform);
    if (f.effect)
        item->setGraphicsEffect(f.takeEffect());
    item->redraw();
    return stream;
}
