/*
 * Draws one of eight solids as line figures with hidden edges dotted, all controlled by a drag
 * point measured from the origin. setLastPos stores that point and derives the rectangle, which
 * serves the bounds, the hit shape and the ellipsoid's outline; the other lines come from grid(),
 * which cuts the points to whole numbers. Two stream formats exist: a short creation record, from
 * which the rectangle is derived again, and a full item record, which stores the rectangle and
 * applies it after the drag point. Registration during static initialisation ties both to the item
 * kind.
 */
#include "shapes/customsolidfigureitem.h"

#include "ink/inkstrokebuilder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "platform/corelog.h"
#include "records/recordreader.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemrecord.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QPainter>
#include <QtMath>
#include <cmath>

using namespace RecordReader;

namespace {
// Drawing coordinates are whole numbers; a drag point from a record may be
// any finite value, so it is bounded well inside int before the cut.
constexpr double MaxDrawingCoordinate = 1e8;

// A stored rectangle reaches integer conversions (the paint clip); one far
// beyond any page is a corrupt record.
bool withinDrawingRange(const QRectF &r)
{
    // Position and size are bounded separately, so the right or bottom edge can reach 2e8, which
    // still fits a 32-bit int.
    return isFinite(r) && qAbs(r.left()) <= MaxDrawingCoordinate && qAbs(r.top()) <= MaxDrawingCoordinate
           && qAbs(r.width()) <= MaxDrawingCoordinate && qAbs(r.height()) <= MaxDrawingCoordinate;
}

int cutTowardZero(double v)
{
    // Converting a NaN or an oversized double to int is undefined, so both cases are dealt with
    // before the cast. The cut goes toward zero on both sides: 3.7 gives 3 and -3.7 gives -3.
    if (!qIsFinite(v))
        return 0;
    return int(qBound(-MaxDrawingCoordinate, v, MaxDrawingCoordinate));
}

// Upper and lower halves of a box, in sixteenths of a degree.
void drawUpperHalf(QPainter *painter, const QRectF &box)
{
    // Qt counts angles counterclockwise from three o'clock, so a span of 2880 / 16 = 180 degrees
    // from 0 passes over the top.
    painter->drawArc(box, 0, 2880);
}

void drawLowerHalf(QPainter *painter, const QRectF &box)
{
    // Starts at nine o'clock and runs along the bottom to three o'clock, completing the ellipse
    // that drawUpperHalf begins.
    painter->drawArc(box, 2880, 2880);
}

void segment(QPainter *painter, const QPointF &a, const QPointF &b)
{
    const QLineF line(a, b);
    painter->drawLines(&line, 1);
}

void fill(QPainter *painter, const QPolygonF &polygon)
{
    // drawPolygon also strokes the closed outline with the current pen. Callers therefore pass
    // only silhouette corners and call this before switching to the dotted pen; a hidden edge in
    // the list would come out solid.
    painter->drawPolygon(polygon, Qt::OddEvenFill);
}

// The page recorder's creation record: pen, type and drag point; a played
// back solid derives its rectangle from the drag point.
void writeCreation(QDataStream &stream, CustomSolidFigureItem *item)
{
    // buildSolidFigure reads these fields in the same order, with the type as a qint32, so the two
    // must change together. The first point and the rectangle are not part of this record.
    stream << item->pen() << qint32(item->solidFigureType()) << item->lastPos();
}

// The replay of that record. A drag point that is not finite leaves the
// solid at its default rectangle.
CustomAbstractItem *buildSolidFigure(QDataStream &stream, PlayerBuildContext &context)
{
    QPen pen;
    qint32 type = 0;
    QPointF drag;
    if (!readPen(stream, pen))
        return nullptr;
    stream >> type >> drag;
    if (!check(stream))
        return nullptr;
    // The item is created only after all fields have been read, so the early returns have nothing
    // to free.
    auto *item = new CustomSolidFigureItem(context.parent);
    item->setSolidFigureType(SolidFigureType(type));
    if (isFinite(drag))
        item->setLastPos(drag);
    item->setPen(pen);
    return item;
}

// The general kind supplies the full record's reader and writer; the lambda adds the creation
// record, its replay and the fillable fact before the kind is registered.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomSolidFigureItem, readSolidFigureItem, writeSolidFigureItem>(
        CustomItemTypeSolidFigure);
    kind.writeCreation = creationWriter<CustomSolidFigureItem, writeCreation>();
    kind.buildReplay = buildSolidFigure;
    kind.facts = ItemFact::Fillable;
    return kind;
}());
} // namespace

