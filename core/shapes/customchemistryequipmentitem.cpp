/*
 * Draws pieces of laboratory equipment that have no adjustable state, and stores them in item
 * records. The kind selects both a default size and, through paint(), a drawing method. Two kinds
 * stretch a picture from the resources over the rectangle; the others are built from lines, boxes
 * and curves placed relative to its corner. A record holds the kind but not the rectangle, so
 * reading one rebuilds the rectangle from the kind. Erasing and changes of shape are accepted and
 * do nothing.
 */
#include "shapes/customchemistryequipmentitem.h"

#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "platform/corelog.h"
#include "records/recordreader.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>

using namespace RecordReader;

namespace {
const QColor Grey(143, 143, 143, 255);
const QColor Brown(112, 64, 0, 255);

QPen equipmentPen()
{
    return QPen(Qt::black, 2);
}

// A rectangle on whole numbers: the corner cut toward zero, the sizes as
// given (already whole).
QRect integerRect(double left, double top, int width, int height)
{
    return QRect(int(left), int(top), width, height);
}

// The four corners of a box given by two corners, clockwise from top-left.
QPolygonF box(double x0, double y0, double x1, double y1)
{
    return QPolygonF({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// The page recorder's creation record: the kind alone, as for the vessels.
void writeCreation(QDataStream &stream, CustomChemistryEquipmentItem *item)
{
    stream << qint32(item->chemistryEquipmentType());
}

// The replay of that record: the piece of the kind at its default size.
const bool registered = ItemKinds::add([] {
    // Registered during static initialisation, like the vessels. The shelf is a starting state
    // whose kind and rectangle readChemistryEquipmentItem() overwrites.
    ItemKind kind = itemKind<CustomChemistryEquipmentItem, readChemistryEquipmentItem, writeChemistryEquipmentItem>(
        CustomItemTypeChemistryEquipment, [](QGraphicsItem *parent) -> CustomAbstractItem * {
            return new CustomChemistryEquipmentItem(ChemistryEquipmentTypeShelf, parent);
        });
    kind.writeCreation = creationWriter<CustomChemistryEquipmentItem, writeCreation>();
    kind.buildReplay = ShapeItemSupport::buildOfKind<CustomChemistryEquipmentItem, ChemistryEquipmentType>;
    return kind;
}());
} // namespace

CustomChemistryEquipmentItem::CustomChemistryEquipmentItem(ChemistryEquipmentType type, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_type(type)
{
    setFlags(ShapeItemSupport::ItemFlags);
    setDefaultRect();
}

CustomChemistryEquipmentItem::CustomChemistryEquipmentItem(const CustomChemistryEquipmentItem &other)
    : CustomAbstractItem(nullptr)
{
    m_type = other.m_type;
    m_rect = other.m_rect;
    m_locked = other.m_locked;
    m_link = other.m_link;
    ShapeItemSupport::copyLook(this, other);
}

CustomChemistryEquipmentItem::~CustomChemistryEquipmentItem()
{
    qCDebug(lcCore) << "Destroy CustomChemistryEquipmentItem";
}

// The table is indexed by the kind's value, so its entries must keep the order of the enumerators.
// Unlike a vessel, an unknown kind gets an invalid size, for which isEmpty() is true;
// setDefaultRect() and the record reader test for that.
QSizeF CustomChemistryEquipmentItem::defaultSize(int type)
{
    static const QSizeF sizes[] = {{100, 220}, {300, 200}, {24, 90}, {100, 200}, {100, 100}, {60, 90},
                                   {200, 30},  {150, 24},  {75, 55}, {75, 75},   {300, 40}};
    if (type < ChemistryEquipmentTypeShelf || type > ChemistryEquipmentTypeClip)
        return QSizeF();
    return sizes[type];
}

QString CustomChemistryEquipmentItem::pictureResource(int type)
{
    switch (type) {
    case ChemistryEquipmentTypeBalances:
        return QStringLiteral(":/balances_demo.png");
    case ChemistryEquipmentTypeAlcoholBurner:
        return QStringLiteral(":/alcohol_demo.png");
    default:
        return QString();
    }
}

// A resource that cannot be loaded draws nothing. The rectangle's size is rounded to whole numbers
// and the picture stretched to it regardless of its proportions; a side that rounds to 0, such as
// 0.4, also draws nothing.
void CustomChemistryEquipmentItem::drawPicture(QPainter *painter, const QString &resource, const QRectF &rect)
{
    // Loaded and scaled at every paint: the pictures are small and rare.
    const QImage picture(resource);
    if (picture.isNull())
        return;
    const QSize size(qRound(rect.width()), qRound(rect.height()));
    if (size.isEmpty())
        return;
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(rect.topLeft(), scaled);
}

ChemistryEquipmentType CustomChemistryEquipmentItem::chemistryEquipmentType() const
{
    return m_type;
}

// Changes what is drawn but not the rectangle; setDefaultRect() has to follow for the new kind's
// size.
void CustomChemistryEquipmentItem::setChemistryEquipmentType(ChemistryEquipmentType type)
{
    m_type = type;
}

QRectF CustomChemistryEquipmentItem::rect() const
{
    return m_rect;
}

// A kind without a size keeps the previous rectangle, so a caller that wants it gone must clear it
// first, as readChemistryEquipmentItem() does.
void CustomChemistryEquipmentItem::setDefaultRect()
{
    prepareGeometryChange();
    const QSizeF size = defaultSize(m_type);
    if (!size.isEmpty())
        m_rect = QRectF(QPointF(0, 0), size);
}

void CustomChemistryEquipmentItem::setRect(const QRectF &rect)
{
    prepareGeometryChange();
    m_rect = rect;
}

QRectF CustomChemistryEquipmentItem::boundingRect() const
{
    return ShapeItemSupport::framedBounds(m_rect, m_boundingRect);
}

QPainterPath CustomChemistryEquipmentItem::shape() const
{
    return ShapeItemSupport::cachedBoundsShape(m_rect, m_boundingRect, m_pen);
}

void CustomChemistryEquipmentItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    switch (m_type) {
    case ChemistryEquipmentTypeShelf:
        drawShelf(painter);
        break;
    case ChemistryEquipmentTypeBalances:
        drawBalances(painter);
        break;
    case ChemistryEquipmentTypeSpoon:
        drawSpoon(painter);
        break;
    case ChemistryEquipmentTypeTrivet:
        drawTrivet(painter);
        break;
    case ChemistryEquipmentTypeAlcoholBurner:
        drawAlcoholBurner(painter);
        break;
    case ChemistryEquipmentTypeWeight:
        drawWeight(painter);
        break;
    case ChemistryEquipmentTypeAsbestos:
        drawAsbestos(painter);
        break;
    case ChemistryEquipmentTypeMedicineSpoon:
        drawMedicineSpoon(painter);
        break;
    case ChemistryEquipmentTypeStopper:
        drawStopper(painter);
        break;
    case ChemistryEquipmentTypeBlock:
        drawBlock(painter);
        break;
    case ChemistryEquipmentTypeClip:
        drawClip(painter);
        break;
    default:
        break;
    }
}

int CustomChemistryEquipmentItem::type() const
{
    return CustomItemTypeChemistryEquipment;
}

bool CustomChemistryEquipmentItem::supportsExtension(Extension) const
{
    return false;
}

void CustomChemistryEquipmentItem::setExtension(Extension, const QVariant &)
{
}

QVariant CustomChemistryEquipmentItem::extension(const QVariant &) const
{
    return QVariant();
}

QVariant CustomChemistryEquipmentItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return CustomAbstractItem::itemChange(change, value);
}

void CustomChemistryEquipmentItem::changeShape(const Variant &)
{
}

void CustomChemistryEquipmentItem::erase(const QList<QPointF> &, double)
{
}

void CustomChemistryEquipmentItem::erase(const QRegion &)
{
}

void CustomChemistryEquipmentItem::restorErase(const QList<QPointF> &, double)
{
}

void CustomChemistryEquipmentItem::drawShelf(QPainter *painter)
{
    painter->save();
    painter->setPen(equipmentPen());
    const double x = m_rect.x();
    const double y = m_rect.y();
    const double w = m_rect.width();
    const double h = m_rect.height();
    const double third = w / 3;
    const double upper = h / 4;
    const double lower = 3 * h / 4;
    // The boxes are relative to the rectangle's corner and are moved into place in the loop. The
    // post and arms follow the size while thicknesses are fixed: at 100 by 220 the post starts at
    // about x 33, the arms lie at y 55 and 165, and the feet take the last 5 units below the base
    // plate.
    const QList<QPolygonF> parts = {
        box(third, 0, third + 5, h - 10),                 // post
        box(0, h - 10, w, h - 5),                         // base plate
        box(w - 20, h - 5, w, h),                         // right foot
        box(0, h - 5, 20, h),                             // left foot
        box(6, upper, third + 20, upper + 4),             // upper arm
        box(third - 6, upper - 3, third + 11, upper + 7), // upper boss
        box(third + 20, upper - 4, w - 15, upper + 8),    // upper clamp
        box(6, lower, w - 10, lower + 2.5),               // lower arm
        box(third - 4, lower - 3, third + 9, lower + 7),  // lower boss
        box(third + 20, lower - 3, w - 10, lower),        // lower plate
    };
    for (const QPolygonF &part : parts)
        painter->drawPolygon(part.translated(x, y), Qt::OddEvenFill);
    painter->restore();
}

void CustomChemistryEquipmentItem::drawBalances(QPainter *painter)
{
    painter->save();
    drawPicture(painter, pictureResource(ChemistryEquipmentTypeBalances), m_rect);
    painter->restore();
}

void CustomChemistryEquipmentItem::drawSpoon(QPainter *painter)
{
    painter->save();
    painter->setPen(equipmentPen());
    const double x = m_rect.x();
    const double y = m_rect.y();
    const double w = m_rect.width();
    const double h = m_rect.height();
    // The handle ends level with the middle of the bowl: at 24 by 90 it is 78 high, and the bowl's
    // box runs from y 66 to 90. Qt counts pie angles in sixteenths of a degree, so 2880 is 180
    // degrees and the pie is the lower half of the circle.
    painter->drawRect(integerRect(x, y, 2, int(h - w / 2)));
    painter->drawPie(QRectF(x, y + h - w, w, w), 2880, 2880);
    painter->restore();
}

void CustomChemistryEquipmentItem::drawTrivet(QPainter *painter)
{
    painter->save();
    painter->setPen(equipmentPen());
    painter->setBrush(Grey);
    const double w = m_rect.width();
    const double h = m_rect.height();
    // Single precision widened to double, as drawn before.
    const double legs = double(0.8f) * h;
    // One polygon covers the top bar and three legs, and drawPolygon() joins the last point to the
    // first. The outer legs slant outward, 5 wide at both ends, down to the full height; the
    // middle one stops at four fifths, y 160 for a height of 200.
    const QPolygonF trivet({{8, 0},
                            {8, 8},
                            {16, 8},
                            {0, h},
                            {5, h},
                            {21, 8},
                            {w / 2 - 2.5, 8},
                            {w / 2 - 2.5, legs},
                            {w / 2 + 2.5, legs},
                            {w / 2 + 2.5, 8},
                            {w - 21, 8},
                            {w - 5, h},
                            {w, h},
                            {w - 16, 8},
                            {w - 8, 8},
                            {w - 8, 0}});
    painter->drawPolygon(trivet.translated(m_rect.topLeft()), Qt::OddEvenFill);
    painter->restore();
}

void CustomChemistryEquipmentItem::drawAlcoholBurner(QPainter *painter)
{
    painter->save();
    drawPicture(painter, pictureResource(ChemistryEquipmentTypeAlcoholBurner), m_rect);
    painter->restore();
}

void CustomChemistryEquipmentItem::drawWeight(QPainter *painter)
{
    painter->save();
    painter->setPen(equipmentPen());
    painter->setBrush(Grey);
    const double x = m_rect.x();
    const double y = m_rect.y();
    const double w = m_rect.width();
    const double h = m_rect.height();
    // Knob, collar and body are stacked from the top. At 60 by 90 the knob is a circle from y 0 to
    // 30, the collar is 2 high at y 30, and the body starts at y 32 with a height of 58, which
    // brings it to the bottom edge at 90. The knob touches the top only when h / 6 equals w / 4.
    painter->drawEllipse(QRectF(x + w / 4, y + h / 6 - w / 4, w / 2, w / 2));
    painter->drawRect(integerRect(x + w / 4, y + w / 2, int(w / 2), 2));
    painter->drawRect(integerRect(x, y + w / 2 + 2, int(w), int(h - w / 2 - 2)));
    painter->restore();
}

void CustomChemistryEquipmentItem::drawAsbestos(QPainter *painter)
{
    painter->save();
    painter->setPen(equipmentPen());
    painter->setBrush(Grey);
    const double x = m_rect.x();
    const double y = m_rect.y();
    const double w = m_rect.width();
    const double h = m_rect.height();
    // Odd steps go to the top edge and even ones to the bottom. At a width of 200 the steps are 10
    // apart and the eighteenth lies at x 180, making nine teeth. The count must stay even, or the
    // closing line would slant instead of running along the bottom.
    QPainterPath teeth(QPointF(x, y + h));
    for (int i = 1; i <= 18; ++i)
        teeth.lineTo(x + i * w / 20, y + (i % 2 ? 0 : h));
    teeth.lineTo(x, y + h);
    painter->drawPath(teeth);
    painter->restore();
}

void CustomChemistryEquipmentItem::drawMedicineSpoon(QPainter *painter)
{
    painter->save();
    painter->setPen(equipmentPen());
    const double x = m_rect.x();
    const double y = m_rect.y();
    const double w = m_rect.width();
    const double h = m_rect.height();
    // The ellipse is the bowl's rim and the arc its underside: a negative sweep of 180 degrees
    // from three o'clock runs clockwise below the rim. At 150 by 24 the rim is 50 by 12, and the
    // handle starts at its right end at y 6, halfway down it.
    painter->drawEllipse(QRectF(x, y, w / 3, h / 2));
    painter->drawRect(integerRect(x + w / 3, y + h / 4, int(w / 2), 3));
    painter->drawArc(QRectF(x, y - 2, w / 3, h / 1.3), 0, -2880);
    painter->restore();
}

void CustomChemistryEquipmentItem::drawStopper(QPainter *painter)
{
    painter->save();
    painter->setPen(equipmentPen());
    painter->setBrush(Grey);
    const double w = m_rect.width();
    const double h = m_rect.height();
    // The stopper narrows downward: at 75 wide the top spans the full width and the bottom runs
    // from x 18.75 to 56.25. It is built at the origin and translated when drawn.
    QPainterPath stopper(QPointF(0, 0));
    stopper.lineTo(w / 4, h);
    stopper.lineTo(3 * w / 4, h);
    stopper.lineTo(w, 0);
    stopper.lineTo(0, 0);
    painter->drawPath(stopper.translated(m_rect.topLeft()));
    painter->restore();
}

void CustomChemistryEquipmentItem::drawBlock(QPainter *painter)
{
    painter->save();
    painter->setPen(equipmentPen());
    painter->setBrush(Grey);
    const double x = m_rect.x();
    const double y = m_rect.y();
    const double h = m_rect.height();
    // The filled square has to come before the grain lines, as its brush would cover them. The
    // lines' x offsets are fixed; only their lower ends follow the height.
    painter->drawRect(m_rect);
    const QLineF grain[] = {{x + 30, y + 5, x + 10, y + h - 5},
                            {x + 20, y + 0, x + 0, y + h - 10},
                            {x + 40, y + 10, x + 20, y + h - 10},
                            {x + 55, y + 15, x + 35, y + h - 15},
                            {x + 65, y + 20, x + 45, y + h - 20}};
    for (const QLineF &line : grain)
        painter->drawLine(line);
    painter->restore();
}

void CustomChemistryEquipmentItem::drawClip(QPainter *painter)
{
    painter->save();
    painter->setPen(equipmentPen());
    painter->setBrush(Brown);
    const double w = m_rect.width();
    const double h = m_rect.height();
    const double j = 2 * w / 3;
    // One line traces both plates. It first goes round the front plate back to (5, 5), then over
    // the longer rear plate, and returns along the front plate's right edge. At 300 by 40, j is
    // 200: the front plate spans x 0 to 205 and y 5 to 35, the rear one reaches x 300 and ends at
    // y 30.
    QPainterPath clip(QPointF(5, 5));
    for (const QPointF &p :
         {QPointF(0, 10), QPointF(0, h - 10), QPointF(5, h - 5), QPointF(j, h - 5), QPointF(j + 5, h - 10),
          QPointF(j + 5, 10), QPointF(j, 5), QPointF(5, 5), QPointF(7, 0), QPointF(w - 5, 0), QPointF(w, 5),
          QPointF(w, h - 15), QPointF(w - 5, h - 10), QPointF(j + 5, h - 10), QPointF(j + 5, 10), QPointF(j, 5)})
        clip.lineTo(p);
    painter->drawPath(clip.translated(m_rect.topLeft()));
    // Drawn after the plates so that the band lies on top of them. Its offset of 140 does not
    // scale with the width.
    painter->drawRect(QRectF(m_rect.x() + 140, m_rect.y(), 5, h));
    painter->restore();
}

// The fields carry no names, so their order must match readChemistryEquipmentItem(). The rectangle
// is not written, so a size given through setRect() does not survive saving.
QDataStream &writeChemistryEquipmentItem(QDataStream &stream, CustomChemistryEquipmentItem *item)
{
    stream << item->id() << qint32(item->m_type) << double(item->zValue()) << item->pos() << item->transform();
    writeGraphicsEffectField(stream, item->graphicsEffect());
    return stream;
}

QDataStream &readChemistryEquipmentItem(QDataStream &stream, CustomChemistryEquipmentItem *item)
{
    using namespace InkRecord;
    QUuid id;
    qint32 type = 0;
    double z = 0;
    QPointF pos;
    QTransform transform;
    QGraphicsEffect *effect = nullptr;
    stream >> id >> type;
    // Reading stops at the first unusable field, before the item has been changed, so a failed
    // record leaves it as it was.
    if (!ok(stream) || !readReal(stream, z) || !readPoint(stream, pos) || !readTransform(stream, transform)
        || !ok(readGraphicsEffectField(stream, effect)))
        return stream;
    item->setId(id);
    item->m_type = ChemistryEquipmentType(type);
    // The reader's item starts as a shelf; an unknown kind must not keep
    // the shelf's rectangle as an invisible hit area.
    if (CustomChemistryEquipmentItem::defaultSize(type).isEmpty())
        item->setRect(QRectF());
    // Needs the new kind already in m_type. For an unknown kind it changes nothing, and the
    // rectangle cleared above stays empty.
    item->setDefaultRect();
    item->setZValue(z);
    item->setPos(pos);
    item->setTransform(transform);
    // The item takes ownership of the effect; without one in the record its present effect stays.
    if (effect)
        item->setGraphicsEffect(effect);
    return stream;
}
