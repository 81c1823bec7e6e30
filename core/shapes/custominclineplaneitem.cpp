/*
 * Draws a slope and a floor that meet at a fixed corner, lets their two free ends be dragged, and
 * stores them. The three points are the real state and the item rectangle is derived from them, so
 * code that moves a point must call setRect() afterwards. A drag runs through grabHandle(), which
 * picks an end, dragStep(), which moves it, and dragFinished(), which lets it go. shapeValue() and
 * changeShape() carry both ends as one rectangle.
 */
#include "shapes/custominclineplaneitem.h"

#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"

#include <QDataStream>
#include <QPainter>

using namespace RecordReader;

namespace {
// Covers half the 4-wide pen, the handles' radius of 3 and the whole BeginGrabDistance of 15 round
// beginPos.
constexpr double Margin = 15;

const bool registered = ItemKinds::add(
    ShapeItemSupport::apparatusKind<CustomInclinePlaneItem, readInclinePlaneItem, writeInclinePlaneItem>(
        CustomItemTypeInclinePlane));
} // namespace

CustomInclinePlaneItem::CustomInclinePlaneItem(QGraphicsItem *parent)
    : CustomPhysicsItem(parent)
{
    setRect(QRectF());
}

CustomInclinePlaneItem::CustomInclinePlaneItem(const CustomInclinePlaneItem &other)
    : CustomPhysicsItem(nullptr)
{
    m_cornerPos = other.m_cornerPos;
    m_beginPos = other.m_beginPos;
    m_endPos = other.m_endPos;
    // Follows the points, because the box is worked out from them.
    setRect(QRectF());
    copyFrame(other);
}

CustomInclinePlaneItem::~CustomInclinePlaneItem() = default;

QPointF CustomInclinePlaneItem::cornerPos() const
{
    return m_cornerPos;
}

QPointF CustomInclinePlaneItem::beginPos() const
{
    return m_beginPos;
}

void CustomInclinePlaneItem::setBeginPos(const QPointF &pos)
{
    m_beginPos = pos;
}

QPointF CustomInclinePlaneItem::endPos() const
{
    return m_endPos;
}

void CustomInclinePlaneItem::setEndPos(const QPointF &pos)
{
    m_endPos = pos;
}

void CustomInclinePlaneItem::setRect(const QRectF &)
{
    // The starting points (0, 0), (50, 100) and (200, 100) give a box from (-15, -15) to (215,
    // 115).
    const double left = qMin(m_cornerPos.x(), qMin(m_beginPos.x(), m_endPos.x())) - Margin;
    const double right = qMax(m_cornerPos.x(), qMax(m_beginPos.x(), m_endPos.x())) + Margin;
    const double top = qMin(m_cornerPos.y(), qMin(m_beginPos.y(), m_endPos.y())) - Margin;
    const double bottom = qMax(m_cornerPos.y(), qMax(m_beginPos.y(), m_endPos.y())) + Margin;
    setItemRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    update();
}

void CustomInclinePlaneItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 4));
    const QLineF slope(m_beginPos, m_cornerPos);
    const QLineF floor(m_cornerPos, m_endPos);
    painter->drawLines(&slope, 1);
    painter->drawLines(&floor, 1);
    // Width 0 is a cosmetic pen, one pixel wide at any zoom. Drawn last, the handles lie over the
    // lines.
    painter->setPen(QPen(Qt::red, 0));
    painter->drawEllipse(QRectF(m_beginPos.x() - 3, m_beginPos.y() - 3, 6, 6));
    painter->drawEllipse(QRectF(m_endPos.x() - 3, m_endPos.y() - 3, 6, 6));
    painter->restore();
}

int CustomInclinePlaneItem::type() const
{
    return CustomItemTypeInclinePlane;
}

void CustomInclinePlaneItem::changeShape(const Variant &value)
{
    const QRectF r = value.value().toRectF();
    if (!isFinite(r))
        return;
    m_beginPos = r.topLeft();
    // The size may be negative, when the end lies left of or above the beginning: (100, 80, -60,
    // -60) puts the end at (40, 20).
    m_endPos = QPointF(r.x() + r.width(), r.y() + r.height());
    setRect(QRectF());
    PhysicsHandleDrag::layoutHandles(this);
}

bool CustomInclinePlaneItem::grabHandle(const QPointF &press)
{
    m_pressPoint = press;
    // The end is tried first and wins where both circles overlap, even when the beginning is
    // nearer: with the ends at (0, 0) and (12, 0), a press at (5, 0) is 7 from endPos and takes
    // it. A press at exactly the limit misses.
    if (QLineF(press, m_endPos).length() < EndGrabDistance)
        m_dragged = EndHandle;
    else if (QLineF(press, m_beginPos).length() < BeginGrabDistance)
        m_dragged = BeginHandle;
    else
        m_dragged = NoHandle;
    return m_dragged != NoHandle;
}

bool CustomInclinePlaneItem::dragStep(const QPointF &p)
{
    // The handle's centre goes straight to p, without keeping the offset of the press.
    if (m_dragged == BeginHandle)
        m_beginPos = p;
    else if (m_dragged == EndHandle)
        m_endPos = p;
    else
        return false;
    setRect(QRectF());
    return true;
}

void CustomInclinePlaneItem::dragFinished()
{
    // Until grabHandle() picks an end again, dragStep() changes nothing and returns false.
    m_dragged = NoHandle;
}

Variant CustomInclinePlaneItem::shapeValue() const
{
    return Variant(VariantKindRect, QRectF(m_beginPos.x(), m_beginPos.y(), m_endPos.x() - m_beginPos.x(),
                                           m_endPos.y() - m_beginPos.y()));
}

QDataStream &writeInclinePlaneItem(QDataStream &stream, CustomInclinePlaneItem *item)
{
    ShapeItemSupport::writeApparatusHead(stream, item);
    stream << item->m_beginPos << item->m_endPos;
    ShapeItemSupport::writeApparatusTail(stream, item);
    return stream;
}

QDataStream &readInclinePlaneItem(QDataStream &stream, CustomInclinePlaneItem *item)
{
    ShapeItemSupport::ApparatusFrame frame;
    QPointF begin;
    QPointF end;
    if (!ShapeItemSupport::readApparatusHead(stream, frame) || !readStrokePoint(stream, begin)
        || !readStrokePoint(stream, end) || !ShapeItemSupport::readApparatusTail(stream, frame))
        return stream;
    ShapeItemSupport::applyApparatusHead(item, frame);
    item->m_beginPos = begin;
    item->m_endPos = end;
    // Needs the new points, so it comes after them.
    item->setRect(QRectF());
    ShapeItemSupport::applyApparatusTail(item, frame);
    return stream;
}