// X, Y: the drag point cut toward zero; FX, FY: the first point likewise.
// T, B: the vertical span most solids fill (origin to drag point, upright).
struct CustomSolidFigureItem::Grid
{
    int X = 0;
    int Y = 0;
    int FX = 0;
    int FY = 0;
    int T = 0;
    int B = 0;
    int H() const { return B - T; }
};

CustomSolidFigureItem::CustomSolidFigureItem(QGraphicsItem *parent)
    : CustomSolidFigureItem(SolidFigureTypeEllipsoid, parent)
{
}

CustomSolidFigureItem::CustomSolidFigureItem(SolidFigureType type, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_solidFigureType(type)
{
    setFlags(ShapeItemSupport::ItemFlags);
}

CustomSolidFigureItem::CustomSolidFigureItem(const CustomSolidFigureItem &other)
    : CustomAbstractItem(nullptr)
{
    m_solidFigureType = other.m_solidFigureType;
    // The drag point and the rectangle are copied as they are, not through setLastPos, which would
    // replace a rectangle that had been set on its own.
    m_lastPos = other.m_lastPos;
    m_rect = other.m_rect;
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_eraseRegion = other.m_eraseRegion;
    ShapeItemSupport::copyLook(this, other);
}

CustomSolidFigureItem::~CustomSolidFigureItem() = default;

SolidFigureType CustomSolidFigureItem::solidFigureType() const
{
    return m_solidFigureType;
}

void CustomSolidFigureItem::setSolidFigureType(SolidFigureType type)
{
    // The bounds do not depend on the type, so no geometry change is announced. No repaint is
    // requested either.
    m_solidFigureType = type;
}

QPointF CustomSolidFigureItem::firstPos() const
{
    return m_firstPos;
}

void CustomSolidFigureItem::setFirstPos(const QPointF &pos)
{
    // Painting uses this point only when the drag point's cut y is negative; for other drags the
    // solids start at the origin.
    m_firstPos = pos;
}

QPointF CustomSolidFigureItem::lastPos() const
{
    return m_lastPos;
}

void CustomSolidFigureItem::setLastPos(const QPointF &pos)
{
    // Must come before m_rect changes, because the scene still has to find the item under its old
    // bounds.
    prepareGeometryChange();
    m_lastPos = pos;
    const double x = pos.x();
    const double y = pos.y();
    // A NaN passes none of the quadrant tests and keeps the old rectangle.
    if (x >= 0 && y >= 0)
        m_rect = QRectF(0, 0, x, y);
    // The four cases keep width and height non-negative: a drag to (30, -40) gives a rectangle at
    // (0, -40) of 30 x 40. On an axis several tests pass, but they give the same rectangle.
    if (x >= 0 && y <= 0)
        m_rect = QRectF(0, y, x, -y);
    if (x <= 0 && y >= 0)
        m_rect = QRectF(x, 0, -x, y);
    if (x <= 0 && y <= 0)
        m_rect = QRectF(x, y, -x, -y);
    update();
}

QRectF CustomSolidFigureItem::rect() const
{
    return m_rect;
}

void CustomSolidFigureItem::setRect(const QRectF &rect)
{
    // m_lastPos is left alone, so the bounds and the ellipsoid's outline follow the new rectangle
    // while the remaining lines are still placed by the drag point.
    prepareGeometryChange();
    m_rect = rect;
    update();
}

QRectF CustomSolidFigureItem::boundingRect() const
{
    *m_boundingRect = m_rect;
    // The margin is the full pen width on each side, although a stroke reaches only half of it
    // beyond its line: with a pen of 4, a 100 x 50 rectangle at the origin becomes 108 x 58 at
    // (-4, -4). Normalizing matters because setRect accepts negative sizes.
    const int pw = m_pen.width();
    return m_rect.normalized().adjusted(-pw, -pw, pw, pw);
}

QPainterPath CustomSolidFigureItem::shape() const
{
    // Called for its side effect: it refreshes *m_boundingRect with the plain rectangle, without
    // the pen margin. The pen is handed to shapeFromPath instead.
    boundingRect();
    QPainterPath path;
    path.addRect(*m_boundingRect);
    return shapeFromPath(path, m_pen);
}

void CustomSolidFigureItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion));
    painter->setPen(m_pen);
    painter->setBrush(fitBrush());
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The paint methods rely on the pen, brush and clip set above and put m_pen back before they
    // return. A type value without a case, which a record can contain, draws nothing.
    switch (m_solidFigureType) {
    case SolidFigureTypeEllipsoid:
        paintEllipsoid(painter);
        break;
    case SolidFigureTypeTprism:
        paintTprism(painter);
        break;
    case SolidFigureTypeOctahedron:
        paintOctahedron(painter);
        break;
    case SolidFigureTypeTaper:
        paintTaper(painter);
        break;
    case SolidFigureTypeDihedron:
        paintDihedron(painter);
        break;
    case SolidFigureTypeCuboid:
        paintCuboid(painter);
        break;
    case SolidFigureTypeCylinder:
        paintCylinder(painter);
        break;
    case SolidFigureTypeTetrahedron:
        paintTetrahedron(painter);
        break;
    }
}

