/*
 * Draws, measures, stores and replays an ellipse or a pie. The geometry setters announce the
 * change, empty the cached bounds and ask for a repaint; boundingRect() then rebuilds the bounds,
 * and paint() clips to them and picks pie or ellipse by the span. Two stream formats are kept
 * here: the full record of writeEllipseItem() and readEllipseItem(), and the shorter creation
 * record of writeCreation() and buildEllipse(). In each pair the field order is the format, so a
 * change to one function needs the same change in the other.
 */
#include "shapes/customellipseitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "ink/inkstrokebuilder.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "records/recordreader.h"
#include "shapes/polygonmarks.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QGraphicsEffect>
#include <QFontMetricsF>
#include <QPainter>

using namespace RecordReader;

namespace {
// A rectangle from a record reaches integer conversions (the paint clip);
// one beyond any page is a corrupt record.
bool usableRect(const QRectF &r)
{
    // Sizes are compared by magnitude because a rectangle may keep the negative width or height of
    // its drag. The limits hold for each number alone, so the far edge can still lie at twice
    // MaxCoordinate.
    return isFinite(r) && qAbs(r.x()) <= MaxCoordinate && qAbs(r.y()) <= MaxCoordinate
           && qAbs(r.width()) <= MaxCoordinate && qAbs(r.height()) <= MaxCoordinate;
}

bool readRecordRect(QDataStream &stream, QRectF &value)
{
    QRectF r;
    if (!readRect(stream, r) || !check(stream, usableRect(r)))
        return false;
    value = r;
    return true;
}

// The page recorder's creation record: pen, rectangle, start and span.
void writeCreation(QDataStream &stream, CustomEllipseItem *item)
{
    stream << item->pen() << item->rect() << qint32(item->startAngle()) << qint32(item->spanAngle());
}

// Takes the fields in the order writeCreation() puts them. The reads come before the item is
// allocated, so a bad record returns null with nothing to delete. The record has no brush,
// position or transform, so a new item's own values stay.
CustomAbstractItem *buildEllipse(QDataStream &stream, PlayerBuildContext &context)
{
    QPen pen;
    QRectF rect;
    qint32 start = 0;
    qint32 span = 0;
    if (!readPen(stream, pen) || !readRecordRect(stream, rect))
        return nullptr;
    stream >> start >> span;
    if (!ok(stream))
        return nullptr;
    auto *item = new CustomEllipseItem(context.parent);
    item->setPen(pen);
    item->setRect(rect);
    item->setStartAngle(start);
    item->setSpanAngle(span);
    return item;
}

const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomEllipseItem, readEllipseItem, writeEllipseItem>(CustomItemTypeEllipse);
    kind.writeCreation = creationWriter<CustomEllipseItem, writeCreation>();
    kind.buildReplay = buildEllipse;
    kind.facts = ItemFact::Fillable;
    return kind;
}());
} // namespace

CustomEllipseItem::CustomEllipseItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(ShapeItemSupport::ItemFlags);
}

CustomEllipseItem::CustomEllipseItem(const QRectF &rect, QGraphicsItem *parent)
    : CustomEllipseItem(parent)
{
    setRect(rect);
}

CustomEllipseItem::CustomEllipseItem(qreal x, qreal y, qreal w, qreal h, QGraphicsItem *parent)
    : CustomEllipseItem(QRectF(x, y, w, h), parent)
{
}

CustomEllipseItem::CustomEllipseItem(const CustomEllipseItem &other)
    : CustomAbstractItem(nullptr)
{
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_eraseRegion = other.m_eraseRegion;
    m_showPlanedSignal = other.m_showPlanedSignal;
    ShapeItemSupport::copyLook(this, other);
    setRect(other.m_rect);
    setStartAngle(other.m_startAngle);
    setSpanAngle(other.m_spanAngle);
}

CustomEllipseItem::~CustomEllipseItem() = default;

QRectF CustomEllipseItem::rect() const
{
    return m_rect;
}

void CustomEllipseItem::setRect(const QRectF &rect)
{
    if (rect == m_rect)
        return;
    // Must come before the rectangle changes, because the scene still needs the old bounds to
    // repaint the area being left. The cache is emptied afterwards; otherwise boundingRect() would
    // go on returning the old box.
    prepareGeometryChange();
    m_rect = rect;
    *m_boundingRect = QRectF();
    update();
}

int CustomEllipseItem::startAngle() const
{
    return m_startAngle;
}

void CustomEllipseItem::setStartAngle(int angle)
{
    if (angle == m_startAngle)
        return;
    prepareGeometryChange();
    *m_boundingRect = QRectF();
    m_startAngle = angle;
    update();
}

int CustomEllipseItem::spanAngle() const
{
    return m_spanAngle;
}

void CustomEllipseItem::setSpanAngle(int angle)
{
    if (angle == m_spanAngle)
        return;
    prepareGeometryChange();
    *m_boundingRect = QRectF();
    m_spanAngle = angle;
    update();
}

void CustomEllipseItem::setShowPlanedSignal(bool show)
{
    m_showPlanedSignal = show;
    // No geometry change is announced, since the labels do not count in boundingRect().
    update();
}

bool CustomEllipseItem::isShowPlanedSignal() const
{
    return m_showPlanedSignal;
}

// A span of 1440 leaves a remainder and is a pie; 5760 leaves none and is whole. Zero would leave
// none either, hence its own test.
bool CustomEllipseItem::isPie() const
{
    // 64 bits: the magnitude of the smallest int does not fit an int.
    return m_spanAngle == 0 || qAbs(qint64(m_spanAngle)) % FullSpan != 0;
}

