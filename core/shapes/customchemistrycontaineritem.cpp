/*
 * Draws glass vessels whose liquid level the user can drag, and stores them in item records. The
 * kind and one rectangle fix the glass: outlineOf() turns them into a path, paint() picks the
 * drawing method for the kind, and drawSolution() fills the part of that same path below the
 * surface. Mouse and touch share one sequence, beginLevelDrag(), moveLevel(), endLevelDrag(),
 * whose result goes to the page host as a single change of shape. setRect() also resets the limits
 * and the level, so a level that must survive is assigned after it.
 */
#include "shapes/customchemistrycontaineritem.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/itemhost.h"
#include "items/paintguard.h"
#include "platform/corelog.h"
#include "records/recordreader.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "shapes/shapeitemsupport.h"
#include "records/variant.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cmath>

using namespace RecordReader;

namespace {
// The grab band around the surface, in item units: strictly inside.
constexpr double BandAbove = 8;
constexpr double BandBelow = 10;

const QColor LiquidColour(32, 141, 232, 100);
const QColor BulbColour(112, 64, 0, 255);

// Half of the line's width of 2 falls outside the path, which is the margin of 1 that
// boundingRect() adds. A wider pen needs a wider margin there.
QPen outlinePen()
{
    return QPen(Qt::black, 2);
}

// Path steps relative to the rectangle's top-left corner.
class Outline
{
public:
    explicit Outline(const QRectF &r)
        : x(r.x())
        , y(r.y())
    {
    }

    Outline &M(double a, double b)
    {
        path.moveTo(x + a, y + b);
        return *this;
    }
    Outline &L(double a, double b)
    {
        path.lineTo(x + a, y + b);
        return *this;
    }
    Outline &Q(double c, double d, double e, double f)
    {
        path.quadTo(x + c, y + d, x + e, y + f);
        return *this;
    }
    // Arc on the ellipse in the box at (l, t) of size aw by ah. Angles are in degrees from three
    // o'clock, counterclockwise when positive: a start of 70 with a sweep of -320 runs clockwise
    // to 110 and leaves a gap at the top. Qt joins the current point to the arc's start with a
    // straight line, which the outlines use for necks and walls.
    Outline &A(double l, double t, double aw, double ah, double start, double sweep)
    {
        path.arcTo(QRectF(x + l, y + t, aw, ah), start, sweep);
        return *this;
    }

