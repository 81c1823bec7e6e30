#pragma once

#include <QList>
#include <QPointF>
#include <QRegion>

class QGraphicsItem;
class QGraphicsScene;

// The pixel eraser worked out the plain way, to hold its quicker paths to:
// every candidate's trail pieces stroked into an outline and tested with
// collidesWithPath(), and each footprint scan-converted disc by disc and
// piece by piece in trail order. Ordinary widths only (discs and pieces up
// to 512 units).
namespace EraseReference {

// The erasable items (unlocked page items) whose shape meets the trail
// stroked at width, in the scene's order, topmost first.
QList<QGraphicsItem *> hits(QGraphicsScene &scene, const QList<QPointF> &points, int width);

// The region the trail erases from item, in item coordinates.
QRegion footprint(const QGraphicsItem &item, const QList<QPointF> &points, double width);

} // namespace EraseReference