QRectF CustomEllipseItem::boundingRect() const
{
    // A null rectangle marks the cache as empty.
    if (!m_boundingRect->isNull())
        return *m_boundingRect;
    // A pen of width 0 adds nothing to the outline, so the stroking is skipped. Normalising
    // matters because sizes may be negative: (100, 100, -80, -80) becomes (20, 20, 80, 80).
    if (m_pen.widthF() == 0 && m_spanAngle == FullSpan)
        *m_boundingRect = m_rect.normalized();
    else
        *m_boundingRect = shape().controlPointRect();
    return *m_boundingRect;
}

QPainterPath CustomEllipseItem::shape() const
{
    if (m_rect.width() == 0 && m_rect.height() == 0)
        return QPainterPath();
    QPainterPath path;
    if (m_spanAngle != FullSpan) {
        // Starting at the centre makes arcTo() draw the radius to the arc's start first. It wants
        // degrees where the members hold sixteenths: a span of 1440 becomes 90.
        path.moveTo(m_rect.center());
        path.arcTo(m_rect, m_startAngle / 16.0, m_spanAngle / 16.0);
    } else {
        path.addEllipse(m_rect);
    }
    const QPainterPath stroked = shapeFromPath(path, m_pen);
    if (!isSelected())
        return stroked;
    // The box is the control box of the same outline, so boundingRect() gets the same result
    // selected or not, and its cache survives a change of selection.
    QPainterPath box;
    box.addRect(stroked.controlPointRect());
    return box;
}

bool CustomEllipseItem::contains(const QPointF &point) const
{
    return shape().contains(point);
}

void CustomEllipseItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(m_pen);
    painter->setBrush(fitBrush());
    if (isPie()) {
        painter->drawPie(m_rect, m_startAngle, m_spanAngle);
        return;
    }
    painter->drawEllipse(m_rect);
    if (m_showPlanedSignal)
        drawLabels(painter);
}

void CustomEllipseItem::drawLabels(QPainter *painter)
{
    const double w = m_rect.width();
    const double h = m_rect.height();
    if (w == 0 || h == 0)
        return;
    const QPointF c(m_rect.x() + w / 2, m_rect.y() + h / 2);
    // The middle of the side where the drag started.
    const QPointF a(m_rect.x(), m_rect.y() + h / 2);
    const double toCentimetres = 1 / PolygonMarks::UnitsPerCentimetre;
    // Signs are ignored, so 80 by -80 is a circle. Lengths are taken between scene points and so
    // include the item's scale: 80 by 80 unscaled has a radius of 40 units and reads r=1.0, at
    // twice the scale r=2.0.
    if (qAbs(w) == qAbs(h)) {
        painter->drawLine(QLineF(c, a));
        const double r = QLineF(mapToScene(c), mapToScene(a)).length() * toCentimetres;
        const QPointF at((c.x() + a.x()) / 2, (c.y() + a.y()) / 2 - m_pen.width());
        painter->drawText(at, QStringLiteral("r=") + QString::number(r, 'f', 1));
        return;
    }
    const QPointF b(m_rect.x() + w / 2, m_rect.y());
    // Unlike the radius, these are not rounded to one decimal: 200 by 100 unscaled reads a=2.5 and
    // b=1.25.
    const double semiA = QLineF(mapToScene(c), mapToScene(a)).length() * toCentimetres;
    const double semiB = QLineF(mapToScene(c), mapToScene(b)).length() * toCentimetres;
    painter->drawText(c, QStringLiteral("a=%1").arg(semiA));
    // The second label one line lower: ten units, as the labels always
    // stood, would run the two lines into each other in any font taller
    // than that.
    const double line = qMax(10.0, QFontMetricsF(painter->font(), painter->device()).lineSpacing());
    painter->drawText(c + QPointF(0, line), QStringLiteral("b=%1").arg(semiB));
}

int CustomEllipseItem::type() const
{
    return CustomItemTypeEllipse;
}

QDataStream &writeEllipseItem(QDataStream &stream, CustomEllipseItem *item)
{
    stream << item->id() << item->pen() << item->brush() << item->brushFile() << double(item->zValue())
           << double(item->opacity()) << item->pos() << item->transform() << item->m_rect << qint32(item->m_startAngle)
           << qint32(item->m_spanAngle);
    InkRecord::writeEraseStack(stream, item->m_eraseRegion);
    writeGraphicsEffectField(stream, item->graphicsEffect());
    return stream;
}

QDataStream &readEllipseItem(QDataStream &stream, CustomEllipseItem *item)
{
    using namespace InkRecord;
    StrokeFields f;
    QRectF rect;
    qint32 start = 0;
    qint32 span = 0;
    if (!readStrokeHead(stream, f, StrokeFields::BrushFile) || !readRecordRect(stream, rect))
        return stream;
    stream >> start >> span;
    if (!ok(stream) || !readStrokeTail(stream, f))
        return stream;

    item->setId(f.id);
    item->setPen(f.pen);
    item->setBrush(f.brush);
    if (!f.brushFile.isEmpty())
        applyBrushFile(item, f.brushFile);
    item->setZValue(f.z);
    item->setOpacity(f.opacity);
    item->setRect(rect);
    item->setStartAngle(start);
    item->setSpanAngle(span);
    item->setPos(f.pos);
    item->setTransform(f.transform);
    item->m_eraseRegion = f.erased;
    // The item takes ownership of the effect. When the record brings none, an effect the item
    // already has stays.
    if (QGraphicsEffect *effect = f.takeEffect())
        item->setGraphicsEffect(effect);
    return stream;
}
