/*
 * Computes geometry for page items: stroked outlines, united rectangles, normals, turn and scale
 * steps, a snap angle and reduced pictures. No function keeps state between calls. unitedRects
 * drops empty rectangles, then gives small areas to a byte mask and large ones to a row sweep;
 * both pass their rows through appendRow, whose output goes straight into a QRegion. Unusable
 * input gets a neutral result instead of an error.
 */
#include "items/itemgeometry.h"

#include <QGraphicsItem>
#include <QLineF>
#include <QPainterPathStroker>
#include <QVarLengthArray>
#include <QtMath>

#include <algorithm>
#include <cmath>

QPainterPath shapeFromPath(const QPainterPath &path, const QPen &pen)
{
    if (path.isEmpty())
        return path;
    QPainterPathStroker stroker;
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    // QPainterPathStroker takes a width of 0 as 1, which would widen the outline of a hairline
    // pen, so a tiny positive width stands in.
    const qreal minWidth = 1e-8;
    stroker.setWidth(pen.widthF() > minWidth ? pen.widthF() : minWidth);
    QPainterPath result = stroker.createStroke(path);
    result.addPath(path);
    return result;
}

namespace {

// The spans of one row, each its first and last column.
using Spans = QVarLengthArray<QPair<int, int>, 64>;

// Adds a row's spans to out as rectangles of that row, or, when they are
// the spans of the band right above, lengthens that band.
void appendRow(QVector<QRect> &out, int &bandStart, const Spans &spans, int top, int bottom)
{
    // An empty row ends the band, so the next filled row has to open a new one.
    if (spans.isEmpty()) {
        bandStart = -1;
        return;
    }
    // bandStart indexes the first rectangle of the latest band, which runs to the end of out.
    // Spans (0,4) and (8,9) on row 0 and again on row 1 match in count and position, so the two
    // bottoms become 1 and no rectangle is added.
    bool same = bandStart >= 0 && out.size() - bandStart == spans.size() && out.at(bandStart).bottom() + 1 == top;
    for (int j = 0; same && j < spans.size(); ++j)
        same = out.at(bandStart + j).left() == spans.at(j).first && out.at(bandStart + j).right() == spans.at(j).second;
    if (same) {
        for (int j = bandStart; j < out.size(); ++j)
            out[j].setBottom(bottom);
        return;
    }
    bandStart = out.size();
    for (const auto &s : spans)
        out.append(QRect(QPoint(s.first, top), QPoint(s.second, bottom)));
}

// Small areas: the rectangles laid on a mask of their bounds, read back
// row by row.
void unitedOnMask(const QVector<QRect> &rects, const QRect &bounds, QVector<QRect> &out)
{
    const int width = bounds.width();
    // The array comes uninitialised, hence the fill. Up to 16384 cells it stays off the heap.
    QVarLengthArray<uchar, 16384> mask(width * bounds.height());
    std::fill(mask.begin(), mask.end(), uchar(0));
    for (const QRect &r : rects) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(mask.data() + (y - bounds.top()) * width + (r.left() - bounds.left()), r.width(), uchar(1));
    }
    int bandStart = -1;
    Spans spans;
    for (int y = 0; y < bounds.height(); ++y) {
        const uchar *row = mask.constData() + y * width;
        spans.clear();
        for (int x = 0; x < width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < width && row[x])
                ++x;
            spans.append(qMakePair(first + bounds.left(), x - 1 + bounds.left()));
        }
        appendRow(out, bandStart, spans, bounds.top() + y, bounds.top() + y);
    }
}

// Large areas: a sweep down the rows where rectangles start or end.
void unitedBySweep(QVector<QRect> &rects, QVector<QRect> &out)
{
    QVarLengthArray<int, 512> rows;
    for (const QRect &r : qAsConst(rects)) {
        rows.append(r.top());
        // The end is exclusive. Rectangles on rows 0 to 4 and 3 to 7 give the boundaries 0, 3, 5,
        // 8 and so the bands 0 to 2, 3 to 4 and 5 to 7; no rectangle starts or ends inside a band.
        rows.append(r.bottom() + 1);
    }
    std::sort(rows.begin(), rows.end());
    rows.resize(int(std::unique(rows.begin(), rows.end()) - rows.begin()));
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    QVarLengthArray<int, 64> active; // rectangles over the current band
    Spans spans;
    int next = 0;
    int bandStart = -1;
    for (int k = 0; k + 1 < rows.size(); ++k) {
        const int top = rows.at(k);
        while (next < rects.size() && rects.at(next).top() <= top)
            active.append(next++);
        int kept = 0;
        // Drops ended rectangles in place; kept never passes the element being read, so no unread
        // index is overwritten.
        for (int i : active) {
            if (rects.at(i).bottom() >= top)
                active[kept++] = i;
        }
        active.resize(kept);
        spans.clear();
        for (int i : active)
            spans.append(qMakePair(rects.at(i).left(), rects.at(i).right()));
        std::sort(spans.begin(), spans.end());
        // Sorted spans need comparing only with the last merged one: (0,4), (3,6), (7,9) become
        // (0,9).
        int merged = 0;
        for (const auto &s : qAsConst(spans)) {
            // Touching spans join, as QRegion joins them.
            if (merged > 0 && s.first <= spans[merged - 1].second + 1)
                spans[merged - 1].second = std::max(spans[merged - 1].second, s.second);
            else
                spans[merged++] = s;
        }
        spans.resize(merged);
        appendRow(out, bandStart, spans, top, rows.at(k + 1) - 1);
    }
}

} // namespace

