/*
 * Draws a hanging coil spring whose picture follows from one length value, which a handle drag or
 * a shape value can change. coilPoint turns the length into points, and drawnBottomFor derives the
 * handle's place from the last of them, so painting, grabbing, dragging and loading agree on where
 * the handle is. m_lastPos holds the pointer while a drag runs and the handle's drawn y after a
 * paint or a finished drag.
 */
#include "shapes/customspringitem.h"

#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"

#include <QDataStream>
#include <QPainter>
#include <cmath>

using namespace RecordReader;

namespace {
constexpr int FirstCoilPoint = 10;
constexpr int LastCoilPoint = 262;
// The coil is drawn this far below its computed points.
constexpr double CoilDrop = 45;

// Runs during static initialisation, so the kind is registered without an explicit call; the
// constant only gives that call a place to run.
const bool registered = ItemKinds::add(
    ShapeItemSupport::apparatusKind<CustomSpringItem, readSpringItem, writeSpringItem>(CustomItemTypeSpring));
} // namespace

CustomSpringItem::CustomSpringItem(QGraphicsItem *parent)
    : CustomPhysicsItem(parent)
{
    setRect(QRectF(0, 0, m_lastPos.x(), m_lastPos.y()));
}

CustomSpringItem::CustomSpringItem(const CustomSpringItem &other)
    : CustomPhysicsItem(nullptr)
{
    m_lens = other.m_lens;
    m_lastPos = other.m_lastPos;
    setRect(QRectF(0, 0, m_lastPos.x(), m_lastPos.y()));
    copyFrame(other);
}

CustomSpringItem::~CustomSpringItem() = default;

double CustomSpringItem::lens() const
{
    return m_lens;
}

void CustomSpringItem::setLens(double lens)
{
    m_lens = lens;
}

QPointF CustomSpringItem::lastPos() const
{
    return m_lastPos;
}

void CustomSpringItem::setLastPos(const QPointF &pos)
{
    m_lastPos = pos;
}

void CustomSpringItem::setRect(const QRectF &rect)
{
    // A bottom of 225.4 gives height 245.4, while 210 or less gives 240. Different lengths can
    // therefore share one height, and the explicit update() still asks for a repaint then.
    const double bottom = rect.y() + rect.height();
    const double height = bottom > 210 ? bottom + 20 : 240;
    setItemRect(QRectF(0, 0, 40, height));
    update();
}

// The angles are radians: 50 is about 0.27 short of eight full turns, so each point moves some 15
// degrees round a circle of radius 20, and about 24 points make one winding. The pull then spreads
// the windings downwards. For lens 100 it is 1/3 per point, so point 262 lies at y 125.4 and
// drawnBottomFor gives 225.4. From lens 3000 on the cap holds and the spring stops growing.
QPointF CustomSpringItem::coilPoint(int i, double lens)
{
    const double pull = qMin(lens / 300, 10.0);
    const float s = float(std::sin(270.0 - 50.0 * i));
    const float c = float(std::cos(50.0 * i));
    return QPointF(20 + 20 * double(s), 20 + 20 * double(c) + i * pull);
}

double CustomSpringItem::drawnBottomFor(double lens)
{
    return coilPoint(LastCoilPoint, lens).y() + 100;
}

void CustomSpringItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 0));
    const QPointF drop(0, CoilDrop);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this is
    // 270 degrees starting at the bottom, where the stem joins at (20, 30).
    painter->drawArc(QRectF(0, 0, 40, 30), 4320, 4320);
    painter->drawLine(QLineF(20, 30, 20, 40));
    painter->drawLine(QLineF(QPointF(20, 40), coilPoint(FirstCoilPoint, m_lens) + drop));
    QPointF previous = coilPoint(FirstCoilPoint, m_lens) + drop;
    for (int k = FirstCoilPoint + 1; k <= LastCoilPoint; ++k) {
        const QPointF next = coilPoint(k, m_lens) + drop;
        painter->drawLine(QLineF(previous, next));
        previous = next;
    }
    // This y lacks the 45 drop, so the coil ends at y + 45, the stem at y + 60 and the lower hook
    // at y + 90, where the handle begins.
    const double y = coilPoint(LastCoilPoint, m_lens).y();
    painter->drawLine(QLineF(previous, QPointF(20, y + 55)));
    painter->drawLine(QLineF(20, y + 55, 20, y + 60));
    painter->drawArc(QRectF(0, y + 60, 40, 30), 1440, 4320);
    const double v = y + 100;
    m_lastPos.setY(v);
    painter->setPen(QPen(Qt::red, 0));
    painter->drawEllipse(QRect(15, int(v - 10), 5, 5));
    painter->restore();
}

