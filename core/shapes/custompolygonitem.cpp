/*
 * Builds a polygon from pointer input, lets its vertices be dragged, and draws it with optional
 * circles and side and angle marks. The fixed kinds are generated anew from the start point at
 * each drawPolygon(); a free polygon collects child line items until endDraw() turns them into
 * vertices. Outlines from drawing, dragging and records all go through setPolygon(). Its
 * refreshGeometry() works out the outer circle and the extent of the marks, which boundingRect(),
 * shape() and paint() then rely on. Mouse and touch share the same three vertex drag methods.
 */
#include "shapes/custompolygonitem.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/workspace.h"
#include "ink/inkstrokebuilder.h"
#include "items/boundingrectitem.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "items/toolitemprivate.h"
#include "platform/corelog.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "records/recordreader.h"
#include "shapes/polygongenerators.h"
#include "shapes/polygonmarks.h"
#include "shapes/shapeitemsupport.h"
#include "state/useraction.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QtMath>

using namespace RecordReader;

namespace {
// A free polygon fixes or closes an edge only this far from a point.
constexpr double MinimumEdge = 20;
// A press grabs a vertex strictly closer than this.
constexpr double GrabDistance = 15;
// Sides of a square, or opposite sides of a rectangle, agree within this.
constexpr double SideTolerance = 0.1;

// The result is in whatever coordinates both points share: clicks and vertices use item
// coordinates, side tests and length labels use scene coordinates.
double distance(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}

// The page recorder's creation record: pen, kind and vertices.
void writeCreation(QDataStream &stream, CustomPolygonItem *item)
{
    stream << item->pen() << qint32(item->polygonType()) << item->polygon();
}

// Reads in the order of writeCreation() and creates the item only once everything has been read,
// so a failure returns null and leaves nothing behind.
CustomAbstractItem *buildPolygon(QDataStream &stream, PlayerBuildContext &context)
{
    QPen pen;
    qint32 kind = 0;
    QPolygonF vertices;
    if (!readPen(stream, pen))
        return nullptr;
    stream >> kind;
    if (!ok(stream) || !readPolygon(stream, vertices))
        return nullptr;
    auto *item = new CustomPolygonItem(PolygonType(kind), context.parent);
    item->setPen(pen);
    item->setPolygon(vertices);
    return item;
}

// The constructor needs a kind, so a maker function is supplied that starts with a free polygon.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomPolygonItem, readPolygonItem, writePolygonItem>(
        CustomItemTypePolygon,
        [](QGraphicsItem *parent) -> CustomAbstractItem * { return new CustomPolygonItem(PolygonTypeFree, parent); });
    kind.writeCreation = creationWriter<CustomPolygonItem, writeCreation>();
    kind.buildReplay = buildPolygon;
    kind.facts = ItemFact::Fillable;
    return kind;
}());
} // namespace