    QPainterPath path;

private:
    double x;
    double y;
};

double sinDegrees(double degrees)
{
    return std::sin(qDegreesToRadians(degrees));
}

// The dropper's rubber bulb, drawn filled above the tube.
QPainterPath dropperBulb(const QRectF &r)
{
    const double w = r.width();
    // From 290 degrees the arc sweeps 320 round the bulb and ends at 250, leaving an opening at
    // the bottom. The collar goes from there down to y 40, where the glass tube of outlineOf()
    // begins; at width 20 it spans x 7 to 13.
    return Outline(r).M(w - 7, 30).A(0, 0, w, 30, 290, 320).L(7, 40).L(w - 7, 40).L(w - 7, 30).path;
}

// Each branch returns to its starting point, so the stroke has no gap and drawSolution() can treat
// the path as an area. Many offsets are fixed units: rims and corners keep their size while the
// walls follow the rectangle.
QPainterPath outlineOf(int type, const QRectF &r)
{
    const double w = r.width();
    const double h = r.height();
    // Distances from the middle at which a neck or stem meets a circle of diameter w. The point at
    // 70 degrees lies w / 2 * cos(70), that is w / 2 * sin(20), to the side, about 13.7 for a
    // width of 80; s10 belongs to 80 degrees in the same way. An arc's end angles and these values
    // must change together.
    const double s10 = w / 2 * sinDegrees(10);
    const double s20 = w / 2 * sinDegrees(20);
    Outline o(r);
    switch (type) {
    // clang-format off
    case ChemistryContainerTypeBeaker:
        o.M(0, 5).L(12, 0).L(w, 0).L(w - 3, 6).L(w - 3, h - 10).Q(w - 3, h, w - 13, h).L(18, h).Q(8, h, 8, h - 10)
            .L(8, 12).L(0, 5);
        break;
    case ChemistryContainerTypeFlask:
        o.M(w / 4, 0).L(3 * w / 4, 0).L(w / 2 + s20, 10).A(0, h - w, w, w, 70, -320).L(w / 2 - s20, 10).L(w / 4, 0);
        break;
    case ChemistryContainerTypeMesscylinder:
        o.M(8, 0).L(w - 2, 0).L(w - 6, 3).L(w - 6, h - 8).Q(w - 6, h - 4, w, h).L(0, h).Q(6, h - 4, 6, h - 8)
            .L(6, 6).L(1, 4).L(8, 0);
        break;
    case ChemistryContainerTypeTesttube:
        o.M(0, 0).L(w, 0).Q(w - 2, 2, w - 4, 4).L(w - 4, h - 20).Q(w - 4, h, w / 2, h).Q(4, h, 4, h - 20).L(4, 4)
            .Q(2, 2, 0, 0);
        break;
    case ChemistryContainerTypeConicalbeaker:
        o.M(0.4 * w, 0).L(0.6 * w, 0).L(0.6 * w, h / 4).L(w - 6, h - 8).Q(w - 10, h, w - 16, h).L(16, h)
            .Q(10, h, 6, h - 8).L(0.4 * w, h / 4).L(0.4 * w, 0);
        break;
    case ChemistryContainerTypeSink:
        o.M(0, 0).L(3, 6).L(3, h - 6).Q(3, h, 9, h).L(w - 9, h).Q(w - 3, h, w - 3, h - 6).L(w - 3, 6).L(w, 0).L(0, 0);
        break;
    case ChemistryContainerTypeLongNeckFunnel: {
        // The constant is single precision widened to double, as drawn before.
        const double top = 10 - double(0.067f) * w;
        // At 60 degrees the circle's edge lies about 0.067 * w below its top, so this top puts the
        // bowl's rim at y 10: for w = 60, 5.98 + 30 - 30 * sin(60) is 10. The right arc ends at
        // -80 degrees and the left one starts at 260, both s10 from the middle, where the stem
        // walls stand.
        o.M(w / 4, 0).L(3 * w / 4, 0).A(0, top, w, w, 60, -140).L(w / 2 + s10, h - 16).L(w / 2 - s10, h)
            .A(0, top, w, w, 260, -140).L(w / 4, 0);
        break;
    }
    case ChemistryContainerTypeDistillationFlask: {
        // The bulb has diameter d instead of w and sits at the left, leaving room for the side
        // arm; s is s20 worked out for d. At 120 by 150, d is 80.4 and k is 10, so the arm leaves
        // the neck between y 20 and 28 and ends between y 38 and 46.
        const double d = 0.67 * w;
        const double k = (h - w) / 3;
        const double s = d / 2 * sinDegrees(20);
        o.M(d / 4, 0).L(3 * d / 4, 0).L(d / 2 + s, 10).L(d / 2 + s, k + 10).L(w, k + 28).L(w, k + 36)
            .L(d / 2 + s, k + 18).A(0, h - d, d, d, 70, -320).L(d / 2 - s, 10).L(d / 4, 0);
        break;
    }
    case ChemistryContainerTypePharmacyBeaker:
        o.M(25, 0).L(w - 25, 0).L(w - 35, 35).L(w - 3, 35).L(w - 3, h - 10).Q(w - 3, h, w - 13, h).L(18, h)
            .Q(8, h, 8, h - 10).L(3, 35).L(35, 35).L(25, 0);
        break;
    case ChemistryContainerTypeFunnel:
        o.M(5, 0).L(w - 5, 0).L(w / 2 + 5, h / 2 - 20).L(w / 2 + 5, h).L(w / 2 - 5, h).L(w / 2 - 5, h / 2 - 20).L(5, 0);
        break;
    case ChemistryContainerTypeRetort: {
        // The arc runs counterclockwise from 80 degrees to the bulb's rightmost point at 0. The
        // lines before and after it form the tapering neck.
        const double d = 0.47 * w;
        o.M(w, h - 40).L(w / 2 - 26.5, h / 2 - 19.5).A(0, h - d, d, d, 80, 280).L(w - 5, h - 25).L(w, h - 40);
        break;
    }
    case ChemistryContainerTypeVolumetricFlask:
        // The first arc stops at -60 degrees and the second starts at 240; the line Qt draws
        // between them is the flat base. At 80 by 200 it runs from x 60 to 20 at about y 194.6.
        o.M(w / 4, 0).L(3 * w / 4, 0).L(w / 2 + s20, 10).A(0, h - w, w, w, 70, -130).A(0, h - w, w, w, 240, -130)
            .L(w / 2 - s20, 10).L(w / 4, 0);
        break;
    case ChemistryContainerTypeSetOfCylinders:
        o.M(20, 5).L(w - 20, 5).L(w - 20, 25).L(w - 9, 25).Q(w - 3, 25, w - 3, 31).L(w - 3, h - 16)
            .Q(w - 3, h - 10, w - 9, h - 4).L(9, h - 4).Q(3, h - 10, 3, h - 15).L(3, 31).Q(3, 25, 9, 25).L(20, 25)
            .L(20, 5);
        break;
    case ChemistryContainerTypeUTesttube:
        // The path goes down the outside and back along the inside, so it encloses just the tube,
        // 10 units wide. The inner arc needs the negative sweep: with a positive one it would pass
        // over the top.
        o.M(0, 0).L(0, h - w).A(0, h - w, w, w, 180, 180).L(w, 0).L(w - 10, 0).L(w - 10, h - w)
            .A(10, h - w, w - 20, w - 10, 0, -180).L(10, 0).L(0, 0);
        break;
    case ChemistryContainerTypeDropper:
        // The glass tube; the bulb is drawn on its own.
        o.M(8, 40).L(8, h - 5).L(w / 2, h).L(w - 8, h - 5).L(w - 8, 40).L(8, 40);
        break;
    default:
        break;
    }
    // clang-format on
    return o.path;
}

// The page recorder's creation record: the kind alone.
void writeCreation(QDataStream &stream, CustomChemistryContainerItem *item)
{
    stream << qint32(item->chemistryContainerType());
}

// The replay of that record: a vessel of the kind at its default size (an
// unknown kind kept, as the record reader keeps it); the level follows in
// shape-change records.
const bool registered = ItemKinds::add([] {
    // Runs during static initialisation, so no other code has to call in to register the kind. The
    // beaker is a starting state that readChemistryContainerItem() overwrites.
    ItemKind kind = itemKind<CustomChemistryContainerItem, readChemistryContainerItem, writeChemistryContainerItem>(
        CustomItemTypeChemistryContainer, [](QGraphicsItem *parent) -> CustomAbstractItem * {
            return new CustomChemistryContainerItem(ChemistryContainerTypeBeaker, parent);
        });
    kind.writeCreation = creationWriter<CustomChemistryContainerItem, writeCreation>();
    kind.buildReplay = ShapeItemSupport::buildOfKind<CustomChemistryContainerItem, ChemistryContainerType>;
    return kind;
}());
} // namespace

