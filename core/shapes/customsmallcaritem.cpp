/*
 * Draws and resizes a toy car whose whole shape is one stored point, m_lastPos, holding width and
 * height measured from the origin. Wheel size, body height, handle position and item rectangle are
 * all derived from that point, so code that changes it has to call setRect afterwards. A drag
 * starts in grabHandle, which stores the reference point that dragStep then measures from and
 * moves along. The record functions write and read the size between a shared head and tail.
 */
#include "shapes/customsmallcaritem.h"

#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"

#include <QDataStream>
#include <QPainter>

using namespace RecordReader;

namespace {
// Narrowest car a drag leaves.
constexpr double MinimumWidth = 20;

// The wheel diameter of a car width.
int wheelOf(double width)
{
    // The fraction is cut off: a width of 80 gives a wheel of 13, and widths below 6 give none.
    return int(width / 6.0);
}

const bool registered = ItemKinds::add(
    ShapeItemSupport::apparatusKind<CustomSmallCarItem, readSmallCarItem, writeSmallCarItem>(CustomItemTypeSmallCar));
} // namespace

CustomSmallCarItem::CustomSmallCarItem(QGraphicsItem *parent)
    : CustomPhysicsItem(parent)
{
    // The argument is ignored; the rectangle comes from the member's default size.
    setRect(QRectF());
}

CustomSmallCarItem::CustomSmallCarItem(const CustomSmallCarItem &other)
    : CustomPhysicsItem(nullptr)
{
    // The size has to be in place before setRect, which reads it.
    m_lastPos = other.m_lastPos;
    setRect(QRectF());
    copyFrame(other);
}

CustomSmallCarItem::~CustomSmallCarItem() = default;

QPointF CustomSmallCarItem::lastPos() const
{
    return m_lastPos;
}

void CustomSmallCarItem::setLastPos(const QPointF &size)
{
    m_lastPos = size;
}

void CustomSmallCarItem::setRect(const QRectF &)
{
    // normalized() keeps the rectangle valid even when a stored size is negative; paint draws
    // nothing in that case.
    setItemRect(QRectF(QPointF(0, 0), m_lastPos).normalized());
}

QPointF CustomSmallCarItem::handlePoint() const
{
    // Where paint puts the handle; a pure function of the size, so a car
    // not painted yet is grabbed where it will be drawn.
    const double bodyHeight = m_lastPos.y() - wheelOf(m_lastPos.x());
    return QPointF(m_lastPos.x(), bodyHeight * 0.5);
}

void CustomSmallCarItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    const double x = m_lastPos.x();
    const double y = m_lastPos.y();
    if (x < 0 || y < 0)
        return;
    // For 80 x 60 the wheel is 13 and s is 7: the body is 47 high, and the wheels hang below it at
    // x = 13 and x = 54.
    const int r = wheelOf(x);
    const int s = int(y * 0.125);
    const QRectF body(0, 0, x, y - r);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 0));
    painter->drawRect(body);
    painter->drawEllipse(QRect(r, int(y - r), r, r));
    painter->drawEllipse(QRect(int(x - 2 * r), int(y - r), r, r));
    // Each stripe runs from the top edge down to the left edge, here from (13, 0) to (0, 7) up to
    // (65, 0) to (0, 28).
    const QLineF stripes[] = {QLineF(r, 0, 0, s), QLineF(3 * r, 0, 0, 2 * s), QLineF(4 * r, 0, 0, 3 * s),
                              QLineF(5 * r, 0, 0, 4 * s)};
    for (const QLineF &stripe : stripes)
        painter->drawLines(&stripe, 1);
    painter->setPen(QPen(Qt::red, 0));
    painter->drawEllipse(QRect(int(body.width() - 6), int(body.height() * 0.5), 5, 5));
    painter->restore();
}

int CustomSmallCarItem::type() const
{
    return CustomItemTypeSmallCar;
}

void CustomSmallCarItem::changeShape(const Variant &value)
{
    const QPointF size = value.value().toPointF();
    if (!isFinite(size))
        return;
    m_lastPos = size;
    setRect(QRectF());
    PhysicsHandleDrag::layoutHandles(this);
    update();
}

bool CustomSmallCarItem::grabHandle(const QPointF &press)
{
    m_pressPoint = press;
    if (QLineF(press, handlePoint()).length() >= GrabDistance)
        return false;
    m_grabPoint = press;
    return true;
}

bool CustomSmallCarItem::dragStep(const QPointF &p)
{
    // The height's floor comes from the width before this step.
    const int r = wheelOf(m_lastPos.x());
    // Only the movement since the previous step is added, so a press slightly off the handle does
    // not make the size jump.
    double width = m_lastPos.x() + (p.x() - m_grabPoint.x());
    double height = m_lastPos.y() + (p.y() - m_grabPoint.y());
    if (width < MinimumWidth)
        width = MinimumWidth;
    // The body stays at least one wheel high: at width 80 the height stops at 26.
    if (height < 2 * r)
        height = 2 * r;
    m_lastPos = QPointF(width, height);
    setRect(QRectF());
    m_grabPoint = p;
    update();
    return true;
}

Variant CustomSmallCarItem::shapeValue() const
{
    return Variant(VariantKindPoint, m_lastPos);
}

QDataStream &writeSmallCarItem(QDataStream &stream, CustomSmallCarItem *item)
{
    ShapeItemSupport::writeApparatusHead(stream, item);
    stream << item->m_lastPos;
    ShapeItemSupport::writeApparatusTail(stream, item);
    return stream;
}

QDataStream &readSmallCarItem(QDataStream &stream, CustomSmallCarItem *item)
{
    // Everything is read into locals, so a failed read returns with the car unchanged.
    ShapeItemSupport::ApparatusFrame frame;
    QPointF size;
    // The size reaches integer conversions in paint.
    if (!ShapeItemSupport::readApparatusHead(stream, frame) || !readStrokePoint(stream, size)
        || !ShapeItemSupport::readApparatusTail(stream, frame))
        return stream;
    ShapeItemSupport::applyApparatusHead(item, frame);
    item->m_lastPos = size;
    item->setRect(QRectF());
    ShapeItemSupport::applyApparatusTail(item, frame);
    return stream;
}