CustomPolygonItem::CustomPolygonItem(PolygonType type, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_type(type)
{
    setFlags(ShapeItemSupport::ItemFlags);
}

CustomPolygonItem::CustomPolygonItem(const CustomPolygonItem &other)
    : CustomAbstractItem(nullptr)
{
    // The flags, kind and pen are copied before setPolygon(), because its refreshGeometry() uses
    // them to decide on the circle and the marks.
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    m_eraseRegion = other.m_eraseRegion;
    m_showPlanedSignal = other.m_showPlanedSignal;
    m_showIncircle = other.m_showIncircle;
    m_showExcircle = other.m_showExcircle;
    m_type = other.m_type;
    ShapeItemSupport::copyLook(this, other);
    setPolygon(other.m_polygon);
    // The copy reports its circle's bounds before it is first painted.
    refreshGeometry();
}

CustomPolygonItem::~CustomPolygonItem()
{
    qCDebug(lcCore) << "Destroy CustomPolygonItem";
}

QPolygonF CustomPolygonItem::polygon() const
{
    return m_polygon;
}

void CustomPolygonItem::setPolygon(const QPolygonF &polygon)
{
    // An equal outline also skips refreshGeometry(), so callers that change something else it
    // measures have to call it themselves.
    if (polygon == m_polygon)
        return;
    prepareGeometryChange();
    m_polygon = polygon;
    *m_boundingRect = QRectF();
    // Runs after the new outline is stored, since the circle and the marks are measured from it.
    refreshGeometry();
    update();
}

Qt::FillRule CustomPolygonItem::fillRule() const
{
    return m_fillRule;
}

void CustomPolygonItem::setFillRule(Qt::FillRule rule)
{
    if (rule == m_fillRule)
        return;
    m_fillRule = rule;
    update();
}

PolygonType CustomPolygonItem::polygonType() const
{
    return m_type;
}

void CustomPolygonItem::setShowPlanedSignal(bool show)
{
    m_showPlanedSignal = show;
    // The labels reach past the outline, so the bounds follow them.
    refreshGeometry();
    update();
}

bool CustomPolygonItem::isShowPlanedSignal() const
{
    return m_showPlanedSignal;
}

void CustomPolygonItem::setShowIncircle(bool show)
{
    // The inscribed circle stays inside the outline, so unlike the outer one it needs no new
    // bounds.
    m_showIncircle = show;
    update();
}

bool CustomPolygonItem::isShowIncircle() const
{
    return m_showIncircle;
}

void CustomPolygonItem::setShowExcircle(bool show)
{
    m_showExcircle = show;
    // The outer circle reaches past the outline and changes the bounds.
    refreshGeometry();
    update();
}

bool CustomPolygonItem::isShowExcircle() const
{
    return m_showExcircle;
}

QPointF CustomPolygonItem::center() const
{
    return m_center;
}

void CustomPolygonItem::setCenter(const QPointF &center)
{
    // Holds until refreshGeometry() next finds an outer circle to draw and overwrites it; the same
    // goes for the radius.
    m_center = center;
}

double CustomPolygonItem::r() const
{
    return m_r;
}

void CustomPolygonItem::setR(double r)
{
    m_r = r;
}

void CustomPolygonItem::setPen(const QPen &pen)
{
    // The new pen has to be in place first, because its width enters the circle's radius.
    CustomAbstractItem::setPen(pen);
    refreshGeometry();
}

bool CustomPolygonItem::isDrawing() const
{
    // The rubber band exists only while a free polygon is being drawn, so the fixed kinds never
    // report a drawing in progress.
    return m_rubberBand != nullptr;
}

bool CustomPolygonItem::isDragging() const
{
    return m_dragging;
}

QGraphicsLineItem *CustomPolygonItem::newRubberBand(const QPointF &from)
{
    // Starts with no length in item coordinates and grows with drawPolygon(). As a child it is
    // deleted with the polygon if the drawing is never finished.
    auto *line = new QGraphicsLineItem(QLineF(from, from), this);
    line->setFlag(ItemStacksBehindParent);
    line->setPen(m_pen);
    return line;
}

void CustomPolygonItem::setStartPoint(const QPointF &scenePoint)
{
    // The fixed kinds need only this point; the helper items below are for a free polygon.
    m_startPoint = mapFromScene(scenePoint);
    if (m_type != PolygonTypeFree || m_rubberBand)
        return;
    m_rubberBand = newRubberBand(m_startPoint);
    // The ring is 20 across, while endDraw() accepts a closing click less than 20 from its centre,
    // so clicks somewhat outside the ring close the polygon too.
    m_startMarker = new QGraphicsEllipseItem(
        QRectF(m_startPoint.x() - MinimumEdge / 2, m_startPoint.y() - MinimumEdge / 2, MinimumEdge, MinimumEdge), this);
    m_startMarker->setFlag(ItemStacksBehindParent);
    m_startMarker->setPen(m_pen);
    m_startMarker->setBrush(Qt::NoBrush);
}

void CustomPolygonItem::drawPolygon(const QPointF &scenePoint)
{
    const QPointF p = mapFromScene(scenePoint);
    if (m_type == PolygonTypeFree) {
        // Only the loose end follows the pointer; edges already fixed stay as they are.
        if (m_rubberBand)
            m_rubberBand->setLine(QLineF(m_rubberBand->line().p1(), p));
        return;
    }
    // The kind can come from a number in a record, so values outside the known range draw nothing.
    if (m_type < PolygonTypeFree || m_type > PolygonTypeHexagon)
        return;
    setPolygon(PolygonGenerators::makePolygon(m_type, m_startPoint, p));
}

QPolygonF CustomPolygonItem::takeDrawing(bool withRubberBand)
{
    // The outline is the start point followed by the far end of each fixed edge. With edges A-B
    // and B-C and a band ending at D it is A, B, C, D, or A, B, C without the band.
    QPolygonF vertices;
    vertices << m_startPoint;
    for (QGraphicsLineItem *edge : qAsConst(m_edges))
        vertices << edge->line().p2();
    if (withRubberBand && m_rubberBand)
        vertices << m_rubberBand->line().p2();
    // All points have been read by now. Deleting a graphics item also removes it from its parent
    // and its scene.
    qDeleteAll(m_edges);
    m_edges.clear();
    delete m_rubberBand;
    delete m_startMarker;
    // A later drawPolygon must never reach the deleted children.
    m_rubberBand = nullptr;
    m_startMarker = nullptr;
    return vertices;
}

void CustomPolygonItem::reportCreation()
{
    // Without a page or a recorder nothing is reported and the flag stays unset.
    if (WorkSpace *page = workSpace()) {
        if (PageRecorder *recorder = page->recorder()) {
            recorder->createItem(this);
            m_reportedCreation = true;
        }
    }
}

bool CustomPolygonItem::reportedCreation() const
{
    return m_reportedCreation;
}

bool CustomPolygonItem::endDraw(const QPointF &scenePoint)
{
    // A fixed kind already has its outline from drawPolygon(), so this call completes it; true
    // means the drawing is finished.
    if (m_type != PolygonTypeFree) {
        reportCreation();
        return true;
    }
    // Only a drawing in progress takes clicks.
    if (!m_rubberBand)
        return false;
    const QPointF p = mapFromScene(scenePoint);
    // Closing needs one fixed edge besides the marker and the rubber band;
    // the closing click adds no vertex.
    if (!m_edges.isEmpty() && distance(m_startPoint, p) < MinimumEdge) {
        // Clicking near A after fixing A-B and B-C gives the triangle A, B, C.
        setPolygon(takeDrawing(false));
        reportCreation();
        return true;
    }
    // A band shorter than 20 is not fixed; it stays loose and the drawing goes on.
    if (m_rubberBand->line().length() < MinimumEdge)
        return false;
    // The edge keeps the end that drawPolygon() last gave it, and that end becomes the vertex. The
    // next band starts at the click, so the two meet only if the last move reached the same point.
    m_edges << m_rubberBand;
    m_rubberBand = newRubberBand(p);
    return false;
}

void CustomPolygonItem::endDraw()
{
    // Makes the call harmless for fixed kinds, finished polygons and drawings not begun, so
    // itemChange() can make it whenever the item is hidden.
    if (m_type != PolygonTypeFree || !m_polygon.isEmpty() || !m_rubberBand)
        return;
    // With no closing click, the band's loose end becomes the last vertex.
    setPolygon(takeDrawing(true));
    reportCreation();
}

bool CustomPolygonItem::sidesQualify(bool opposite) const
{
    if (m_polygon.size() != 4)
        return false;
    // Measured on the page, where the item's transform counts: a 40 by 40 square stretched to
    // double width measures 80 by 40 and is no longer a square.
    QPolygonF s = mapToScene(m_polygon);
    const double l01 = distance(s.at(0), s.at(1));
    const double l12 = distance(s.at(1), s.at(2));
    const double l23 = distance(s.at(2), s.at(3));
    const double l30 = distance(s.at(3), s.at(0));
    // Equal sides alone make a parallelogram or a rhombus; the circle's
    // centre and radius hold only for a rectangle or a square, whose
    // diagonals are equal too.
    const bool diagonals = qAbs(distance(s.at(0), s.at(2)) - distance(s.at(1), s.at(3))) < SideTolerance;
    // A 30 by 40 rectangle passes here, with both diagonals 50, but fails the square test below
    // because 30 and 40 differ.
    if (opposite)
        return qAbs(l01 - l23) < SideTolerance && qAbs(l12 - l30) < SideTolerance && diagonals;
    return qAbs(l01 - l12) < SideTolerance && qAbs(l01 - l23) < SideTolerance && qAbs(l01 - l30) < SideTolerance
           && diagonals;
}

bool CustomPolygonItem::circleOffered(bool circumscribed) const
{
    // Three vertices are enough whatever the kind. Otherwise only the rectangle kind qualifies:
    // any rectangle for the outer circle, but only a square for the inscribed one.
    if (m_polygon.size() == 3)
        return PolygonMarks::isTriangle(m_polygon.at(0), m_polygon.at(1), m_polygon.at(2));
    return m_type == PolygonTypeRectangle && sidesQualify(circumscribed);
}

// More than a query: when the outline no longer allows the circle, the show flag is switched off
// as well.
bool CustomPolygonItem::isInCircleEnable()
{
    // Other kinds of more than three vertices keep their flag.
    if (m_polygon.size() != 3 && m_type != PolygonTypeRectangle)
        return false;
    const bool enabled = circleOffered(false);
    if (!enabled)
        m_showIncircle = false;
    return enabled;
}

bool CustomPolygonItem::isExCircleEnable()
{
    if (m_polygon.size() != 3 && m_type != PolygonTypeRectangle)
        return false;
    const bool enabled = circleOffered(true);
    // The bounds are worked out again only if the flag really changes, since the outer circle is
    // part of them.
    if (!enabled && m_showExcircle) {
        m_showExcircle = false;
        refreshGeometry();
    }
    return enabled;
}

bool CustomPolygonItem::isExcircleDrawn() const
{
    // Differs from isShowExcircle(), which tells what was asked for: this one also requires that
    // the last refreshGeometry() found a circle for the outline.
    return m_excircleDrawn;
}

// Works out the new circle and marks in local variables, compares them with the stored ones, and
// only then stores them. That order lets the geometry change be announced while boundingRect()
// still returns the old area, and skips it when nothing moved.
void CustomPolygonItem::refreshGeometry()
{
    bool drawn = false;
    PolygonMarks::Circle circle;
    if (m_showExcircle) {
        // The circle's values count only when both calls succeed; otherwise the stored centre and
        // radius are left as they were.
        drawn = circleOffered(true)
                && PolygonMarks::circumcircle(m_polygon, m_type == PolygonTypeRectangle, m_pen.widthF(), &circle);
    }
    QRectF marks;
    // Takes the outline twice, in item and in scene coordinates, just as drawMarks() places marks
    // by the one and measures by the other.
    if (m_showPlanedSignal)
        marks = PolygonMarks::marksBounds(m_polygon, mapToScene(m_polygon), QGuiApplication::font());
    if (drawn != m_excircleDrawn || (drawn && (circle.centre != m_center || circle.radius != m_r))
        || marks != m_marksRect)
        prepareGeometryChange();
    m_excircleDrawn = drawn;
    if (drawn) {
        m_center = circle.centre;
        m_r = circle.radius;
    }
    m_marksRect = marks;
    // Comes last, so the handles are laid out around the new geometry.
    layoutHandles();
}

void CustomPolygonItem::layoutHandles()
{
    ToolItemPrivate *handles = toolItemPrivate();
    // The handles or their frame may not exist, and a hidden frame is not laid out.
    if (handles && handles->frame() && handles->frame()->isVisible())
        handles->layoutToolItems();
}

void CustomPolygonItem::drawExcircle(QPainter *painter)
{
    // Computed afresh from the outline, so values given to setCenter() or setR() do not move the
    // drawn circle.
    PolygonMarks::Circle circle;
    if (!PolygonMarks::circumcircle(m_polygon, m_type == PolygonTypeRectangle, m_pen.widthF(), &circle))
        return;
    painter->drawEllipse(QRectF(circle.centre.x() - circle.radius, circle.centre.y() - circle.radius, 2 * circle.radius,
                                2 * circle.radius));
}

void CustomPolygonItem::drawInCircer(QPainter *painter)
{
    PolygonMarks::Circle circle;
    if (!PolygonMarks::incircle(m_polygon, m_type == PolygonTypeRectangle, m_pen.widthF(), &circle))
        return;
    painter->drawEllipse(circle.centre, circle.radius, circle.radius);
}

double CustomPolygonItem::calcDegree(const QPointF &vertex, const QPointF &a, const QPointF &b) const
{
    return PolygonMarks::calcDegree(vertex, a, b);
}

QRectF CustomPolygonItem::boundingRect() const
{
    // With an outer circle the box is the circle's square plus the pen width on each side: centre
    // (0, 0), radius 50 and width 2 give -52 to 52 both ways. The circle passes through the
    // vertices, so the outline needs no box of its own. Otherwise a pen of width 0 uses the plain
    // outline box and a wider pen the stroked one.
    const double w = m_pen.widthF();
    if (m_excircleDrawn)
        *m_boundingRect = QRectF(m_center.x() - m_r - w, m_center.y() - m_r - w, 2 * m_r + 2 * w, 2 * m_r + 2 * w);
    else if (w == 0)
        *m_boundingRect = m_polygon.boundingRect();
    else
        *m_boundingRect = shape().controlPointRect();
    // Marks outside the outline (the squares and labels of a polygon drawn
    // counter-clockwise, the label of a reflex angle) are part of the
    // picture: the paint's clip and the item's cache both keep to these
    // bounds.
    if (!m_marksRect.isNull())
        *m_boundingRect |= m_marksRect;
    return *m_boundingRect;
}

// Must not call boundingRect(), which calls this method for its own result; the two would recurse
// without end.
QPainterPath CustomPolygonItem::shape() const
{
    QPainterPath path;
    if (m_excircleDrawn) {
        path.addEllipse(QRectF(m_center.x() - m_r, m_center.y() - m_r, 2 * m_r, 2 * m_r));
        return shapeFromPath(path, m_pen);
    }
    path.addPolygon(m_polygon);
    const QPainterPath outline = shapeFromPath(path, m_pen);
    // Once selected, the polygon can be hit anywhere in the outline's box, not just on its own
    // shape.
    if (!isSelected())
        return outline;
    QPainterPath box;
    box.addRect(outline.controlPointRect());
    return box;
}

void CustomPolygonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(m_pen);
    painter->setBrush(fitBrush());
    // Under the polygon.
    if (m_excircleDrawn)
        drawExcircle(painter);
    painter->drawPolygon(m_polygon.constData(), m_polygon.size(), m_fillRule);
    // The inscribed circle goes under the marks: filled with the brush it
    // would cover the labels inside the polygon.
    if (m_showIncircle && circleOffered(false))
        drawInCircer(painter);
    // Drawn last, so neither fill nor circles cover the marks.
    drawMarks(painter);
}

