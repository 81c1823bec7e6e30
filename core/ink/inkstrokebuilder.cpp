#include "ink/inkstrokebuilder.h"

#include "platform/coreplatform.h"
#include "items/customabstractitem.h"
#include "ink/inkpicture.h"
#include "ink/inkchunkgroup.h"
#include "ink/inkindexanchor.h"
#include "items/itemgeometry.h"
#include "records/picturelimits.h"

#include <QGraphicsScene>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>

#include <cmath>
#include <utility>

bool InkStrokeBuilder::accept(const QPointF &stored)
{
    if (points.size() >= 2) {
        const QPointF &last = points.last();
        if (qAbs(stored.x() - last.x()) < FilterDistance && qAbs(stored.y() - last.y()) < FilterDistance)
            return false;
    }
    points.append(stored);
    return true;
}

void InkStrokeBuilder::addPiece(CustomAbstractItem *owner, CustomPathItem::PathStyle style, double chunkLimit,
                                const QPointF &start, const QPointF *control, const QPointF &end)
{
    if (!currentChunk)
        return;
    // The running sum of piece lengths is the chunk's length without
    // walking the whole chunk.
    const double length = pieceLength(start, control, end);
    // The limit is tested before the piece is added, so a chunk may exceed
    // it by one piece; a piece shorter than the pen is wide opens one only
    // once the chunk is MaxChunkFactor times the limit long, so that every
    // chunk, and the cost of repainting it, stays bounded.
    const bool longEnough = owner->pen().widthF() <= length || m_chunkLength > MaxChunkFactor * chunkLimit;
    if (chunkLimit > 0 && m_chunkLength > chunkLimit && longEnough) {
        QPainterPath seg(start);
        if (control)
            seg.quadTo(*control, end);
        else
            seg.lineTo(end);
        openChunk(seg, length, owner, style);
        return;
    }
    if (currentChunk->extendPath(control, end, anchor != nullptr)) {
        anchor->cover(currentChunk->boundingRect());
        groups.last()->cover(currentChunk->boundingRect());
    }
    m_chunkLength += length;
}

void InkStrokeBuilder::openChunk(const QPainterPath &seg, double length, CustomAbstractItem *owner,
                                 CustomPathItem::PathStyle style)
{
    // Made whole before it joins the scene: an item in a scene that changes
    // from empty bounds makes the scene repaint everything.
    currentChunk = new CustomPathItem(seg, style, nullptr);
    currentChunk->setFlags(QGraphicsItem::ItemStacksBehindParent);
    currentChunk->setPen(owner->pen());
    // A chunk changes at every point; a device cache of its own would be
    // redrawn each time and crowd the shared pixmap cache.
    currentChunk->setCacheMode(QGraphicsItem::NoCache);
    currentChunk->startPieces();
    const QRectF bounds = currentChunk->boundingRect();
    if (!anchor)
        anchor = new InkIndexAnchor(owner);
    anchor->cover(bounds);
    // Chunks reach past the bounds the stroke has while it grows.
    owner->setFlag(QGraphicsItem::ItemContainsChildrenInShape, false);
    if (groups.isEmpty() || groups.last()->isFull())
        groups.append(new InkChunkGroup(owner));
    groups.last()->add(currentChunk);
    chunks.append(currentChunk);
    m_chunkLength = length;
}

double InkStrokeBuilder::pieceLength(const QPointF &start, const QPointF *control, const QPointF &end)
{
    if (!control)
        return QLineF(start, end).length();
    // Five-point Gauss-Legendre quadrature of the speed |B'(t)| on each
    // side of the slowest parameter (where a sharp turn folds back): a fixed
    // cost whatever the size of the curve. Qt's own curve length subdivides
    // until its error is small in absolute terms, which takes longer the
    // larger the coordinates are.
    static const double nodes[5] = {0.0469100770306680, 0.2307653449471585, 0.5, 0.7692346550528415,
                                    0.9530899229693319};
    static const double weights[5] = {0.1184634425280945, 0.2393143352496832, 0.2844444444444444, 0.2393143352496832,
                                      0.1184634425280945};
    const QPointF d0 = 2.0 * (*control - start);
    const QPointF d1 = 2.0 * (end - *control);
    const QPointF dd = d1 - d0;
    const double q = QPointF::dotProduct(dd, dd);
    const double slowest = q > 0 ? qBound(0.0, -QPointF::dotProduct(d0, dd) / q, 1.0) : 0.5;
    double length = 0;
    for (const auto &span : {std::make_pair(0.0, slowest), std::make_pair(slowest, 1.0)}) {
        const double width = span.second - span.first;
        for (int i = 0; i < 5; ++i) {
            const double t = span.first + width * nodes[i];
            const QPointF v = d0 + t * dd;
            length += weights[i] * width * std::hypot(v.x(), v.y());
        }
    }
    return length;
}

