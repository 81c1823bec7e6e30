/*
 * Models a lever as two end points in item coordinates around a fulcrum at (0, 0) and draws, drags
 * and stores it. The two ends are the real state: setRect() derives the item rectangle from them,
 * so code that moves an end has to call it afterwards. In a drag, grabHandle() picks an end,
 * dragStep() moves it and mirrors the other, and dragFinished() lets go. changeShape() and
 * shapeValue() carry the same two ends in and out as one rectangle.
 */
#include "shapes/customleveritem.h"

#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "platform/corelog.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"

#include <QDataStream>
#include <QDebug>
#include <QPainter>
#include <cmath>

using namespace RecordReader;

namespace {
// The rectangle reaches this far beyond the ends.
constexpr double Margin = 20;

// Arm length, as the fulcrum is the origin: the default end (-45, -15) gives about 47.4.
double fromOrigin(const QPointF &p)
{
    return std::hypot(p.x(), p.y());
}

// Registration is a side effect of initialising this constant at static initialisation, so no
// other code here has to call it.
const bool registered = ItemKinds::add(
    ShapeItemSupport::apparatusKind<CustomLeverItem, readLeverItem, writeLeverItem>(CustomItemTypeLever));
} // namespace

CustomLeverItem::CustomLeverItem(QGraphicsItem *parent)
    : CustomPhysicsItem(parent)
{
    // The ends already hold their defaults here, so the first rectangle runs from (-65, -35) to
    // (65, 35).
    setRect(QRectF());
}

CustomLeverItem::CustomLeverItem(const CustomLeverItem &other)
    : CustomPhysicsItem(nullptr)
{
    m_leftEndPos = other.m_leftEndPos;
    m_rightEndPos = other.m_rightEndPos;
    setRect(QRectF());
    copyFrame(other);
}

CustomLeverItem::~CustomLeverItem() = default;

QPointF CustomLeverItem::leftEndPos() const
{
    return m_leftEndPos;
}

void CustomLeverItem::setLeftEndPos(const QPointF &pos)
{
    // Bounds and hit area stay at the old ends until setRect() is called.
    m_leftEndPos = pos;
}

QPointF CustomLeverItem::rightEndPos() const
{
    return m_rightEndPos;
}

void CustomLeverItem::setRightEndPos(const QPointF &pos)
{
    m_rightEndPos = pos;
}

void CustomLeverItem::setRect(const QRectF &)
{
    const QPointF l = m_leftEndPos;
    const QPointF r = m_rightEndPos;
    // The higher end supplies the top, whichever it is: ends (-40, 30) and (40, -30) give -50 to
    // 50. The x values are not sorted, so the left end has to be the one with the smaller x.
    const double top = r.y() < l.y() ? r.y() - Margin : l.y() - Margin;
    const double bottom = r.y() < l.y() ? l.y() + Margin : r.y() + Margin;
    setItemRect(QRectF(QPointF(l.x() - Margin, top), QPointF(r.x() + Margin, bottom)));
    update();
}

QPointF CustomLeverItem::getSymmetryPoint(const QPointF &a, const QPointF &b)
{
    const double la = fromOrigin(a);
    // An end on the fulcrum has no direction to mirror.
    if (!(la > 0))
        return b;
    // Turns a round to the other side and scales it to b's length. With a = (-30, -40), length 50,
    // and b = (100, 0), length 100, the result is (60, 80).
    return -a * fromOrigin(b) / la;
}

void CustomLeverItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen pen(Qt::black, 3);
    // The strokes are a triangle with its tip on the fulcrum, three short ticks below its base,
    // and last the bar, which therefore lies over the triangle.
    painter->setPen(pen);
    // clang-format off
    const QLineF strokes[] = {QLineF(0, 0, -15, 15), QLineF(-15, 15, 15, 15), QLineF(15, 15, 0, 0),
                              QLineF(0, 17, -2, 20),  QLineF(7, 17, 5, 20),    QLineF(-7, 17, -9, 20),
                              QLineF(m_rightEndPos, m_leftEndPos)};
    // clang-format on
    for (const QLineF &stroke : strokes)
        painter->drawLines(&stroke, 1);
    pen.setColor(Qt::red);
    painter->setPen(pen);
    painter->drawEllipse(QRectF(m_rightEndPos.x() - 2, m_rightEndPos.y() - 2, 4, 4));
    painter->drawEllipse(QRectF(m_leftEndPos.x() - 2, m_leftEndPos.y() - 2, 4, 4));
    painter->restore();
}

