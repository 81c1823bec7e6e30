/*
 * Makes ink items without pointer input: the pen is set, the points are added in order, and one
 * redraw() follows. With a null parent the caller owns the item.
 */
#include "finishedstroke.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/customwritingitem.h"

#include <QPen>
#include <QtMath>

QList<QPointF> wavyWord(const QPointF &origin, int n)
{
    QList<QPointF> points;
    // Point 3, for example, lies 21 units right of origin and 12 * sin(2.4), about 8.1, below it.
    for (int i = 0; i < n; ++i)
        points << origin + QPointF(i * 7.0, 12 * qSin(i * 0.8));
    return points;
}

CustomInkItem *finishedStroke(QGraphicsItem *parent, StrokeInk ink, const QList<QPointF> &points, qreal width)
{
    switch (ink) {
    case StrokeInk::Pen: {
        auto *w = new CustomWritingItem(parent);
        w->setPen(QPen(Qt::darkBlue, width));
        for (const QPointF &p : points)
            w->addPoint(p);
        w->redraw();
        return w;
    }
    case StrokeInk::Brush: {
        auto *b = new CustomBrushLineItem(parent);
        b->setPen(QPen(Qt::darkRed, width));
        for (const QPointF &p : points)
            b->addPoint(p);
        b->redraw();
        return b;
    }
    case StrokeInk::Calligraphy:
        break;
    }
    auto *c = new CustomChineseBrushLineItem(parent);
    c->setPen(QPen(Qt::black, width));
    qint64 time = 1000;
    // Calligraphy points also carry a time, raised before each call: 1040, 1080, 1120 and so on,
    // an even pace.
    for (const QPointF &p : points)
        c->addPoint(p, time += 40);
    c->redraw();
    return c;
}
