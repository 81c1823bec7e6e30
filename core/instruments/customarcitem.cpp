/*
 * Registers, saves, replays and draws an arc given by an ellipse rectangle and two angles. setArc
 * stores the values and rebuilds m_path, which serves the bounds and the hit shape, while paint
 * works from the values themselves. buildArc reads what writeCreation wrote, and readArcItem what
 * writeArcItem wrote, so each pair must keep the same fields in the same order. Both readers
 * collect the fields in locals first and use them only when every read has succeeded.
 */
#include "instruments/customarcitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "instruments/instrumentgeometry.h"
#include "instruments/measuretooltype.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QPainter>
#include <cmath>

namespace {

// The creation record: pen, kind and the four arc values setArc takes.
void writeCreation(QDataStream &stream, CustomArcItem *item)
{
    // rectBottomRight() gives the extent, a width and a height, which buildArc passes back to
    // setArc as it is.
    stream << item->pen() << qint32(item->arcType()) << item->rectTopLeft() << item->rectBottomRight()
           << item->startAngle() << item->sweepLength();
}

CustomAbstractItem *buildArc(QDataStream &stream, PlayerBuildContext &context)
{
    using namespace RecordReader;
    QPen pen;
    qint32 type = 0;
    QPointF topLeft;
    QPointF extent;
    double start = 0;
    double sweep = 0;
    if (!readPen(stream, pen) || !readQtValue(stream, type) || !readStrokePoint(stream, topLeft)
        || !readStrokePoint(stream, extent) || !readReal(stream, start) || !readReal(stream, sweep))
        return nullptr;
    // Created only after the last read, so a broken record returns null with no item to free.
    auto *item = new CustomArcItem(context.parent);
    item->setArc(topLeft, extent, start, sweep, type);
    item->setPen(pen);
    return item;
}

// Static initialisation runs this call, so the kind is registered without anyone calling into this
// code; the bool only gives the call a place to run.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomArcItem, readArcItem, writeArcItem>(CustomItemTypeArc);
    kind.writeCreation = creationWriter<CustomArcItem, writeCreation>();
    kind.buildReplay = buildArc;
    kind.facts = ItemFact::Fillable;
    return kind;
}());

// Sixteenths of a degree for QPainter, cut toward zero; a huge angle from a
// record stays inside the int range.
int sixteenths(double degrees)
{
    // 30.1 degrees is 481.6 sixteenths and becomes 481; -30.1 becomes -481.
    return InstrumentGeometry::truncatedInt(degrees * 16);
}

} // namespace

CustomArcItem::CustomArcItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(ShapeItemSupport::ItemFlags);
}

CustomArcItem::CustomArcItem(const CustomArcItem &other)
    : CustomAbstractItem(nullptr)
{
    // Going through setArc rebuilds m_path as well; copying the five fields alone would leave the
    // new item with an empty outline and no bounds.
    setArc(other.m_rectTopLeft, other.m_extent, other.m_startAngle, other.m_sweepLength, other.m_arcType);
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    m_eraseRegion = other.m_eraseRegion;
    ShapeItemSupport::copyLook(this, other);
}

CustomArcItem::~CustomArcItem() = default;

int CustomArcItem::type() const
{
    return CustomItemTypeArc;
}

QRectF CustomArcItem::ellipseRect() const
{
    // A negative extent does not shift the corner: top-left (10, 10) with extent (-40, 30) gives
    // the rectangle (10, 10, 40, 30).
    return QRectF(m_rectTopLeft.x(), m_rectTopLeft.y(), std::abs(m_extent.x()), std::abs(m_extent.y()));
}

void CustomArcItem::setArc(const QPointF &topLeft, const QPointF &extent, double startAngle, double sweepLength,
                           int type)
{
    // Must come before the fields change, because the scene still needs the old bounds to update
    // its index and repaint the old place.
    prepareGeometryChange();
    m_arcType = type;
    m_extent = extent;
    m_rectTopLeft = topLeft;
    m_startAngle = startAngle;
    m_sweepLength = sweepLength;
    const QRectF r = ellipseRect();
    // The path starts at the centre, so arcTo first adds a line from there to the arc's start. The
    // bounds thus take in the centre for every kind, which the radii of a sector or an angle need.
    QPainterPath path(r.center());
    path.arcTo(r, startAngle, sweepLength);
    m_path = path;
    update();
}

QRectF CustomArcItem::boundingRect() const
{
    const QRectF b = m_path.boundingRect();
    *m_boundingRect = b;
    // Both steps cut down: a pen 5.8 wide counts as 5 and adds 2 on each side, and one narrower
    // than 2 adds nothing.
    const int m = InstrumentGeometry::truncatedInt(pen().widthF()) / 2;
    return b.adjusted(-m, -m, m, m);
}

