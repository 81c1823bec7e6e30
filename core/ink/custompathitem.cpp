#include "ink/custompathitem.h"

#include "platform/corelog.h"
#include "records/graphicseffect.h"
#include "records/itemrecord.h"

#include "items/paintguard.h"

#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "records/inkrecord.h"
#include "records/itemkinds.h"
#include "ink/inkstrokebuilder.h"
#include "items/itemgeometry.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QPainter>
#include <QtMath>

namespace {
// Whether the segment a-b passes through r (Liang-Barsky clipping).
bool segmentMeetsRect(const QPointF &a, const QPointF &b, const QRectF &r)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    double t0 = 0;
    double t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = qMax(t0, t);
        else
            t1 = qMin(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Whether the cubic a-b-c-d (a QPainterPath curve element and its two data
// elements) can pass through r: each half of each half of each half lies
// within the rectangle of its own control points, so a curve none of whose
// eight parts' rectangles meet r misses it. A fixed cost, no allocation.
bool cubicMeetsRect(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d, const QRectF &r,
                    int depth = 3)
{
    const double left = qMin(qMin(a.x(), b.x()), qMin(c.x(), d.x()));
    const double right = qMax(qMax(a.x(), b.x()), qMax(c.x(), d.x()));
    const double top = qMin(qMin(a.y(), b.y()), qMin(c.y(), d.y()));
    const double bottom = qMax(qMax(a.y(), b.y()), qMax(c.y(), d.y()));
    if (right < r.left() || left > r.right() || bottom < r.top() || top > r.bottom())
        return false;
    if (depth == 0)
        return true;
    // De Casteljau at t = 1/2.
    const QPointF ab = (a + b) / 2;
    const QPointF bc = (b + c) / 2;
    const QPointF cd = (c + d) / 2;
    const QPointF abc = (ab + bc) / 2;
    const QPointF bcd = (bc + cd) / 2;
    const QPointF mid = (abc + bcd) / 2;
    return cubicMeetsRect(a, ab, abc, mid, r, depth - 1) || cubicMeetsRect(mid, bcd, cd, d, r, depth - 1);
}

// No scene-position notices: the selection frame asks for them while it
// shows, and a page roams every path it holds.
constexpr QGraphicsItem::GraphicsItemFlags InkFlags = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                                      | QGraphicsItem::ItemSendsGeometryChanges;

// The creation record: pen, style and path.
void createPathItem(QDataStream &stream, CustomPathItem *item)
{
    stream << item->pen() << qint32(item->style()) << item->path();
}

// The replay of that record. An unknown style still reads the path, so the
// record is consumed whole, and builds nothing.
CustomAbstractItem *buildPathItem(QDataStream &stream, PlayerBuildContext &context)
{
    QPen pen;
    qint32 style = 0;
    QPainterPath path;
    if (!RecordReader::readPen(stream, pen))
        return nullptr;
    stream >> style;
    if (!RecordReader::check(stream) || !RecordReader::readPath(stream, path))
        return nullptr;
    if (style != CustomPathItem::PathStylePen && style != CustomPathItem::PathStyleBrush)
        return nullptr;
    auto *item = new CustomPathItem(CustomPathItem::PathStyle(style), context.parent);
    item->setPen(pen);
    item->setPath(path);
    return item;
}

// A record reader starts from a pen path; the record sets the style.
CustomAbstractItem *makePathItem(QGraphicsItem *parent)
{
    return new CustomPathItem(CustomPathItem::PathStylePen, parent);
}

const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomPathItem, readPathItem, writePathItem>(CustomItemTypePath, makePathItem);
    kind.writeCreation = creationWriter<CustomPathItem, createPathItem>();
    kind.buildReplay = buildPathItem;
    kind.facts = ItemFact::Stroke | ItemFact::Gathered | ItemFact::Fillable;
    return kind;
}());
} // namespace