int CustomSpringItem::type() const
{
    return CustomItemTypeSpring;
}

void CustomSpringItem::changeShape(const Variant &value)
{
    bool isNumber = false;
    const double lens = value.value().toDouble(&isNumber);
    if (!isNumber || !qIsFinite(lens))
        return;
    m_lens = lens;
    // The bottom passed here is lens + 100: lens 300 gives 400 and height 420. m_lastPos keeps its
    // old y until the next paint.
    setRect(QRectF(0, 0, m_lastPos.x(), m_lens + 100));
    PhysicsHandleDrag::layoutHandles(this);
}

bool CustomSpringItem::grabHandle(const QPointF &press)
{
    m_pressPoint = press;
    // The handle as it is drawn for this lens, also before the first paint.
    const double bottom = drawnBottomFor(m_lens);
    if (QLineF(press, QPointF(20, bottom)).length() >= GrabDistance)
        return false;
    // The first drag step measures from this reference y, not from the press point.
    m_lastPos.setY(bottom);
    m_grabPoint = m_lastPos;
    return true;
}

// Adds the pointer's travel since the last accepted step to the length: from 225.4 to 255.4 turns
// lens 100 into 130. A refused step leaves m_grabPoint alone, so the next accepted one covers the
// whole distance. The handle moves only 262/300 as far as the pointer, which is why dragFinished
// has to realign m_lastPos.
bool CustomSpringItem::dragStep(const QPointF &p)
{
    m_lastPos = p;
    if (p.y() < MinimumPointerY)
        return false;
    m_lens += p.y() - m_grabPoint.y();
    // The bounds follow the new length at once, so the handle and the lower
    // hook never lie outside them.
    setRect(QRectF(0, 0, m_lastPos.x(), drawnBottomFor(m_lens)));
    m_grabPoint = m_lastPos;
    return true;
}

void CustomSpringItem::dragFinished()
{
    m_lastPos.setY(drawnBottomFor(m_lens));
    m_grabPoint = m_lastPos;
    setRect(QRectF(0, 0, m_lastPos.x(), m_lastPos.y()));
}

Variant CustomSpringItem::shapeValue() const
{
    return Variant(VariantKindReal, m_lens);
}

QDataStream &writeSpringItem(QDataStream &stream, CustomSpringItem *item)
{
    // The order here must match readSpringItem field for field.
    ShapeItemSupport::writeApparatusHead(stream, item);
    stream << double(item->m_lens) << item->m_lastPos;
    ShapeItemSupport::writeApparatusTail(stream, item);
    return stream;
}

QDataStream &readSpringItem(QDataStream &stream, CustomSpringItem *item)
{
    ShapeItemSupport::ApparatusFrame frame;
    double lens = 0;
    QPointF lastPos;
    // Both reach the rectangle and the drawing's integer handle box.
    if (!ShapeItemSupport::readApparatusHead(stream, frame)
        || !readBoundedReal(stream, -MaxCoordinate, MaxCoordinate, lens) || !readStrokePoint(stream, lastPos)
        || !ShapeItemSupport::readApparatusTail(stream, frame))
        return stream;
    ShapeItemSupport::applyApparatusHead(item, frame);
    item->m_lens = lens;
    item->m_lastPos = lastPos;
    // The bounds come from the length, as at the end of a drag: the stored
    // handle point is only as fresh as the last paint before the save, and
    // a spring changed by undo or replay and saved unpainted stores a point
    // far above where it draws.
    item->setRect(QRectF(0, 0, lastPos.x(), CustomSpringItem::drawnBottomFor(lens)));
    ShapeItemSupport::applyApparatusTail(item, frame);
    return stream;
}
