#include "canvas/input/erasertool.h"

#include "canvas/page/pageactions.h"
#include "canvas/input/selecttool.h"
#include "canvas/page/workspace.h"
#include "ink/custominkitem.h"
#include "ink/trailindex.h"
#include "items/customabstractitem.h"
#include "items/itemgeometry.h"
#include "state/globalpen.h"

#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>

#include <cmath>

EraserTool::EraserTool(WorkSpace *page, SelectTool &select)
    : m_page(page)
    , m_select(select)
{
}

void EraserTool::deleteSegments()
{
    qDeleteAll(m_segments);
    m_segments.clear();
}

void EraserTool::begin(const QPointF &scenePos)
{
    deleteSegments();
    m_points.clear();
    m_points.append(scenePos);
}

void EraserTool::extend(const QPointF &from, const QPointF &to)
{
    if (!qIsFinite(to.x()) || !qIsFinite(to.y()))
        return;
    QPainterPath path(from);
    path.lineTo(to);
    auto *segment = new QGraphicsPathItem(path);
    QPen pen(Qt::white, int(GlobalPen::eraserWidth()));
    pen.setCapStyle(Qt::RoundCap);
    segment->setPen(pen);
    segment->setZValue(4.0);
    m_page->addItem(segment);
    m_segments.append(segment);
    m_points.append(to);
}

namespace {

// The uniform scale of a transform that keeps angles (turns, flips, one
// scale for both axes), or 0 for one that does not.
double similarScale(const QTransform &t)
{
    if (t.type() > QTransform::TxShear)
        return 0;
    const double a = t.m11() * t.m11() + t.m12() * t.m12();
    const double b = t.m21() * t.m21() + t.m22() * t.m22();
    const double skew = t.m11() * t.m21() + t.m12() * t.m22();
    const double tolerance = 1e-9 * std::max(a, b);
    if (!(a > 0) || !qIsFinite(a) || qAbs(a - b) > tolerance || qAbs(skew) > tolerance)
        return 0;
    return std::sqrt(a);
}

} // namespace

QList<QGraphicsItem *> EraserTool::hitItems(const QList<QPointF> &points, int width) const
{
    // The items whose shape meets the trail stroked at the given width.
    // Testing each item against the whole stroked trail costs the trail's
    // length per item; only the trail's pieces near an item can meet it,
    // so each candidate of the index is tested against those alone. A
    // stroke is told from the pieces' geometry; the pieces' outline is
    // built only where that cannot tell (near the edge of an answer) and
    // for the other kinds of item.
    const double reach = width / 2.0 + 1;
    // Point-sized rectangles are null and a union would drop them.
    double left = points.first().x();
    double right = left;
    double top = points.first().y();
    double bottom = top;
    for (const QPointF &p : points) {
        left = qMin(left, p.x());
        right = qMax(right, p.x());
        top = qMin(top, p.y());
        bottom = qMax(bottom, p.y());
    }
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    const QPen pen(Qt::black, width);
    QList<QGraphicsItem *> hits;
    const QList<QGraphicsItem *> candidates = m_page->items(bounds.adjusted(-reach, -reach, reach, reach),
                                                            Qt::IntersectsItemBoundingRect);
    TrailIndex trail(points);
    // The pieces near one candidate in its own coordinates, reused.
    QPolygonF mapped;
    QVector<int> starts;
    for (QGraphicsItem *candidate : candidates) {
        // The preview segments and other helpers are no items a stroke
        // erases, nor are locked ones: they need no test.
        const auto *item = dynamic_cast<CustomAbstractItem *>(candidate);
        if (!item || item->locked())
            continue;
        const QRectF near = candidate->sceneBoundingRect().adjusted(-reach, -reach, reach, reach);
        const std::vector<int> &pieces = trail.near(near);
        if (pieces.empty())
            continue;
        // The pieces point by point, each piece drawn from its first point.
        const auto walk = [&](auto visit) {
            int last = -2;
            for (int i : pieces) {
                if (i != last + 1)
                    visit(points.at(i == 0 ? 0 : i - 1), true);
                visit(points.at(i), false);
                last = i;
            }
        };
        InkHitTest::Verdict verdict = InkHitTest::Unsure;
        const auto *ink = dynamic_cast<const CustomInkItem *>(item);
        const QTransform toScene = candidate->sceneTransform();
        const double scale = ink ? similarScale(toScene) : 0;
        if (scale > 0) {
            // Mapped as mapFromScene() maps the outline, to the same values.
            const bool shiftOnly = toScene.type() <= QTransform::TxTranslate;
            const QTransform toItem = shiftOnly ? QTransform() : toScene.inverted();
            const auto map = [&](const QPointF &p) {
                return shiftOnly ? QPointF(p.x() - toScene.dx(), p.y() - toScene.dy()) : toItem.map(p);
            };
            mapped.clear();
            starts.clear();
            walk([&](const QPointF &p, bool first) {
                if (first)
                    starts.append(mapped.size());
                mapped.append(map(p));
            });
            verdict = ink->meetsTrail(mapped, starts, width / 2.0 / scale);
        }
        if (verdict == InkHitTest::Unsure) {
            QPainterPath path;
            walk([&path](const QPointF &p, bool first) { first ? path.moveTo(p) : path.lineTo(p); });
            const QPainterPath area = shapeFromPath(path, pen);
            verdict = candidate->collidesWithPath(candidate->mapFromScene(area), Qt::IntersectsItemShape)
                          ? InkHitTest::Hit
                          : InkHitTest::Miss;
        }
        if (verdict == InkHitTest::Hit)
            hits.append(candidate);
    }
    return hits;
}