QPainterPath CustomArcItem::shape() const
{
    // Called for its side effect: it refreshes *m_boundingRect with the outline's bounds before
    // the pen margin. The hit shape is made from that rectangle, so a click inside it counts even
    // away from the curve.
    boundingRect();
    QPainterPath path;
    path.addRect(*m_boundingRect);
    return shapeFromPath(path, pen());
}

void CustomArcItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    QRegion clip(boundingRect().toRect());
    // Only the top of the stack is cut out, and top() must not be called on an empty stack.
    if (!m_eraseRegion.isEmpty())
        clip -= m_eraseRegion.top();
    // ReplaceClip discards the clip the painter came with, so this region alone decides what
    // shows.
    painter->setClipRegion(clip, Qt::ReplaceClip);
    painter->setPen(pen());
    painter->setBrush(fitBrush());
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF r = ellipseRect();
    switch (m_arcType) {
    // drawArc strokes only, while drawPie also fills with the brush.
    case ArcTypeArc:
        painter->drawArc(r, sixteenths(m_startAngle), sixteenths(m_sweepLength));
        break;
    case ArcTypeSector:
        painter->drawPie(r, sixteenths(m_startAngle), sixteenths(m_sweepLength));
        break;
    case ArcTypeAngle: {
        // arcMoveTo places the ends where arcTo's curve ends, so the rays
        // meet the arc of the same values exactly.
        QPainterPath ends;
        ends.arcMoveTo(r, m_startAngle);
        const QPointF a = ends.currentPosition();
        ends.arcMoveTo(r, m_startAngle + m_sweepLength);
        const QPointF b = ends.currentPosition();
        QPainterPath rays(a);
        rays.lineTo(r.center());
        rays.lineTo(b);
        // drawPath fills open paths too, so a visible brush colours the triangle between the
        // centre and the two ends.
        painter->drawPath(rays);
        break;
    }
    // A kind other than these three draws nothing.
    default:
        break;
    }
}

QDataStream &writeArcItem(QDataStream &stream, CustomArcItem *item)
{
    // The kind is written as qint32 to fix its size in the record; readArcItem reads it into the
    // same type.
    stream << item->id() << qint32(item->arcType()) << item->rectTopLeft() << item->rectBottomRight()
           << item->startAngle() << item->sweepLength() << item->pos() << item->zValue() << item->pen() << item->brush()
           << item->brushFile() << item->opacity() << item->transform();
    InkRecord::writeEraseStack(stream, item->eraseRegion());
    return writeGraphicsEffectField(stream, item->graphicsEffect());
}

QDataStream &readArcItem(QDataStream &stream, CustomArcItem *item)
{
    using namespace RecordReader;
    QUuid id;
    qint32 type = 0;
    QPointF topLeft;
    QPointF extent;
    double start = 0;
    double sweep = 0;
    QPointF pos;
    double z = 0;
    QPen pen;
    QBrush brush;
    QString brushFile;
    double opacity = 1;
    QTransform transform;
    QStack<QRegion> erased;
    // The effect is the last field read, so a failure in an earlier one cannot leave an effect
    // without an owner.
    QGraphicsEffect *effect = nullptr;
    // Geometry is bounded like stroke points: stroking and clipping an arc
    // of astronomical size takes time that grows with it.
    if (!readQtValue(stream, id) || !readQtValue(stream, type) || !readStrokePoint(stream, topLeft)
        || !readStrokePoint(stream, extent) || !readReal(stream, start) || !readReal(stream, sweep)
        || !readPoint(stream, pos) || !readReal(stream, z) || !readPen(stream, pen) || !readBrush(stream, brush)
        || !readQtValue(stream, brushFile) || !readReal(stream, opacity) || !readTransform(stream, transform)
        || !InkRecord::readEraseStack(stream, erased) || !check(readGraphicsEffectField(stream, effect)))
        return stream;

    item->setId(id);
    item->setArc(topLeft, extent, start, sweep, type);
    item->setZValue(z);
    item->setPos(pos);
    item->setPen(pen);
    item->setBrush(brush);
    // Runs after setBrush, so the plain brush cannot overwrite what the brush file brings.
    InkRecord::applyBrushFile(item, brushFile);
    item->setOpacity(opacity);
    item->setTransform(transform);
    item->setEraseRegion(erased);
    // The item takes ownership of the effect. Without one in the record the call is skipped, since
    // passing null would remove an effect the item already has.
    if (effect)
        item->setGraphicsEffect(effect);
    return stream;
}