CustomChemistryContainerItem::CustomChemistryContainerItem(ChemistryContainerType type, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_type(type)
{
    setFlags(ShapeItemSupport::ItemFlags);
    setDefaultRect();
}

// The level and limits are assigned directly, since setRect() would put the level back to two
// thirds. A copy made during a drag shows the current level but is not being dragged itself.
CustomChemistryContainerItem::CustomChemistryContainerItem(const CustomChemistryContainerItem &other)
    : CustomAbstractItem(nullptr)
{
    m_type = other.m_type;
    m_rect = other.m_rect;
    m_solutionHeight = other.m_solutionHeight;
    m_heightAtPress = other.m_heightAtPress;
    m_maxHeight = other.m_maxHeight;
    m_minHeight = other.m_minHeight;
    m_locked = other.m_locked;
    m_link = other.m_link;
    ShapeItemSupport::copyLook(this, other);
}

CustomChemistryContainerItem::~CustomChemistryContainerItem()
{
    qCDebug(lcCore) << "Destroy CustomChemistryContainerItem";
}

// The table is indexed by the kind's value, so its entries must keep the order of the enumerators,
// and a new kind needs an entry as well as a new upper bound. The parameter is an int so that a
// number straight from a record can be looked up.
QSizeF CustomChemistryContainerItem::defaultSize(int type)
{
    static const QSizeF sizes[] = {{96, 130},  {80, 150}, {42, 240},  {42, 240},  {120, 160},
                                   {200, 120}, {60, 240}, {120, 150}, {120, 150}, {100, 120},
                                   {150, 100}, {80, 200}, {120, 200}, {55, 100},  {20, 105}};
    if (type < ChemistryContainerTypeBeaker || type > ChemistryContainerTypeDropper)
        return sizes[ChemistryContainerTypeBeaker];
    return sizes[type];
}

ChemistryContainerType CustomChemistryContainerItem::chemistryContainerType() const
{
    return m_type;
}

void CustomChemistryContainerItem::setChemistryContainerType(ChemistryContainerType type)
{
    m_type = type;
}

qreal CustomChemistryContainerItem::solutionHeight() const
{
    return m_solutionHeight;
}

void CustomChemistryContainerItem::setSolutionHeight(qreal height)
{
    m_solutionHeight = height;
}

qreal CustomChemistryContainerItem::maximumSolutionHeight() const
{
    return m_maxHeight;
}

qreal CustomChemistryContainerItem::minimumSolutionHeight() const
{
    return m_minHeight;
}

bool CustomChemistryContainerItem::isDragging() const
{
    return m_dragging;
}

QRectF CustomChemistryContainerItem::rect() const
{
    return m_rect;
}

void CustomChemistryContainerItem::setDefaultRect()
{
    const QSizeF size = defaultSize(m_type);
    setRect(QRectF(QPointF(0, 0), size));
}

// A height of 150 gives limits of 0 and 144 and a level of 100. Any level set before the call is
// lost.
void CustomChemistryContainerItem::setRect(const QRectF &rect)
{
    // Must come before m_rect changes, because the scene still needs the old bounds to repaint and
    // re-index the item.
    prepareGeometryChange();
    m_rect = rect;
    m_maxHeight = rect.height() - 6;
    m_minHeight = 0;
    m_solutionHeight = 2 * rect.height() / 3;
}

QRectF CustomChemistryContainerItem::boundingRect() const
{
    return ShapeItemSupport::framedBounds(m_rect, m_boundingRect);
}

QPainterPath CustomChemistryContainerItem::shape() const
{
    return ShapeItemSupport::cachedBoundsShape(m_rect, m_boundingRect, m_pen);
}

// There is no default branch: an unknown kind kept from a record paints nothing, though it still
// occupies the beaker's rectangle.
void CustomChemistryContainerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    switch (m_type) {
    case ChemistryContainerTypeBeaker:
        drawBeaker(painter);
        break;
    case ChemistryContainerTypeFlask:
        drawFlask(painter);
        break;
    case ChemistryContainerTypeMesscylinder:
        drawMesscylinder(painter);
        break;
    case ChemistryContainerTypeTesttube:
        drawTesttube(painter);
        break;
    case ChemistryContainerTypeConicalbeaker:
        drawConicalbeaker(painter);
        break;
    case ChemistryContainerTypeSink:
        drawSink(painter);
        break;
    case ChemistryContainerTypeLongNeckFunnel:
        drawLongNeckFunnel(painter);
        break;
    case ChemistryContainerTypeDistillationFlask:
        drawDistillationFlask(painter);
        break;
    case ChemistryContainerTypePharmacyBeaker:
        drawPharmacyBeaker(painter);
        break;
    case ChemistryContainerTypeFunnel:
        drawFunnel(painter);
        break;
    case ChemistryContainerTypeRetort:
        drawRetort(painter);
        break;
    case ChemistryContainerTypeVolumetricFlask:
        drawVolumetricFlask(painter);
        break;
    case ChemistryContainerTypeSetOfCylinders:
        drawSetOfCylinders(painter);
        break;
    case ChemistryContainerTypeUTesttube:
        drawUTesttube(painter);
        break;
    case ChemistryContainerTypeDropper:
        drawDropper(painter);
        break;
    }
}

