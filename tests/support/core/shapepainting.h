#pragma once

#include "recordingpaintengine.h"

#include <QImage>
#include <QList>

class QGraphicsItem;
class QGraphicsScene;

// Helpers for the shape tests: what one item's paint() hands the painter,
// and offscreen pictures for pixel checks.
namespace ShapePainting {

// Calls item->paint() on a recording device with primitives kept as such;
// the item must sit on a page, or it paints nothing.
QList<RecordingPaintEngine::Op> record(QGraphicsItem *item);

// A white 96 dpi ARGB32_Premultiplied picture of the scene rectangle
// source, scaled onto size.
QImage render(QGraphicsScene *scene, const QRectF &source, const QSize &size);

// Writes a picture for a reviewer to look at under the test's working
// folder (artefacts/<name>.png); returns the path, empty on failure.
QString saveArtefact(const QImage &image, const QString &name);

// Whether every channel of two colours is within tolerance.
bool near(QColor a, QColor b, int tolerance);

} // namespace ShapePainting