void InkStrokeBuilder::extend(const QPointF &prev, const QPointF &cur, CustomAbstractItem *owner,
                              CustomPathItem::PathStyle style, double chunkLimit)
{
    // The same steps as smoothPath(), one point at a time.
    if (points.size() == 2) {
        strokeEnd = (prev + cur) / 2;
        QPainterPath seg(prev);
        seg.lineTo(strokeEnd);
        if (owner)
            openChunk(seg, QLineF(prev, strokeEnd).length(), owner, style);
        m_path = seg;
        m_pathKept = true;
        return;
    }
    keepPath();
    lastMidpoint = (prev + cur) / 2;
    if (owner)
        addPiece(owner, style, chunkLimit, strokeEnd, &prev, lastMidpoint);
    m_path.quadTo(prev, lastMidpoint);
    strokeEnd = (cur + lastMidpoint) / 2;
    if (owner)
        addPiece(owner, style, chunkLimit, lastMidpoint, nullptr, strokeEnd);
    m_path.lineTo(strokeEnd);
}

void InkStrokeBuilder::keepPath()
{
    if (m_pathKept)
        return;
    const int n = points.size() - 1;
    m_path = smoothPath(points.constData(), n);
    strokeEnd = m_path.currentPosition();
    m_pathKept = true;
}

QPainterPath InkStrokeBuilder::smoothPath(const QPointF *p, int n)
{
    if (n < 2)
        return QPainterPath();
    QPainterPath path(p[0]);
    path.reserve(2 + 4 * (n - 2));
    QPointF end = (p[0] + p[1]) / 2;
    path.lineTo(end);
    for (int i = 2; i < n; ++i) {
        const QPointF &prev = p[i - 1];
        const QPointF mid = (prev + p[i]) / 2;
        path.quadTo(prev, mid);
        end = (p[i] + mid) / 2;
        path.lineTo(end);
    }
    return path;
}