int CustomChemistryContainerItem::type() const
{
    return CustomItemTypeChemistryContainer;
}

bool CustomChemistryContainerItem::supportsExtension(Extension) const
{
    return false;
}

void CustomChemistryContainerItem::setExtension(Extension, const QVariant &)
{
}

QVariant CustomChemistryContainerItem::extension(const QVariant &) const
{
    return QVariant();
}

QVariant CustomChemistryContainerItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return CustomAbstractItem::itemChange(change, value);
}

// A value that is not a finite number leaves the level as it was. An accepted one is stored
// without clamping and without telling the host, so replaying a step does not report a new one.
// The bounds stay the same, so a repaint is enough.
void CustomChemistryContainerItem::changeShape(const Variant &value)
{
    bool ok = false;
    const double height = value.value().toDouble(&ok);
    if (!ok || !qIsFinite(height))
        return;
    m_solutionHeight = height;
    update();
}

void CustomChemistryContainerItem::erase(const QList<QPointF> &, double)
{
}

void CustomChemistryContainerItem::erase(const QRegion &)
{
}

void CustomChemistryContainerItem::restorErase(const QList<QPointF> &, double)
{
}

QPainterPath CustomChemistryContainerItem::vesselOutline() const
{
    return outlineOf(m_type, m_rect);
}

