/*
 * Draws a straight segment with optional arrowheads and stores it both as an item record and as a
 * creation record for page replay. setLine() is the hub: it keeps the line and its two end points
 * in step and empties the cached bounds, which boundingRect() fills again on demand. paint() first
 * fits the stored pen to the line style, then draws the line and lets drawArrow() compute and
 * remember the heads. The readers must take fields in exactly the order their writers put them.
 */
#include "shapes/customlineitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "ink/inkstrokebuilder.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QGraphicsEffect>
#include <QPainter>
#include <QtMath>
#include <cmath>

using namespace RecordReader;

namespace {
// Margin of the bounds beyond the pen width, so a line is easy to hit.
constexpr double HitMargin = 15;
// Side of an arrowhead beyond the pen width.
constexpr double ArrowMargin = 10;

// The page recorder's creation record: pen, style and line.
void writeCreation(QDataStream &stream, CustomLineItem *item)
{
    stream << item->pen() << qint32(item->lineStyle()) << item->line();
}

// Counterpart of writeCreation(). The item is created only after every field has been read, so a
// failed read returns null with nothing to clean up.
CustomAbstractItem *buildLine(QDataStream &stream, PlayerBuildContext &context)
{
    QPen pen;
    qint32 style = 0;
    QLineF line;
    if (!readPen(stream, pen))
        return nullptr;
    stream >> style;
    if (!ok(stream) || !readLine(stream, line))
        return nullptr;
    auto *item = new CustomLineItem(LineStyle(style), context.parent);
    item->setLine(line);
    item->setPen(pen);
    return item;
}

// The two replay hooks are added to the general item kind before it is registered, which is why a
// lambda builds it.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomLineItem, readLineItem, writeLineItem>(CustomItemTypeLine);
    kind.writeCreation = creationWriter<CustomLineItem, writeCreation>();
    kind.buildReplay = buildLine;
    return kind;
}());

// A style that is in neither this group nor the solid one leaves the pen's own style alone in
// paint().
bool dotted(int style)
{
    return style == LineStyleDot || style == LineStyleDotArrow || style == LineStyleDotDoubleArrow;
}

bool solid(int style)
{
    return style == LineStyleSolid || style == LineStyleSolidArrow || style == LineStyleSolidDoubleArrow;
}
} // namespace

CustomLineItem::CustomLineItem(QGraphicsItem *parent)
    : CustomLineItem(LineStyleSolid, parent)
{
}

CustomLineItem::CustomLineItem(LineStyle style, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_lineStyle(style)
{
    // The other constructors, except the copy constructor, delegate here, so the flags are set in
    // one place.
    setFlags(ShapeItemSupport::ItemFlags);
}

CustomLineItem::CustomLineItem(LineStyle style, const QLineF &line, QGraphicsItem *parent)
    : CustomLineItem(style, parent)
{
    setLine(line);
}

CustomLineItem::CustomLineItem(const CustomLineItem &other)
    : CustomAbstractItem(nullptr)
{
    // Must come before the bounds are copied at the end, because setLine() empties the cache.
    setLine(other.m_line);
    m_lineStyle = other.m_lineStyle;
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_eraseRegion = other.m_eraseRegion;
    ShapeItemSupport::copyLook(this, other);
    *m_boundingRect = *other.m_boundingRect;
}

CustomLineItem::~CustomLineItem() = default;

QLineF CustomLineItem::line() const
{
    return m_line;
}

void CustomLineItem::setLine(const QLineF &line)
{
    // The scene has to hear of the change while boundingRect() still gives the old area; otherwise
    // its index can go stale.
    prepareGeometryChange();
    m_line = line;
    m_beginPos = line.p1();
    m_endPos = line.p2();
    *m_boundingRect = QRectF();
    update();
}

void CustomLineItem::setBeginPos(const QPointF &pos)
{
    m_beginPos = pos;
}

QPointF CustomLineItem::beginPos() const
{
    return m_beginPos;
}

void CustomLineItem::setEndPos(const QPointF &pos)
{
    m_endPos = pos;
    setLine(QLineF(m_beginPos, m_endPos));
}

QPointF CustomLineItem::endPos() const
{
    return m_endPos;
}

LineStyle CustomLineItem::lineStyle() const
{
    return m_lineStyle;
}

void CustomLineItem::setLineStyle(LineStyle style)
{
    m_lineStyle = style;
}

QPolygonF CustomLineItem::endArrow() const
{
    return m_endArrow;
}

QPolygonF CustomLineItem::beginArrow() const
{
    return m_beginArrow;
}

QRectF CustomLineItem::boundingRect() const
{
    // A null rectangle means not computed yet. A computed one has a margin of at least 15 on each
    // side, so it cannot be mistaken for that.
    if (!m_boundingRect->isNull())
        return *m_boundingRect;
    // For a line from (0, 0) to (100, 0) and pen width 2 the margin is 17, giving x from -17 to
    // 117 and y from -17 to 17. Normalising first lets the line run in either direction.
    const double m = m_pen.width() + HitMargin;
    *m_boundingRect = QRectF(m_line.p1(), m_line.p2()).normalized().adjusted(-m, -m, m, m);
    return *m_boundingRect;
}

QPainterPath CustomLineItem::shape() const
{
    // Called for its side effect: it fills the cache that is read directly below.
    boundingRect();
    QPainterPath path;
    path.addRect(*m_boundingRect);
    return shapeFromPath(path, m_pen);
}

void CustomLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    // Drawing is clipped to the bounds, so they must have room for the heads. A head's corners lie
    // pen width + 10 from its tip, within the margin of pen width + 15.
    painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The stored pen itself, never through setPen(): its geometry change
    // must not run inside a paint, and the style is saved with the pen.
    if (dotted(m_lineStyle))
        m_pen.setStyle(Qt::DotLine);
    else if (solid(m_lineStyle))
        m_pen.setStyle(Qt::SolidLine);
    painter->setPen(m_pen);
    painter->drawLine(m_line);
    // Styles without an arrow fall through both tests and get no head.
    if (m_lineStyle == LineStyleSolidArrow || m_lineStyle == LineStyleDotArrow)
        drawArrow(m_line, m_pen, painter, 0);
    else if (m_lineStyle == LineStyleSolidDoubleArrow || m_lineStyle == LineStyleDotDoubleArrow)
        drawArrow(m_line, m_pen, painter, 1);
}