int CustomLeverItem::type() const
{
    return CustomItemTypeLever;
}

void CustomLeverItem::changeShape(const Variant &value)
{
    // Width and height are signed offsets from the left end to the right end, so the rectangle
    // must not be normalised: (-45, 15, 90, -30) puts the right end at (45, -15), above the left
    // one.
    const QRectF r = value.value().toRectF();
    if (!isFinite(r))
        return;
    m_leftEndPos = r.topLeft();
    m_rightEndPos = QPointF(r.x() + r.width(), r.y() + r.height());
    setRect(QRectF());
    PhysicsHandleDrag::layoutHandles(this);
}

bool CustomLeverItem::grabHandle(const QPointF &press)
{
    // The left end is tested first and wins when both are in reach.
    if (QLineF(press, m_leftEndPos).length() < GrabDistance)
        m_dragged = LeftEnd;
    else if (QLineF(press, m_rightEndPos).length() < GrabDistance)
        m_dragged = RightEnd;
    else
        m_dragged = NoEnd;
    return m_dragged != NoEnd;
}

bool CustomLeverItem::dragStep(const QPointF &p)
{
    if (m_dragged == LeftEnd) {
        // Only x is limited: -30 itself is accepted, -29 is refused before anything is stored.
        if (p.x() > LeftLimit)
            return false;
        m_leftEndPos = p;
        // The right end's old position still supplies its arm length here. Dragging the left end
        // to (-60, 0) with the right end at (45, 15) sends the right end to about (47.4, 0).
        m_rightEndPos = getSymmetryPoint(m_leftEndPos, m_rightEndPos);
    } else if (m_dragged == RightEnd) {
        if (p.x() < RightLimit) {
            qCDebug(lcCore) << "lever right end stays at" << m_rightEndPos;
            return false;
        }
        m_rightEndPos = p;
        m_leftEndPos = getSymmetryPoint(m_rightEndPos, m_leftEndPos);
    } else {
        return false;
    }
    setRect(QRectF());
    return true;
}

void CustomLeverItem::dragFinished()
{
    m_dragged = NoEnd;
}

Variant CustomLeverItem::shapeValue() const
{
    // The inverse of changeShape(), with a negative height when the right end is the higher one.
    return Variant(VariantKindRect, QRectF(m_leftEndPos.x(), m_leftEndPos.y(), m_rightEndPos.x() - m_leftEndPos.x(),
                                           m_rightEndPos.y() - m_leftEndPos.y()));
}

QDataStream &writeLeverItem(QDataStream &stream, CustomLeverItem *item)
{
    ShapeItemSupport::writeApparatusHead(stream, item);
    stream << item->m_leftEndPos << item->m_rightEndPos;
    ShapeItemSupport::writeApparatusTail(stream, item);
    return stream;
}

QDataStream &readLeverItem(QDataStream &stream, CustomLeverItem *item)
{
    ShapeItemSupport::ApparatusFrame frame;
    QPointF left;
    QPointF right;
    // The short circuit keeps the reads in the order writeLeverItem() wrote them and stops at the
    // first failure.
    if (!ShapeItemSupport::readApparatusHead(stream, frame) || !readStrokePoint(stream, left)
        || !readStrokePoint(stream, right) || !ShapeItemSupport::readApparatusTail(stream, frame))
        return stream;
    ShapeItemSupport::applyApparatusHead(item, frame);
    item->m_leftEndPos = left;
    item->m_rightEndPos = right;
    item->setRect(QRectF());
    ShapeItemSupport::applyApparatusTail(item, frame);
    return stream;
}