void CustomPolygonItem::drawMarks(QPainter *painter)
{
    const int n = m_polygon.size();
    PolygonMarks::AngleLabels labels(n);
    const QPolygonF scene = mapToScene(m_polygon);
    if (m_showPlanedSignal) {
        for (int i = 0; i < n; ++i) {
            // Neighbours wrap round: with four vertices, vertex 0 has next 1 and previous 3.
            // Adding n before subtracting 1 keeps the remainder from going negative.
            const int next = (i + 1) % n;
            const int previous = (i + n - 1) % n;
            // The number is the length on the page, while the label is placed by item coordinates,
            // so a scaled polygon shows its visible size.
            PolygonMarks::drawSideLengths(painter, distance(scene.at(i), scene.at(next)), m_polygon.at(i),
                                          m_polygon.at(next));
            labels.drawVertex(painter, i, m_polygon.at(next), m_polygon.at(i), m_polygon.at(previous), scene.at(next),
                              scene.at(i), scene.at(previous));
        }
    }
    // The first label uses vertex 1, so at least two vertices are needed.
    if (m_showPlanedSignal && n >= 2) {
        labels.drawFirstLabel(painter, m_polygon.at(1), m_polygon.at(0), m_polygon.at(n - 1), scene.at(1), scene.at(0),
                              scene.at(n - 1));
    }
}

