#pragma once

#include <QList>
#include <QPointF>

class CustomInkItem;
class QGraphicsItem;

// Strokes as the writing tools leave them at pen-up, for tests that need
// real ink rather than a stand-in item.
enum class StrokeInk { Pen, Brush, Calligraphy };

// A short wavy word of n points from origin, about 7 units a point wide.
QList<QPointF> wavyWord(const QPointF &origin, int n = 12);

// A finished stroke of one ink through points, under parent.
CustomInkItem *finishedStroke(QGraphicsItem *parent, StrokeInk ink, const QList<QPointF> &points, qreal width);