// The x matters once the vessel is turned: the horizontal cut in drawSolution() passes through
// this point, so the liquid tilts about the vessel's middle and not about a wall.
QPointF CustomChemistryContainerItem::surfaceScenePoint() const
{
    return mapToScene(QPointF(m_rect.x() + m_rect.width() / 2 - 1, m_rect.y() + m_solutionHeight));
}

// The liquid comes last, and its translucent colour lets the lines it covers show through. save()
// and restore() are needed because drawSolution() leaves its own pen and brush set. Kinds with
// extra lines repeat these steps and draw the lines before the liquid.
void CustomChemistryContainerItem::drawVessel(QPainter *painter, const QPainterPath &outline)
{
    painter->save();
    painter->setPen(outlinePen());
    painter->drawPath(outline);
    drawSolution(painter, surfaceScenePoint(), outline);
    painter->restore();
}

void CustomChemistryContainerItem::drawBeaker(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeBeaker, m_rect));
}

void CustomChemistryContainerItem::drawFlask(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeFlask, m_rect));
}

void CustomChemistryContainerItem::drawMesscylinder(QPainter *painter)
{
    const QPainterPath outline = outlineOf(ChemistryContainerTypeMesscylinder, m_rect);
    painter->save();
    QPen pen = outlinePen();
    painter->setPen(pen);
    painter->drawPath(outline);
    // Graduations 4 units apart from 8 above the bottom; they keep their
    // spacing whatever the height.
    pen.setWidth(1);
    painter->setPen(pen);
    const double x = m_rect.x();
    const double bottom = m_rect.y() + m_rect.height() - 8;
    // Marks are counted from the bottom, and every tenth is longer and labelled with its count. In
    // a rectangle 240 high at y 0, mark 0 lies at 232, mark 20 at 152 and mark 50 at 32.
    for (int i = 0; i <= 50; ++i) {
        const double y = bottom - 4 * i;
        const bool major = i % 10 == 0;
        painter->drawLine(QLineF(x + 6, y, x + (major ? 14 : 11), y));
        if (major)
            painter->drawText(QPointF(x + 18, y), QString::number(i));
    }
    drawSolution(painter, surfaceScenePoint(), outline);
    painter->restore();
}

void CustomChemistryContainerItem::drawTesttube(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeTesttube, m_rect));
}

void CustomChemistryContainerItem::drawConicalbeaker(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeConicalbeaker, m_rect));
}

void CustomChemistryContainerItem::drawSink(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeSink, m_rect));
}

void CustomChemistryContainerItem::drawLongNeckFunnel(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeLongNeckFunnel, m_rect));
}

void CustomChemistryContainerItem::drawDistillationFlask(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeDistillationFlask, m_rect));
}

void CustomChemistryContainerItem::drawPharmacyBeaker(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypePharmacyBeaker, m_rect));
}

void CustomChemistryContainerItem::drawFunnel(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeFunnel, m_rect));
}

void CustomChemistryContainerItem::drawRetort(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeRetort, m_rect));
}