QRectF InkStrokeBuilder::smoothControlRect(const QPointF *p, int n)
{
    if (n < 2)
        return QRectF();
    double minX = p[0].x(), maxX = minX, minY = p[0].y(), maxY = minY;
    const auto take = [&](double x, double y) {
        minX = qMin(minX, x);
        maxX = qMax(maxX, x);
        minY = qMin(minY, y);
        maxY = qMax(maxY, y);
    };
    QPointF end = (p[0] + p[1]) / 2;
    take(end.x(), end.y());
    for (int i = 2; i < n; ++i) {
        // QPainterPath::quadTo's cubic control points, computed as it
        // computes them, so that the rectangle is the path's to the bit.
        const QPointF &c = p[i - 1];
        const QPointF mid = (c + p[i]) / 2;
        take((end.x() + 2 * c.x()) / 3, (end.y() + 2 * c.y()) / 3);
        take((mid.x() + 2 * c.x()) / 3, (mid.y() + 2 * c.y()) / 3);
        take(mid.x(), mid.y());
        end = (p[i] + mid) / 2;
        take(end.x(), end.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QPainterPath InkStrokeBuilder::path() const
{
    return m_pathKept ? m_path : smoothPath(points.constData(), points.size());
}

QRectF InkStrokeBuilder::controlRect() const
{
    return m_pathKept ? m_path.controlPointRect() : smoothControlRect(points.constData(), points.size());
}

void InkStrokeBuilder::copyStroke(const InkStrokeBuilder &other)
{
    points = other.points;
    m_path = other.m_path;
    m_pathKept = other.m_pathKept;
    m_pointsMakePath = other.m_pointsMakePath;
    strokeEnd = other.strokeEnd;
    lastMidpoint = other.lastMidpoint;
}

void InkStrokeBuilder::reservePoints(int n)
{
    points.reserve(points.size() + n);
}

void InkStrokeBuilder::addScenePoint(const QPointF &p, CustomAbstractItem *owner, bool withChunks,
                                     CustomPathItem::PathStyle style, double chunkLimit)
{
    if (!accept(p) || points.size() < 2)
        return;
    const QPointF &stored = points.at(points.size() - 2);
    const QPointF prev = owner->mapFromScene(stored);
    const QPointF cur = owner->mapFromScene(p);
    // Exactly, not QPointF's fuzzy equality: the path must come back to
    // the bit.
    const auto same = [](const QPointF &a, const QPointF &b) { return a.x() == b.x() && a.y() == b.y(); };
    if (!same(prev, stored) || !same(cur, p))
        m_pointsMakePath = false;
    extend(prev, cur, withChunks ? owner : nullptr, style, chunkLimit);
}

void InkStrokeBuilder::addItemPoint(const QPointF &p, CustomAbstractItem *owner, CustomPathItem::PathStyle style,
                                    double chunkLimit)
{
    if (!accept(p) || points.size() < 2)
        return;
    extend(points.at(points.size() - 2), p, owner, style, chunkLimit);
}

void InkStrokeBuilder::addStoredPoint(const QPointF &p)
{
    if (m_pathKept) {
        if (accept(p) && points.size() >= 2)
            extend(points.at(points.size() - 2), p, nullptr, CustomPathItem::PathStylePen, 0);
        return;
    }
    accept(p);
}

void InkStrokeBuilder::deleteChunks()
{
    // A group leaves the scene with its chunks and deletes them.
    for (InkChunkGroup *group : qAsConst(groups))
        InkPaint::dropItem(group);
    groups.clear();
    chunks.clear();
    currentChunk = nullptr;
    InkPaint::dropItem(anchor);
    anchor = nullptr;
    m_chunkLength = 0;
    if (m_pointsMakePath) {
        m_path = QPainterPath();
        m_pathKept = false;
    }
    points.squeeze();
}

namespace InkPaint {

void dropItem(QGraphicsItem *item)
{
    if (!item)
        return;
    // An item deleted while in a scene leaves the scene's index to sweep
    // every one of its cells for it later, a cost that follows the page;
    // taken out first, it is found under its own bounds alone.
    if (QGraphicsScene *scene = item->scene())
        scene->removeItem(item);
    delete item;
}

QRectF exposedArea(QPainter *painter)
{
    if (painter->hasClipping())
        return painter->clipBoundingRect();
    QPaintEngine *engine = painter->paintEngine();
    if (!engine)
        return QRectF();
    const QRegion device = engine->systemClip();
    if (device.isEmpty())
        return QRectF();
    bool invertible = false;
    const QTransform toItem = painter->deviceTransform().inverted(&invertible);
    return invertible ? toItem.mapRect(QRectF(device.boundingRect())) : QRectF();
}

QRectF bounds(const QPainterPath &path, const QPen &pen)
{
    return bounds(path.controlPointRect(), pen);
}

QRectF bounds(const QRectF &held, const QPen &pen)
{
    if (pen.widthF() <= 0 || pen.style() == Qt::NoPen)
        return held;
    double reach = pen.capStyle() == Qt::SquareCap ? M_SQRT2 : 1.0;
    if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
        reach = qMax(reach, pen.miterLimit());
    const double m = pen.widthF() / 2 * reach;
    return held.adjusted(-m, -m, m, m);
}

QRegion clip(const QRectF &bounds, const QStack<QRegion> &erased)
{
    QRegion region(qt4ToRect(bounds));
    if (!erased.isEmpty())
        region -= erased.top();
    return region;
}

void drawNib(QPainter *painter, const QPainterPath &path, const QPen &pen, const QBrush &first, const QBrush &others)
{
    QPen nib(pen);
    nib.setWidthF(1.0);
    painter->setPen(nib);
    painter->setBrush(first);
    painter->drawPath(path);
    painter->setBrush(others);
    const int h = int(pen.widthF()) / 2;
    for (int i = 1; i <= h; ++i) {
        painter->drawPath(path.translated(0.5 * i, 0.5 * i));
        painter->drawPath(path.translated(-0.5 * i, -0.5 * i));
    }
}

QPixmap fastPicture(const QRectF &bounds, const QStack<QRegion> &erased, const std::function<void(QPainter *)> &draw)
{
    const QRect size = qt4ToRect(bounds);
    if (size.width() <= 0 || size.height() <= 0 || size.width() > PictureLimits::MaxCacheSide
        || size.height() > PictureLimits::MaxCacheSide)
        return QPixmap();
    QPixmap picture(size.size());
    if (picture.isNull())
        return picture;
    picture.fill(QColor(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&picture))
        return picture;
    painter.setClipRegion(clip(bounds, erased).translated(-bounds.topLeft().toPoint()));
    draw(&painter);
    return picture;
}

} // namespace InkPaint
