#include "items/itemgeometry.h"

#include <QGraphicsItem>
#include <QLineF>
#include <QPainterPathStroker>
#include <QtMath>
#include <cmath>

QPainterPath shapeFromPath(const QPainterPath &path, const QPen &pen)
{
    if (path.isEmpty())
        return path;
    QPainterPathStroker stroker;
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    const qreal minWidth = 1e-8;
    stroker.setWidth(pen.widthF() > minWidth ? pen.widthF() : minWidth);
    QPainterPath result = stroker.createStroke(path);
    result.addPath(path);
    return result;
}

QPointF segmentNormal(const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const float c = std::cos(float(M_PI_2));
    const float s = std::sin(float(M_PI_2));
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
    const float alpha = std::acos(std::fabs(cosValue));

    bool positive = false;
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
    const int k = qMin(halvings(image.width(), width), halvings(image.height(), height)) - 1;
    QImage copy = image;
    for (int i = 0; i < k; ++i)
        copy = copy.scaled(qRound(copy.width() / 2.0), qRound(copy.height() / 2.0), Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
    return copy.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