void CustomChemistryContainerItem::drawVolumetricFlask(QPainter *painter)
{
    const QPainterPath outline = outlineOf(ChemistryContainerTypeVolumetricFlask, m_rect);
    painter->save();
    painter->setPen(outlinePen());
    painter->drawPath(outline);
    // The same half-width as in outlineOf(), so the marks end on the neck walls.
    const double s20 = m_rect.width() / 2 * sinDegrees(20);
    const double middle = m_rect.x() + m_rect.width() / 2;
    for (double m : {10.0, 40.0, 45.0}) {
        const double y = m_rect.y() + m;
        painter->drawLine(QLineF(middle + s20, y, middle - s20, y));
    }
    drawSolution(painter, surfaceScenePoint(), outline);
    painter->restore();
}

void CustomChemistryContainerItem::drawSetOfCylinders(QPainter *painter)
{
    const QPainterPath outline = outlineOf(ChemistryContainerTypeSetOfCylinders, m_rect);
    painter->save();
    painter->setPen(outlinePen());
    painter->drawPath(outline);
    const double x = m_rect.x();
    const double y = m_rect.y();
    const double w = m_rect.width();
    painter->drawLine(QLineF(x + 20, y + 25, x + w - 20, y + 25));
    painter->drawLine(QLineF(x + 20, y + 7, x + w - 20, y + 7));
    drawSolution(painter, surfaceScenePoint(), outline);
    painter->restore();
}

void CustomChemistryContainerItem::drawUTesttube(QPainter *painter)
{
    drawVessel(painter, outlineOf(ChemistryContainerTypeUTesttube, m_rect));
}

void CustomChemistryContainerItem::drawDropper(QPainter *painter)
{
    // The bulb's brush must be undone before drawVessel(), which sets a pen but no brush;
    // otherwise the glass tube would be filled with the bulb's colour.
    painter->save();
    painter->setPen(outlinePen());
    painter->setBrush(BulbColour);
    painter->drawPath(dropperBulb(m_rect));
    painter->restore();
    // The tube bounds the liquid: at the default level the surface lies in
    // the tube, so the bulb alone would show none.
    drawVessel(painter, outlineOf(ChemistryContainerTypeDropper, m_rect));
}

// Builds a rectangle in scene coordinates from the surface to the bottom of the item's scene
// bounds, maps it to the item and keeps its overlap with the vessel. For an unturned item at (50,
// 200), 130 high with a level of 80, it reaches from y 280 to 331. A surface above the bounds
// fills the vessel; one below them leaves it empty.
void CustomChemistryContainerItem::drawSolution(QPainter *painter, const QPointF &surfacePoint,
                                                const QPainterPath &vessel)
{
    if (!qIsFinite(surfacePoint.y()))
        return;
    // Cut on the page, so the surface stays level when the item turns.
    const QRectF area = sceneBoundingRect();
    QPainterPath below;
    below.moveTo(area.left(), surfacePoint.y());
    below.lineTo(area.left(), area.bottom());
    below.lineTo(area.right(), area.bottom());
    below.lineTo(area.right(), surfacePoint.y());
    below.closeSubpath();
    const QPainterPath liquid = mapFromScene(below).intersected(vessel);
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(LiquidColour);
    painter->drawPath(liquid);
}

// Both limits are exclusive: with the rectangle's top at 0 and a level of 100, y 93 and 109 grab
// the surface while 92 and 110 do not. The x of the press plays no part.
bool CustomChemistryContainerItem::onSurface(double y) const
{
    const double surface = m_rect.top() + m_solutionHeight;
    return surface - BandAbove < y && y < surface + BandBelow;
}

// The flags must be saved before ItemIsMovable is cleared, or endLevelDrag() would restore a
// vessel that cannot be moved. The level kept here becomes the old value of the undo step.
void CustomChemistryContainerItem::beginLevelDrag()
{
    m_dragSavedFlags = flags();
    m_heightAtPress = m_solutionHeight;
    m_dragging = true;
    // The base handlers must not move the vessel while its level moves.
    setFlag(ItemIsMovable, false);
}

// A positive delta moves the surface down, so the vessel holds less. Each step is clamped on its
// own: from 140 with a maximum of 144, a step of 10 stops at 144 and a following -3 gives 141 at
// once, without first using up the travel beyond the limit.
void CustomChemistryContainerItem::moveLevel(double delta)
{
    if (!qIsFinite(delta))
        return;
    m_solutionHeight = qBound(m_minHeight, m_solutionHeight + delta, m_maxHeight);
    // A record can leave the limits crossed (a rectangle less than 6 high).
    if (m_maxHeight < m_minHeight)
        m_solutionHeight = m_minHeight;
    update();
}