int CustomSolidFigureItem::type() const
{
    return CustomItemTypeSolidFigure;
}

bool CustomSolidFigureItem::supportsExtension(Extension) const
{
    return false;
}

void CustomSolidFigureItem::setExtension(Extension, const QVariant &)
{
}

QVariant CustomSolidFigureItem::extension(const QVariant &) const
{
    return QVariant();
}

QVariant CustomSolidFigureItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return CustomAbstractItem::itemChange(change, value);
}

CustomSolidFigureItem::Grid CustomSolidFigureItem::grid() const
{
    Grid g;
    g.X = cutTowardZero(m_lastPos.x());
    g.Y = cutTowardZero(m_lastPos.y());
    g.FX = cutTowardZero(m_firstPos.x());
    g.FY = cutTowardZero(m_firstPos.y());
    // Keeps T above B for either drag direction: y = 80 gives T = 0 and B = 80, while y = -80 with
    // a first point at 0 gives T = -80 and B = 0. H() is 80 both times. An upward drag takes its
    // lower end from the first point, not from the origin.
    if (g.Y >= 0) {
        g.T = 0;
        g.B = g.Y;
    } else {
        g.T = g.Y;
        g.B = g.FY;
    }
    return g;
}

QPen CustomSolidFigureItem::dottedPen() const
{
    // Works on a copy, so colour and width match the visible edges and the item's own pen stays as
    // it is.
    QPen dotted = pen();
    dotted.setStyle(Qt::DotLine);
    return dotted;
}

void CustomSolidFigureItem::paintEllipsoid(QPainter *painter)
{
    const Grid g = grid();
    const QPen dotted = dottedPen();
    // The equator takes the middle half of the height: H = 100 gives q = 25 and an ellipse 50
    // high. Subtracting 2 * q rather than halving H keeps it centred when the division leaves a
    // remainder.
    const int q = g.H() / 4;
    const QRectF equator(0, g.T + q, g.X, g.H() - 2 * q);
    painter->drawEllipse(m_rect);
    painter->setPen(dotted);
    // The solid is seen slightly from above, so the far half of the equator is the hidden one.
    drawUpperHalf(painter, equator);
    painter->setPen(m_pen);
    drawLowerHalf(painter, equator);
}

void CustomSolidFigureItem::paintTprism(QPainter *painter)
{
    const Grid g = grid();
    const QPen dotted = dottedPen();
    const int X = g.X;
    const int T = g.T;
    const int B = g.B;
    // d is the depth of the two triangular ends. With X = 100 and H = 120, d is 20 and m is 50:
    // the top triangle has its front corner 20 below its back edge, and the bottom one repeats it
    // 100 lower.
    const int d = g.H() / 6;
    const int m = X / 2;
    // clang-format off
    fill(painter, QPolygonF({{0, qreal(T)}, {qreal(X), qreal(T)}, {qreal(X), qreal(B - d)}, {qreal(m), qreal(B)},
                             {0, qreal(B - d)}}));
    // clang-format on
    segment(painter, QPointF(0, T), QPointF(X, T));
    segment(painter, QPointF(X, T), QPointF(m, T + d));
    segment(painter, QPointF(m, T + d), QPointF(0, T));
    segment(painter, QPointF(0, T), QPointF(0, B - d));
    segment(painter, QPointF(0, B - d), QPointF(m, B));
    segment(painter, QPointF(m, B), QPointF(X, B - d));
    painter->setPen(dotted);
    // The back edge of the bottom triangle is the only hidden one; the front corner covers it.
    segment(painter, QPointF(X, B - d), QPointF(0, B - d));
    painter->setPen(m_pen);
    segment(painter, QPointF(X, B - d), QPointF(X, T));
    segment(painter, QPointF(m, T + d), QPointF(m, B));
}

