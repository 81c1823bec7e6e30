/*
 * Works out by plain geometry which items an eraser trail touches and what it removes from one.
 * hits() narrows the scene by bounding boxes, then tests each item's shape against the trail
 * pieces near it. footprint() maps the trail into the item's coordinates and unites discs at the
 * points with quads between them.
 */
#include "erasereference.h"

#include "ink/trailindex.h"
#include "items/customabstractitem.h"
#include "items/itemgeometry.h"

#include <QGraphicsScene>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

namespace EraseReference {

QList<QGraphicsItem *> hits(QGraphicsScene &scene, const QList<QPointF> &points, int width)
{
    // Half the width plus one unit of slack: width 20 gives 11.
    const double reach = width / 2.0 + 1;
    QPolygonF trailPoints;
    for (const QPointF &p : points)
        trailPoints << p;
    // Not united point by point: a point-sized rectangle is null.
    const QRectF bounds = trailPoints.boundingRect();
    const QPen pen(Qt::black, width);
    TrailIndex trail(points);
    QList<QGraphicsItem *> result;
    const QList<QGraphicsItem *> candidates = scene.items(bounds.adjusted(-reach, -reach, reach, reach),
                                                          Qt::IntersectsItemBoundingRect);
    for (QGraphicsItem *candidate : candidates) {
        const auto *item = dynamic_cast<CustomAbstractItem *>(candidate);
        if (!item || item->locked())
            continue;
        QPainterPath pieces;
        int last = -2;
        for (int i : trail.near(candidate->sceneBoundingRect().adjusted(-reach, -reach, reach, reach))) {
            // Index i stands for the piece from point i - 1 to i, and a gap starts a new subpath:
            // 3, 4, 7 gives 2-3-4 and 6-7. With last starting at -2, index 0 also gets its moveTo.
            if (i != last + 1)
                pieces.moveTo(points.at(i == 0 ? 0 : i - 1));
            pieces.lineTo(points.at(i));
            last = i;
        }
        if (pieces.isEmpty())
            continue;
        const QPainterPath area = shapeFromPath(pieces, pen);
        if (candidate->collidesWithPath(candidate->mapFromScene(area), Qt::IntersectsItemShape))
            result.append(candidate);
    }
    return result;
}

QRegion footprint(const QGraphicsItem &item, const QList<QPointF> &points, double width)
{
    QPolygonF mapped;
    for (const QPointF &p : points)
        mapped << item.mapFromScene(p);
    // The width as the item sees it: in an item scaled by 2, width 20 becomes 10.
    const double w = QLineF(item.mapFromScene(QPointF(0, 0)), item.mapFromScene(QPointF(0, width))).length();
    const QRectF clip = item.boundingRect().adjusted(-2, -2, 2, 2);
    QRegion region;
    auto disc = [&](const QPointF &p) {
        const QRectF box(p.x() - w / 2, p.y() - w / 2, w, w);
        if (!box.intersects(clip))
            return QRegion();
        return QRegion(int(box.x()), int(box.y()), int(w), int(w), QRegion::Ellipse);
    };
    for (int i = 0; i + 1 < mapped.size(); ++i) {
        const QPointF a = mapped.at(i);
        const QPointF b = mapped.at(i + 1);
        const QPointF n = segmentNormal(a, b) * w;
        region += disc(a);
        const QPolygonF quad({a - n / 2, a + n / 2, b + n / 2, b - n / 2});
        if (quad.boundingRect().intersects(clip))
            region += QRegion(quad.toPolygon(), Qt::WindingFill);
    }
    // The loop puts a disc only at each segment's start, so the end point is added here. A single
    // point gives just this disc; points must not be empty, as last() needs an element.
    region += disc(mapped.last());
    return region;
}

} // namespace EraseReference
