#include "canvas/input/erasertool.h"

#include "canvas/page/pageactions.h"
#include "canvas/input/selecttool.h"
#include "ink/trailindex.h"
#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"
#include "items/itemgeometry.h"
#include "state/globalpen.h"

#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>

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

QList<QGraphicsItem *> EraserTool::hitItems(const QList<QPointF> &points, int width) const
{
    // The items whose shape meets the trail stroked at the given width.
    // Testing each item against the whole stroked trail costs the trail's
    // length per item; only the trail's pieces near an item can meet it,
    // so each candidate of the index is tested against those alone.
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
    for (QGraphicsItem *candidate : candidates) {
        const QRectF near = candidate->sceneBoundingRect().adjusted(-reach, -reach, reach, reach);
        QPainterPath pieces;
        int last = -2;
        for (int i : trail.near(near)) {
            if (i != last + 1)
                pieces.moveTo(points.at(i == 0 ? 0 : i - 1));
            pieces.lineTo(points.at(i));
            last = i;
        }
        if (pieces.isEmpty())
            continue;
        const QPainterPath area = shapeFromPath(pieces, pen);
        if (candidate->collidesWithPath(candidate->mapFromScene(area), Qt::IntersectsItemShape))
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