CustomPathItem::CustomPathItem(PathStyle style, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_style(style)
{
    setFlags(InkFlags);
}

CustomPathItem::CustomPathItem(const QPainterPath &path, PathStyle style, QGraphicsItem *parent)
    : CustomPathItem(style, parent)
{
    setPath(path);
}

CustomPathItem::CustomPathItem(const CustomPathItem &other)
    : CustomAbstractItem(nullptr)
{
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_path = other.m_path;
    m_style = other.m_style;
    m_eraseRegion = other.m_eraseRegion;
    setFlags(other.flags());
    setCacheMode(other.cacheMode());
    CustomAbstractItem::setPen(other.pen());
    CustomAbstractItem::setBrush(other.brush());
    InkRecord::copyPlacement(this, other);
}

CustomPathItem::~CustomPathItem()
{
    qCDebug(lcCore) << "Destroy CustomPathItem";
}

QPainterPath CustomPathItem::path() const
{
    return m_path;
}

CustomPathItem::PathStyle CustomPathItem::style() const
{
    return m_style;
}

void CustomPathItem::setPath(const QPainterPath &path)
{
    if (path == m_path)
        return;
    prepareGeometryChange();
    m_path = path;
    *m_boundingRect = QRectF();
    m_inkBounds = QRectF();
    m_pieces.clear();
    m_shapeValid = false;
    update();
}

double CustomPathItem::outlineMargin() const
{
    // Square caps reach out diagonally; miter joins up to the limit.
    double reach = m_pen.capStyle() == Qt::SquareCap ? M_SQRT2 : 1.0;
    if (m_pen.joinStyle() == Qt::MiterJoin || m_pen.joinStyle() == Qt::SvgMiterJoin)
        reach = qMax(reach, m_pen.miterLimit());
    if (m_style == PathStyleBrush) {
        // The nib (InkPaint::drawNib) strokes with a one-unit pen, in
        // copies shifted by up to half of the truncated half width along
        // both axes: a margin from the full width would repaint, and
        // stroke again, several times the area the ink can reach.
        const double shift = 0.5 * (int(m_pen.widthF()) / 2);
        return shift + 0.5 * reach + 1;
    }
    return m_pen.widthF() / 2 * reach + 1;
}

bool CustomPathItem::extendPath(const QPointF *control, const QPointF &end, bool anchored)
{
    const QPointF start = m_path.currentPosition();
    const int elementsBefore = m_path.elementCount();
    QRectF piece = QRectF(start, end).normalized();
    if (control)
        piece = piece.united(QRectF(*control, *control));
    const double m = outlineMargin();
    piece.adjust(-m, -m, m, m);
    if (control)
        m_path.quadTo(*control, end);
    else
        m_path.lineTo(end);
    m_shapeValid = false;
    const QRectF bounds = boundingRect();
    if (m_pieces.isEmpty())
        startPieces();
    // The nib's one-unit strokes lay a line that ends a run (capped) a
    // little unlike the same line going on, along all its length: the
    // piece that ended the chunk is repainted whole with the new one.
    const QRectF repainted = m_style == PathStyleBrush ? piece.united(m_pieces.last().bounds) : piece;
    m_pieces.append({piece, elementsBefore, m_path.elementCount()});
    m_inkBounds = (m_inkBounds.isNull() ? bounds : m_inkBounds).united(piece);
    const bool grows = !bounds.contains(piece);
    if (grows && anchored && scene()) {
        // With room to spare, so that the clip to the bounds never cuts the
        // antialiased edge of ink a later piece's bounds would take in.
        const double g = QuietRoom;
        *m_boundingRect = m_inkBounds.adjusted(-g, -g, g, g);
    } else if (grows) {
        prepareGeometryChange();
        const double g = GrowthStep;
        *m_boundingRect = bounds.united(piece.adjusted(-g, -g, g, g));
    }
    update(repainted);
    return grows;
}

void CustomPathItem::startPieces()
{
    if (!m_pieces.isEmpty())
        return;
    // What the path holds so far is one piece, with its exact bounds.
    m_inkBounds = boundingRect();
    m_pieces.append({m_inkBounds, 1, m_path.elementCount()});
}

QRectF CustomPathItem::boundingRect() const
{
    if (m_boundingRect->width() == 0 && m_boundingRect->height() == 0)
        *m_boundingRect = InkPaint::bounds(m_path, m_pen);
    return *m_boundingRect;
}

QPainterPath CustomPathItem::shape() const
{
    if (isSelected())
        return CustomAbstractItem::shape();
    if (!m_shapeValid || m_shapePen != m_pen) {
        m_shape = shapeFromPath(m_path, m_pen);
        m_shapePen = m_pen;
        m_shapeValid = true;
    }
    return m_shape;
}

void CustomPathItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    // A chunk being written is repainted a little at a time: only the
    // pieces whose ink can reach the exposed area are stroked, so a repaint
    // costs the same however long the chunk is (and one that misses its ink
    // costs nothing).
    QPainterPath part;
    const QPainterPath *drawn = &m_path;
    if (!m_pieces.isEmpty()) {
        const QRectF exposed = InkPaint::exposedArea(painter);
        if (!exposed.isNull() && !exposed.contains(m_inkBounds)) {
            if (!exposed.intersects(m_inkBounds))
                return;
            exposedPieces(exposed, &part);
            if (part.isEmpty())
                return;
            drawn = &part;
        }
    }
    // A chunk grown by pieces holds its ink within its bounds, which grow
    // without repainting what was painted: it is clipped only to leave out
    // what was erased, so that no edge it painted early is cut.
    if (m_pieces.isEmpty() || !m_eraseRegion.isEmpty())
        painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion));
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QBrush brush = fitBrush();
    if (m_style == PathStyleBrush) {
        InkPaint::drawNib(painter, *drawn, m_pen, brush, brush);
        return;
    }
    painter->setBrush(brush);
    painter->setPen(m_pen);
    painter->drawPath(*drawn);
}