int CustomPolygonItem::type() const
{
    return CustomItemTypePolygon;
}

QVariant CustomPolygonItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Hiding the item in the middle of a free drawing completes it with the points so far, before
    // the base class handles the change.
    if (change == ItemVisibleChange && !value.toBool())
        endDraw();
    const QVariant result = CustomAbstractItem::itemChange(change, value);
    // The circle tests measure on the page.
    if (change == ItemTransformHasChanged)
        refreshGeometry();
    return result;
}

int CustomPolygonItem::vertexAt(const QPointF &itemPoint) const
{
    // The first vertex in reach wins, even if a later one is nearer. The reach is in item
    // coordinates, so at scale 2 it covers 30 on the page.
    for (int i = 0; i < m_polygon.size(); ++i) {
        if (distance(m_polygon.at(i), itemPoint) < GrabDistance)
            return i;
    }
    return -1;
}

void CustomPolygonItem::beginVertexDrag(int index)
{
    m_draggedVertex = index;
    m_dragging = true;
    // Saved before the movable flag is cleared, so that endVertexDrag() can put back whatever was
    // set.
    m_dragSavedFlags = flags();
    // The base's move handling must leave the item in place.
    setFlag(ItemIsMovable, false);
}

void CustomPolygonItem::moveVertex(const QPointF &itemPoint)
{
    // The outline can be replaced during a drag, so the index is checked again at each step.
    // Infinite and NaN positions are refused because they would spoil the bounds.
    if (m_draggedVertex < 0 || m_draggedVertex >= m_polygon.size() || !qIsFinite(itemPoint.x())
        || !qIsFinite(itemPoint.y()))
        return;
    // A copy is changed because setPolygon() compares against the stored outline; edited in place,
    // it would look unchanged and nothing would be refreshed.
    QPolygonF moved = m_polygon;
    moved[m_draggedVertex] = itemPoint;
    setPolygon(moved);
    layoutHandles();
}