QRegion unitedRects(QVector<QRect> &rects)
{
    // An empty rectangle covers nothing but could still stretch the bounds below.
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const QRect &r) { return r.isEmpty(); }), rects.end());
    if (rects.isEmpty())
        return QRegion();
    if (rects.size() == 1)
        return QRegion(rects.first());
    int left = rects.first().left(), right = rects.first().right();
    int top = rects.first().top(), bottom = rects.first().bottom();
    for (const QRect &r : qAsConst(rects)) {
        left = std::min(left, r.left());
        right = std::max(right, r.right());
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    const QRect bounds(QPoint(left, top), QPoint(right, bottom));
    QVector<QRect> out;
    out.reserve(rects.size());
    const qint64 area = qint64(bounds.width()) * bounds.height();
    // The mask costs one byte per cell, so it serves up to 262144 cells: 512 by 512 still uses it,
    // 513 by 512 goes to the sweep.
    if (area <= 1 << 18)
        unitedOnMask(rects, bounds, out);
    else
        unitedBySweep(rects, out);
    QRegion region;
    // setRects neither sorts nor merges; it relies on the ordered bands without overlap that
    // appendRow leaves in out.
    region.setRects(out.constData(), out.size());
    return region;
}

QPointF segmentNormal(const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const float c = std::cos(float(M_PI_2));
    const float s = std::sin(float(M_PI_2));
    // A quarter turn takes (dx, dy) to about (-dy, dx): a segment from (0,0) to (10,0) yields
    // about (0,1), downwards on the screen.
    const QPointF turned(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
    const qreal length = std::hypot(turned.x(), turned.y());
    if (!(length > 0) || !qIsFinite(length))
        return QPointF(0, 0);
    return turned / length;
}

namespace {
bool finite(const QPointF &p)
{
    return qIsFinite(p.x()) && qIsFinite(p.y());
}
} // namespace

double calc_rotate_angle(const QPointF &a, const QPointF &b, const QPointF &c)
{
    if (!finite(a) || !finite(b) || !finite(c))
        return 0;
    const float ax = float(a.x()), ay = float(a.y());
    const float bx = float(b.x()), by = float(b.y());
    const float cx = float(c.x()), cy = float(c.y());

    const float bc = std::sqrt((bx - cx) * (bx - cx) + (by - cy) * (by - cy));
    const float ac = std::sqrt((ax - cx) * (ax - cx) + (ay - cy) * (ay - cy));
    const float ab = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
    // A point on the pivot has no direction.
    if (!(bc > 0) || !(ac > 0))
        return 0;
    const float cosValue = (bc * bc + ac * ac - ab * ab) / (2 * bc * ac);
    if (!std::isfinite(cosValue) || std::fabs(cosValue) > 1)
        return 0;
    // The absolute value folds an obtuse angle, so 120 degrees come out as 60. This is only the
    // size; the quadrant of b around c decides the sign.
    const float alpha = std::acos(std::fabs(cosValue));

    bool positive = false;
    // The four branches cover the plane around c without gaps. With c (0,0), a (10,0) and b
    // (10,10), sb is 0.71 and sa is 0, so the turn is positive: 0.785.
    if (bx > cx && by >= cy) {
        const float sb = std::fabs(cy - by) / bc, sa = std::fabs(cy - ay) / ac;
        positive = sb > sa || (ax > cx && ay < cy);
    } else if (bx <= cx && by > cy) {
        const float sb = std::fabs(cx - bx) / bc, sa = std::fabs(cx - ax) / ac;
        positive = sb > sa || (ax > cx && ay > cy);
    } else if (bx < cx && by <= cy) {
        const float sb = std::fabs(cy - by) / bc, sa = std::fabs(cy - ay) / ac;
        positive = sb > sa || (ax < cx && ay > cy);
    } else if (bx >= cx && by < cy) {
        const float sb = std::fabs(cx - bx) / bc, sa = std::fabs(cx - ax) / ac;
        positive = sb > sa || (ax < cx && ay < cy);
    }
    return positive ? double(alpha) : -double(alpha);
}

double calc_scale_ration(double a, double b)
{
    // From 100 to 150 the step is 1.35 instead of 1.5; from 100 to 50 it is 0.65.
    const double ratio = 1 + (b / a - 1) * 0.7;
    if (a == 0 || !qIsFinite(ratio))
        return 1;
    return ratio;
}

double snapRotationAngle(QGraphicsItem *item)
{
    const double noSnap = 1e-5;
    if (!item)
        return noSnap;
    const QRectF r = item->boundingRect();
    const double a = QLineF(item->mapToScene(r.topLeft()), item->mapToScene(r.topRight())).angle();
    if (!qIsFinite(a))
        return noSnap;
    // Whole degrees past the last axis. 87.5 gives 87 and returns -2.5, 94.2 gives 4 and returns
    // 4.2. QLineF counts counter-clockwise while a positive rotation turns clockwise on the
    // screen, so the excess itself is the correction.
    const int m = int(a) % 90;
    if (m > 83)
        return a - 90 * (int(a / 90) + 1);
    if (m < 7)
        return a - 90 * int(a / 90);
    return noSnap;
}

QImage fast_scale_image(const QImage &image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return QImage();
    auto halvings = [](int size, int limit) {
        int n = 0;
        while (size > limit) {
            size /= 2;
            ++n;
        }
        return n;
    };
    // One halving is left to the smooth step. 4000 x 3000 into 500 x 500 counts 3 on both sides,
    // so two fast passes give 1000 x 750 and the last call 500 x 375. A picture that already fits
    // gets -1 and skips the loop.
    const int k = qMin(halvings(image.width(), width), halvings(image.height(), height)) - 1;
    QImage copy = image;
    for (int i = 0; i < k; ++i)
        copy = copy.scaled(qRound(copy.width() / 2.0), qRound(copy.height() / 2.0), Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
    return copy.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