bool CustomPathItem::pieceReaches(const Piece &piece, const QRectF &exposed, const QRectF &reach) const
{
    if (!exposed.intersects(piece.bounds))
        return false;
    // A long piece (a jump back across the page) has wide bounds but thin
    // ink: it counts only where the line or curve itself comes near. Its
    // ends then lie outside reach, so the ink of a cap drawn there instead
    // of a join stays outside the repaint.
    const QPainterPath::Element &last = m_path.elementAt(piece.end - 1);
    const int count = piece.end - piece.first;
    if (count == 1 && last.isLineTo())
        return segmentMeetsRect(m_path.elementAt(piece.first - 1), last, reach);
    if (count == 3 && m_path.elementAt(piece.first).isCurveTo())
        return cubicMeetsRect(m_path.elementAt(piece.first - 1), m_path.elementAt(piece.first),
                              m_path.elementAt(piece.first + 1), last, reach);
    return true;
}

void CustomPathItem::exposedPieces(const QRectF &exposed, QPainterPath *part) const
{
    // The brush nib's copies are drawn in runs, one per run of pieces, and
    // the nib's one-unit strokes lay the line that ends a run (capped) a
    // little unlike the same line going on, along all its length: a run
    // drawn for a repaint takes one whole piece more at each end than the
    // pieces that reach the repaint.
    const bool brush = m_style == PathStyleBrush;
    const double m = outlineMargin();
    const QRectF reach = exposed.adjusted(-m, -m, m, m);
    const int n = m_pieces.size();
    int end = -1;
    bool before = false;
    bool here = n > 0 && pieceReaches(m_pieces.at(0), exposed, reach);
    for (int k = 0; k < n; ++k) {
        const bool after = k + 1 < n && pieceReaches(m_pieces.at(k + 1), exposed, reach);
        const bool drawn = here || (brush && (before || after));
        before = here;
        here = after;
        if (!drawn)
            continue;
        const Piece &piece = m_pieces.at(k);
        if (piece.first != end)
            part->moveTo(m_path.elementAt(piece.first - 1));
        for (int i = piece.first; i < piece.end; ++i) {
            const QPainterPath::Element &e = m_path.elementAt(i);
            if (e.isCurveTo() && i + 2 < piece.end) {
                part->cubicTo(e, m_path.elementAt(i + 1), m_path.elementAt(i + 2));
                i += 2;
            } else if (e.isMoveTo()) {
                part->moveTo(e);
            } else {
                part->lineTo(e);
            }
        }
        end = piece.end;
    }
}

int CustomPathItem::type() const
{
    return CustomItemTypePath;
}

QDataStream &writePathItem(QDataStream &stream, CustomPathItem *item)
{
    stream << item->id() << qint32(item->m_style) << item->pen() << item->brush() << item->brushFile()
           << double(item->zValue()) << double(item->opacity()) << item->pos() << item->transform();
    InkRecord::writeEraseStack(stream, item->m_eraseRegion);
    writeGraphicsEffectField(stream, item->graphicsEffect());
    stream << item->m_path;
    return stream;
}

QDataStream &readPathItem(QDataStream &stream, CustomPathItem *item)
{
    using namespace InkRecord;
    using namespace RecordReader;
    QUuid id;
    qint32 style = 0;
    QPen pen;
    QBrush brush;
    QString brushFile;
    double z = 0;
    double opacity = 0;
    QPointF pos;
    QTransform transform;
    QGraphicsEffect *effect = nullptr;
    QPainterPath path;
    if (!readQtValue(stream, id) || !readQtValue(stream, style) || !readPen(stream, pen) || !readBrush(stream, brush)
        || !readQtValue(stream, brushFile))
        return stream;
    if (style != CustomPathItem::PathStylePen && style != CustomPathItem::PathStyleBrush) {
        fail(stream);
        return stream;
    }
    if (!readReal(stream, z) || !readReal(stream, opacity) || !readPoint(stream, pos)
        || !readTransform(stream, transform) || !readEraseStack(stream, item->m_eraseRegion)
        || !RecordReader::check(readGraphicsEffectField(stream, effect)))
        return stream;
    if (!readPath(stream, path)) {
        delete effect;
        return stream;
    }
    item->setId(id);
    item->m_style = CustomPathItem::PathStyle(style);
    item->setPen(pen);
    item->setBrush(brush);
    applyBrushFile(item, brushFile);
    item->setZValue(z);
    item->setOpacity(opacity);
    item->setPath(path);
    item->setPos(pos);
    item->setTransform(transform);
    if (effect)
        item->setGraphicsEffect(effect);
    return stream;
}