void CustomPolygonItem::endVertexDrag()
{
    setFlags(m_dragSavedFlags);
    m_dragging = false;
}

void CustomPolygonItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class sees the press first. A vertex is then grabbed only with the left button, on
    // an unlocked polygon and with the select action current.
    CustomAbstractItem::mousePressEvent(event);
    if (locked() || event->button() != Qt::LeftButton || UserAction::currentAction() != ActionSelect)
        return;
    const int index = vertexAt(mapFromScene(event->scenePos()));
    if (index >= 0)
        beginVertexDrag(index);
}

void CustomPolygonItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (locked())
        return;
    // While a vertex is dragged, moves do not reach the base class.
    if (!m_dragging) {
        CustomAbstractItem::mouseMoveEvent(event);
        return;
    }
    moveVertex(mapFromScene(event->scenePos()));
    if (scene())
        scene()->update();
}

void CustomPolygonItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (locked())
        return;
    // The saved flags are back before the base class handles the release.
    if (m_dragging)
        endVertexDrag();
    CustomAbstractItem::mouseReleaseEvent(event);
}

void CustomPolygonItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.isEmpty())
        return;
    // Vertices are dragged with one finger only; more go to the base class.
    if (points.size() > 1) {
        CustomAbstractItem::touchEvent(points);
        return;
    }
    const QTouchEvent::TouchPoint &point = points.first();
    switch (point.state()) {
    case Qt::TouchPointPressed:
        // A locked polygon keeps its vertices: the base ignores the touch.
        if (!locked() && UserAction::currentAction() == ActionSelect) {
            const int index = vertexAt(mapFromScene(point.scenePos()));
            if (index >= 0) {
                beginVertexDrag(index);
                return;
            }
        }
        // Any other press reaches the base, which stops a glide and notes
        // where the move starts.
        break;
    case Qt::TouchPointMoved:
        // Handled here in full: passing the touch on as well could move the whole item.
        if (m_dragging) {
            moveVertex(mapFromScene(point.scenePos()));
            return;
        }
        break;
    case Qt::TouchPointReleased:
        if (m_dragging) {
            endVertexDrag();
            return;
        }
        break;
    // A finger that is down but not moving needs no handling.
    default:
        return;
    }
    CustomAbstractItem::touchEvent(points);
}