void EraserTool::finish()
{
    QList<QPointF> &points = m_points;
    if (points.size() >= 2) {
        const double width = GlobalPen::eraserWidth();
        const int wholeWidth = int(width);
        QList<CustomAbstractItem *> erased;
        QList<QStack<QRegion>> before;
        for (QGraphicsItem *hit : hitItems(points, wholeWidth)) {
            auto *item = dynamic_cast<CustomAbstractItem *>(hit);
            if (!item || item->locked())
                continue;
            // Undo puts back exactly what the item had erased before.
            before.append(item->eraseRegion());
            item->erase(points, width);
            erased.append(item);
        }
        m_page->actions().erased(erased, points, wholeWidth, before);
        points.clear();
    }
    deleteSegments();
}

void EraserTool::press(const ToolEvent &e)
{
    if (e.action == ActionObjectEraser)
        eraseObject(e.mouse);
    else
        begin(e.mouse->scenePos());
}

void EraserTool::move(const ToolEvent &e)
{
    if (e.action == ActionObjectEraser)
        eraseObject(e.mouse);
    else
        extend(e.mouse->lastScenePos(), e.mouse->scenePos());
}

void EraserTool::release(const ToolEvent &e)
{
    if (e.action == ActionObjectEraser) {
        eraseObject(e.mouse);
        return;
    }
    // Letting go returns to the tool the eraser interrupted.
    if (e.action == ActionTemporaryEraser)
        UserAction::setAction(UserAction::lastAction());
    finish();
}

void EraserTool::erasePixel(QTouchEvent *e)
{
    const QEvent::Type type = e->type();
    if ((type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd)
        || e->touchPoints().isEmpty())
        return;
    const QTouchEvent::TouchPoint &point = e->touchPoints().first();
    if (point.id() != 0)
        return;
    switch (point.state()) {
    case Qt::TouchPointPressed:
        begin(point.scenePos());
        break;
    case Qt::TouchPointMoved: {
        const QPointF step = point.scenePos() - point.lastScenePos();
        if (qAbs(step.x()) > 1e-12 || qAbs(step.y()) > 1e-12)
            extend(point.lastScenePos(), point.scenePos());
        break;
    }
    case Qt::TouchPointReleased:
        finish();
        break;
    default:
        break;
    }
}

void EraserTool::eraseObject(QGraphicsSceneMouseEvent *e)
{
    m_select.drawSelectArea(e);
    if (e->type() != QEvent::GraphicsSceneMouseRelease)
        return;
    const QList<CustomAbstractItem *> items = m_page->selectedUnlockedItems();
    if (items.isEmpty())
        return;
    m_page->actions().remove(items);
}