void CustomLineItem::drawArrow(const QLineF &line, const QPen &pen, QPainter *painter, int which)
{
    const double length = line.length();
    // No direction, no head: acos(dx / 0) is NaN.
    if (!(length > 0) || !qIsFinite(length) || (which != 0 && which != 1))
        return;
    QPen head = pen;
    // A dotted line still gets heads with an unbroken edge.
    head.setStyle(Qt::SolidLine);
    head.setJoinStyle(Qt::MiterJoin);
    const double s = head.width() + ArrowMargin;
    // acos() covers only half a turn, so the sign of dy picks the other half below. The bound
    // stops a rounding error just past 1 from giving NaN.
    double a = std::acos(qBound(-1.0, line.dx() / length, 1.0));
    if (line.dy() >= 0)
        a = 2 * M_PI - a;
    // The offsets lead from the two back corners to the tip, 30 degrees either side of the line.
    // For a line from (0, 0) to (100, 0) and s = 12 they are about (10.4, 6) and (10.4, -6), so
    // the corners are (89.6, -6) and (89.6, 6).
    const QPointF c1(std::sin(a + M_PI / 3) * s, std::cos(a + M_PI / 3) * s);
    const QPointF c2(std::sin(a + M_PI - M_PI / 3) * s, std::cos(a + M_PI - M_PI / 3) * s);
    m_endArrow = QPolygonF({line.p2(), line.p2() - c1, line.p2() - c2});
    painter->save();
    painter->setPen(head);
    painter->setBrush(head.brush());
    if (which == 1) {
        // The same offsets are added here, since the line leaves its begin point in the opposite
        // sense: the corners land at about (10.4, 6) and (10.4, -6).
        m_beginArrow = QPolygonF({line.p1(), line.p1() + c1, line.p1() + c2});
        painter->drawPolygon(m_beginArrow, Qt::OddEvenFill);
    }
    painter->drawPolygon(m_endArrow, Qt::OddEvenFill);
    painter->restore();
}

int CustomLineItem::type() const
{
    return CustomItemTypeLine;
}

QDataStream &writeLineItem(QDataStream &stream, CustomLineItem *item)
{
    // The casts fix the stored width of the enum and the reals, whatever types the item uses for
    // them.
    stream << item->id() << qint32(item->m_lineStyle) << double(item->zValue()) << item->pos() << item->m_line
           << item->pen() << item->brush() << double(item->opacity()) << item->transform();
    InkRecord::writeEraseStack(stream, item->m_eraseRegion);
    writeGraphicsEffectField(stream, item->graphicsEffect());
    return stream;
}

QDataStream &readLineItem(QDataStream &stream, CustomLineItem *item)
{
    using namespace InkRecord;
    QUuid id;
    qint32 style = 0;
    double z = 0;
    QPointF pos;
    QLineF line;
    QPen pen;
    QBrush brush;
    double opacity = 1;
    QTransform transform;
    QStack<QRegion> erased;
    QGraphicsEffect *effect = nullptr;
    if (!readQtValue(stream, id))
        return stream;
    stream >> style;
    // The effect is read last, so when an earlier field fails no effect object has been created
    // yet.
    if (!ok(stream) || !readReal(stream, z) || !readPoint(stream, pos) || !readLine(stream, line)
        || !readPen(stream, pen) || !readBrush(stream, brush) || !readReal(stream, opacity)
        || !readTransform(stream, transform) || !readEraseStack(stream, erased)
        || !check(readGraphicsEffectField(stream, effect)))
        return stream;

    item->setId(id);
    item->m_lineStyle = LineStyle(style);
    item->setZValue(z);
    item->setPos(pos);
    item->setLine(line);
    item->setPen(pen);
    item->setBrush(brush);
    item->setOpacity(opacity);
    item->setTransform(transform);
    item->m_eraseRegion = erased;
    // The item takes ownership of the effect. Without one in the record, the effect it already has
    // stays.
    if (effect)
        item->setGraphicsEffect(effect);
    return stream;
}