void CustomSolidFigureItem::paintOctahedron(QPainter *painter)
{
    const Grid g = grid();
    const QPen dotted = dottedPen();
    const int X = g.X;
    const int H = g.H();
    const int m = X / 2;
    const int v = g.T + H / 2;
    // s shifts the front and back corners of the waist off the centre, scaled by the smaller
    // extent so that a flat solid is not distorted. X = 100 and H = 40 give s = 4, with the back
    // corner at (54, T + 16) and the front one at (46, T + 24).
    const int s = std::abs(H) <= std::abs(X) / 2 ? H / 10 : X / 10;
    const QPointF top(m, g.T);
    const QPointF right(X, v);
    const QPointF bottom(m, g.B);
    const QPointF left(0, v);
    const QPointF back(m + s, v - s);
    const QPointF front(m - s, v + s);
    fill(painter, QPolygonF({top, right, bottom, left}));
    segment(painter, top, left);
    painter->setPen(dotted);
    segment(painter, left, back);
    segment(painter, back, right);
    painter->setPen(m_pen);
    segment(painter, right, front);
    segment(painter, front, left);
    segment(painter, left, bottom);
    segment(painter, bottom, front);
    segment(painter, front, top);
    // All four edges that meet at the back corner are dotted: two along the waist above, and these
    // two to the tips.
    painter->setPen(dotted);
    segment(painter, top, back);
    segment(painter, back, bottom);
    painter->setPen(m_pen);
    segment(painter, bottom, right);
    segment(painter, right, top);
}

void CustomSolidFigureItem::paintTaper(QPainter *painter)
{
    const Grid g = grid();
    const QPen dotted = dottedPen();
    const int X = g.X;
    const int B = g.B;
    const int m = X / 2;
    // Half the height of the base ellipse. For H = 80 it is 10, so the base spans the last 20
    // above B and the slanted sides end at its middle, B - 10.
    const int e = g.H() / 8;
    const QRectF base(0, B - 2 * e, X, 2 * e);
    const QPointF apex(m, g.T);
    QPainterPath silhouette(apex);
    // arcTo first joins the apex to the arc's left end, then follows the near rim to the right
    // end. The path stays open: filling closes it implicitly, but the right side gets its line
    // only from the segment drawn below.
    silhouette.arcTo(base, 180.0, 180.0);
    painter->drawPath(silhouette);
    segment(painter, apex, QPointF(0, B - e));
    segment(painter, apex, QPointF(X, B - e));
    painter->setPen(dotted);
    // The far rim lies behind the cone; only the near one is drawn solid.
    drawUpperHalf(painter, base);
    painter->setPen(m_pen);
    drawLowerHalf(painter, base);
}

void CustomSolidFigureItem::paintDihedron(QPainter *painter)
{
    const Grid g = grid();
    const QPen dotted = dottedPen();
    const int X = g.X;
    const int T = g.T;
    const int B = g.B;
    // Two slanted faces meet in a fold at mid-height v, with k as their sideways shift. For X =
    // 100, k is 25: the fold runs from 0 to 75, while the top and bottom edges run from 25 to 100.
    const int k = (X / 2) / 2;
    const int v = T + g.H() / 2;
    // clang-format off
    fill(painter, QPolygonF({{qreal(k), qreal(T)}, {qreal(X), qreal(T)}, {qreal(X - k), qreal(v)},
                             {qreal(X), qreal(B)}, {qreal(k), qreal(B)}, {0, qreal(v)}}));
    // clang-format on
    segment(painter, QPointF(k, T), QPointF(0, v));
    segment(painter, QPointF(0, v), QPointF(k, B));
    segment(painter, QPointF(k, B), QPointF(X, B));
    segment(painter, QPointF(X, B), QPointF(X - k, v));
    segment(painter, QPointF(X - k, v), QPointF(X, T));
    segment(painter, QPointF(X, T), QPointF(k, T));
    painter->setPen(dotted);
    // The fold lies behind the faces, so it is dotted and left out of the filled outline, whose
    // right side is notched at X - k.
    segment(painter, QPointF(0, v), QPointF(X - k, v));
    painter->setPen(m_pen);
}