QDataStream &writePolygonItem(QDataStream &stream, CustomPolygonItem *item)
{
    // readPolygonItem() takes the fields in this same order, including the three flags: marks,
    // inscribed circle, outer circle.
    stream << item->id() << item->pen() << item->brush() << item->brushFile() << double(item->zValue())
           << double(item->opacity()) << item->pos() << item->transform() << item->m_polygon << item->m_center
           << double(item->m_r) << item->m_showPlanedSignal << item->m_showIncircle << item->m_showExcircle;
    InkRecord::writeEraseStack(stream, item->m_eraseRegion);
    writeGraphicsEffectField(stream, item->graphicsEffect());
    return stream;
}

QDataStream &readPolygonItem(QDataStream &stream, CustomPolygonItem *item)
{
    using namespace InkRecord;
    StrokeFields f;
    QPolygonF vertices;
    QPointF centre;
    double radius = 0;
    bool showPlanedSignal = false;
    bool showIncircle = false;
    bool showExcircle = false;
    if (!readStrokeHead(stream, f, StrokeFields::BrushFile) || !readPolygon(stream, vertices)
        || !readPoint(stream, centre) || !readReal(stream, radius))
        return stream;
    // These reads do not report failure themselves, so the stream is checked once after all three
    // and before the tail.
    stream >> showPlanedSignal >> showIncircle >> showExcircle;
    if (!ok(stream) || !readStrokeTail(stream, f))
        return stream;

    item->setId(f.id);
    item->setPen(f.pen);
    item->setBrush(f.brush);
    if (!f.brushFile.isEmpty())
        applyBrushFile(item, f.brushFile);
    item->setZValue(f.z);
    item->setOpacity(f.opacity);
    // Follows the pen, whose width the circle's radius depends on.
    item->setPolygon(vertices);
    // The stored centre and radius are only a starting point: if the outer circle is shown and
    // fits, setShowExcircle() below replaces them with computed values.
    item->m_center = centre;
    item->m_r = radius;
    item->setShowPlanedSignal(showPlanedSignal);
    item->setShowExcircle(showExcircle);
    item->setShowIncircle(showIncircle);
    item->setPos(f.pos);
    item->m_eraseRegion = f.erased;
    item->setTransform(f.transform);
    // Reached only after every read succeeded; from here the item owns the effect.
    if (QGraphicsEffect *effect = f.takeEffect())
        item->setGraphicsEffect(effect);
    return stream;
}