// Flags and m_dragging are reset before the host is told, so the host meets an item at rest.
// Without a host the new level stays but is not reported.
void CustomChemistryContainerItem::endLevelDrag()
{
    setFlags(m_dragSavedFlags);
    m_dragging = false;
    if (ItemHost *page = host())
        page->changeShape(this, Variant(VariantKindReal, m_heightAtPress), Variant(VariantKindReal, m_solutionHeight),
                          true);
}

// The base handler runs first, while the vessel still has its movable flag. The flag is taken away
// only afterwards, and only when the press lands on the surface.
void CustomChemistryContainerItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    CustomAbstractItem::mousePressEvent(event);
    if (locked())
        return;
    // Only the left button: a right press opens the menu, and its release
    // may never come.
    if (event->button() != Qt::LeftButton)
        return;
    if (onSurface(mapFromScene(event->scenePos()).y()))
        beginLevelDrag();
}

void CustomChemistryContainerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (locked())
        return;
    // Item units, so a turned vessel follows the pointer along its own axis.
    if (m_dragging)
        moveLevel(event->pos().y() - event->lastPos().y());
    CustomAbstractItem::mouseMoveEvent(event);
}

void CustomChemistryContainerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (locked())
        return;
    if (m_dragging)
        endLevelDrag();
    CustomAbstractItem::mouseReleaseEvent(event);
}

void CustomChemistryContainerItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.isEmpty())
        return;
    if (points.size() > 1) {
        CustomAbstractItem::touchEvent(points);
        return;
    }
    const QTouchEvent::TouchPoint &point = points.first();
    // A branch that uses the touch for the level returns; a break passes it on to the base below.
    // A point in another state, such as a stationary one, is dropped.
    switch (point.state()) {
    case Qt::TouchPointPressed:
        // A locked vessel keeps its level: the base ignores the touch.
        if (!locked() && onSurface(mapFromScene(point.scenePos()).y())) {
            beginLevelDrag();
            return;
        }
        break;
    case Qt::TouchPointMoved:
        if (m_dragging) {
            // Scene units on this path.
            moveLevel(point.scenePos().y() - point.lastScenePos().y());
            return;
        }
        break;
    case Qt::TouchPointReleased:
        if (m_dragging) {
            endLevelDrag();
            return;
        }
        break;
    default:
        return;
    }
    CustomAbstractItem::touchEvent(points);
}

// The casts fix the width of the numbers whatever the enum or qreal is. The order must match
// readChemistryContainerItem(), as the fields carry no names.
QDataStream &writeChemistryContainerItem(QDataStream &stream, CustomChemistryContainerItem *item)
{
    stream << item->id() << qint32(item->m_type) << double(item->m_solutionHeight) << double(item->zValue())
           << item->pos() << item->transform();
    writeGraphicsEffectField(stream, item->graphicsEffect());
    return stream;
}

QDataStream &readChemistryContainerItem(QDataStream &stream, CustomChemistryContainerItem *item)
{
    using namespace InkRecord;
    QUuid id;
    qint32 type = 0;
    double level = 0;
    double z = 0;
    QPointF pos;
    QTransform transform;
    QGraphicsEffect *effect = nullptr;
    stream >> id >> type;
    // The conditions read in stream order and stop at the first failure, before the item has been
    // touched.
    if (!ok(stream) || !readReal(stream, level) || !readReal(stream, z) || !readPoint(stream, pos)
        || !readTransform(stream, transform) || !ok(readGraphicsEffectField(stream, effect)))
        return stream;
    item->setId(id);
    item->m_type = ChemistryContainerType(type);
    // Must follow the kind and precede the level, because it resets the level too: at a height of
    // 150 it gives 100, and a stored 40 then replaces that.
    item->setDefaultRect();
    // The stored level is applied unchanged; the next drag clamps it.
    item->m_solutionHeight = level;
    item->setZValue(z);
    item->setPos(pos);
    item->setTransform(transform);
    // The item takes ownership of the effect. A record without one leaves the item's present
    // effect in place.
    if (effect)
        item->setGraphicsEffect(effect);
    return stream;
}