void CustomSolidFigureItem::paintCuboid(QPainter *painter)
{
    // The box between the origin and the drag point, whichever way it went;
    // the first point plays no part.
    const Grid g = grid();
    const QPen dotted = dottedPen();
    const int lx = qMin(0, g.X);
    const int rx = qMax(0, g.X);
    const int ty = qMin(0, g.Y);
    const int by = qMax(0, g.Y);
    // The depth offset is a quarter of the shorter side, so the faces cannot invert. A drag to
    // (100, -60) gives d = 15: the front face spans (0, -45) to (85, 0), and the back face is the
    // same shifted 15 right and 15 up.
    const int d = std::abs(g.Y) >= std::abs(g.X) ? std::abs(g.X) / 4 : std::abs(g.Y) / 4;
    const auto P = [](int x, int y) { return QPointF(x, y); };
    fill(painter, QPolygonF({P(lx + d, ty), P(rx, ty), P(rx, by - d), P(rx - d, by), P(lx, by), P(lx, ty + d)}));
    segment(painter, P(lx + d, ty), P(rx, ty));
    segment(painter, P(rx, ty), P(rx, by - d));
    segment(painter, P(rx, by - d), P(rx - d, by));
    segment(painter, P(rx - d, by), P(rx - d, ty + d));
    segment(painter, P(rx - d, ty + d), P(rx, ty));
    segment(painter, P(rx - d, ty + d), P(lx, ty + d));
    segment(painter, P(lx, ty + d), P(lx, by));
    segment(painter, P(lx, by), P(rx - d, by));
    segment(painter, P(lx + d, ty), P(lx, ty + d));
    // Collapsed onto a segment, nothing is hidden.
    if (g.X != 0 && g.Y != 0)
        painter->setPen(dotted);
    // The lower left corner of the back face, where the three hidden edges meet.
    const QPointF hidden = P(lx + d, by - d);
    segment(painter, hidden, P(lx + d, ty));
    segment(painter, hidden, P(rx, by - d));
    segment(painter, hidden, P(lx, by));
    painter->setPen(m_pen);
}

void CustomSolidFigureItem::paintCylinder(QPainter *painter)
{
    const Grid g = grid();
    const QPen dotted = dottedPen();
    const int X = g.X;
    const int Y = g.Y;
    // e keeps the sign of Y, so the caps always lie inside the span. Y = 80 gives caps at 0 to 20
    // and 60 to 80; Y = -80 gives 0 to -20 and -60 to -80.
    const int e = int(Y * 0.25);
    const int h = e / 2;
    const QRectF nearCap(0, 0, X, e);
    const QRectF farCap(0, Y - e, X, e);
    QPainterPath silhouette(QPointF(0, h));
    // The outline goes down the left side, around the far cap's outer half, and back up to the
    // near cap, whose arc ends at the starting point. Both connecting lines come from arcTo
    // itself.
    silhouette.arcTo(farCap, 180.0, 180.0);
    silhouette.arcTo(nearCap, 0.0, 180.0);
    painter->drawPath(silhouette);
    // The cap at the origin is the lower one only when the drag went up, and only the lower cap
    // has a hidden far rim. The far cap below uses the opposite test; at Y = 0 neither is dotted.
    painter->setPen(Y < 0 ? dotted : m_pen);
    drawUpperHalf(painter, nearCap);
    painter->setPen(m_pen);
    drawLowerHalf(painter, nearCap);
    segment(painter, QPointF(0, h), QPointF(0, Y - h));
    segment(painter, QPointF(X, h), QPointF(X, Y - h));
    painter->setPen(Y > 0 ? dotted : m_pen);
    drawUpperHalf(painter, farCap);
    painter->setPen(m_pen);
    drawLowerHalf(painter, farCap);
}

void CustomSolidFigureItem::paintTetrahedron(QPainter *painter)
{
    const Grid g = grid();
    const QPen dotted = dottedPen();
    int left = 0;
    int right = g.X;
    int top = 0;
    int bottom = g.Y;
    // An upward drag spans from the drag point to the first point instead of from the origin.
    // Dragging up to the right makes left larger than right, so w turns negative and the figure is
    // mirrored.
    if (g.Y < 0) {
        left = g.X;
        right = g.FX;
        top = g.Y;
        bottom = g.FY;
    }
    // With X = 100 and Y = 80, w is 50 and h is 40, giving apex (50, 0), q (100, 60), front (25,
    // 80) and p (0, 50).
    const int w = int((right - left) * 0.5);
    const int h = int((bottom - top) * 0.5);
    const QPointF apex(left + w, top);
    const QPointF q(right, bottom - 0.5 * h);
    const QPointF front(left + 0.5 * w, bottom);
    const QPointF p(left, bottom - 0.75 * h);
    fill(painter, QPolygonF({apex, q, front, p}));
    segment(painter, apex, p);
    segment(painter, p, front);
    segment(painter, front, apex);
    segment(painter, front, q);
    segment(painter, q, apex);
    painter->setPen(dotted);
    // The edge from q to p passes behind the front corner, so it is the one hidden edge.
    segment(painter, q, p);
    painter->setPen(m_pen);
}

QDataStream &writeSolidFigureItem(QDataStream &stream, CustomSolidFigureItem *item)
{
    // readSolidFigureItem depends on this exact order and on the casts to qint32 and double. The
    // lock and link, which a copied item keeps, are not written.
    stream << item->id() << qint32(item->m_solidFigureType) << double(item->zValue()) << item->pos() << item->m_lastPos
           << item->m_firstPos << item->m_rect << item->pen() << item->brush() << item->brushFile()
           << double(item->opacity()) << item->transform();
    InkRecord::writeEraseStack(stream, item->m_eraseRegion);
    writeGraphicsEffectField(stream, item->graphicsEffect());
    return stream;
}

QDataStream &readSolidFigureItem(QDataStream &stream, CustomSolidFigureItem *item)
{
    using namespace InkRecord;
    // Every field goes into a local first, so a record that breaks off or fails a check leaves the
    // item untouched.
    QUuid id;
    qint32 type = 0;
    double z = 0;
    QPointF pos;
    QPointF lastPos;
    QPointF firstPos;
    QRectF rect;
    QPen pen;
    QBrush brush;
    QString brushFile;
    double opacity = 1;
    QTransform transform;
    QStack<QRegion> erased;
    QGraphicsEffect *effect = nullptr;
    stream >> id >> type;
    if (!ok(stream) || !readReal(stream, z) || !readPoint(stream, pos) || !readPoint(stream, lastPos)
        || !readPoint(stream, firstPos))
        return stream;
    stream >> rect;
    if (!check(stream, withinDrawingRange(rect)) || !readPen(stream, pen) || !readBrush(stream, brush))
        return stream;
    stream >> brushFile;
    if (!ok(stream) || !readReal(stream, opacity) || !readTransform(stream, transform)
        || !readEraseStack(stream, erased) || !check(readGraphicsEffectField(stream, effect)))
        return stream;

    item->setId(id);
    item->setSolidFigureType(SolidFigureType(type));
    item->setZValue(z);
    item->setPos(pos);
    item->setFirstPos(firstPos);
    item->setLastPos(lastPos);
    // The stored rectangle wins over the one the drag point gives.
    item->setRect(rect);
    item->setPen(pen);
    item->setBrush(brush);
    if (!brushFile.isEmpty()) {
        qCDebug(lcCore) << "solidfigure item brushfile";
        applyBrushFile(item, brushFile);
    }
    item->setOpacity(opacity);
    item->setTransform(transform);
    item->m_eraseRegion = erased;
    // The effect is the last field read, so no later field can fail once it exists.
    // setGraphicsEffect passes its ownership to the item; a null pointer means there is none to
    // set.
    if (effect)
        item->setGraphicsEffect(effect);
    return stream;
}
