/*
 * Renders a stroke through a caller's draw callback into a device-resolution image and lays the
 * pixels down in place of the ink. The kept path runs from targetOf() through make(), which stores
 * the pixmap in QPixmapCache and remembers its transform and corner, to draw() or drawScaled();
 * drawOnce() renders and lays down in one go, bypassing the cache. Since the cache may evict the
 * pixels at any moment, drawing looks the key up again and reports false when nothing was drawn,
 * leaving the caller to paint the ink itself.
 */
#include "ink/inkpicture.h"

#include "records/picturelimits.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

namespace {
// What painter adds to its world transform on the way to the device (the
// place of a widget in its window, the screen's pixel ratio): a shift and
// a uniform scale, or false for anything else.
bool deviceStep(QPainter *painter, qreal *scale, QPointF *shift)
{
    const QTransform world = painter->worldTransform();
    // With the world transform cleared, what deviceTransform() still reports is the extra step
    // alone; the saved transform must go back before any return.
    painter->setWorldTransform(QTransform());
    const QTransform step = painter->deviceTransform();
    painter->setWorldTransform(world);
    if (step.type() > QTransform::TxScale || step.m11() != step.m22() || !(step.m11() > 0))
        return false;
    *scale = step.m11();
    *shift = QPointF(step.dx(), step.dy());
    return true;
}
} // namespace

InkPicture::~InkPicture()
{
    drop();
}

// Clears the key and size but leaves the transform, offset and page zoom of the last picture
// standing.
void InkPicture::drop()
{
    if (m_key.isValid())
        QPixmapCache::remove(m_key);
    m_key = QPixmapCache::Key();
    m_size = QSize();
}

bool InkPicture::isAlive() const
{
    QPixmap pixmap;
    return m_key.isValid() && QPixmapCache::find(m_key, &pixmap);
}

QSize InkPicture::size() const
{
    return isAlive() ? m_size : QSize();
}

// Leaves pageZoom untouched, so a caller that needs it sets it before make().
bool InkPicture::targetOf(QPainter *painter, Target *target)
{
    QPointF shift;
    if (!deviceStep(painter, &target->ratio, &shift))
        return false;
    target->toDevice = painter->deviceTransform();
    target->hints = painter->renderHints();
    return true;
}

QImage InkPicture::render(const Target &target, const QRectF &bounds, const std::function<void(QPainter *)> &draw,
                          qint64 budget, QRect *where)
{
    const QTransform &toDevice = target.toDevice;
    if (toDevice.type() == QTransform::TxProject || !toDevice.isInvertible())
        return QImage();
    const QRectF area = toDevice.mapRect(bounds);
    // Checked before toAlignedRect(), whose integer corners could not hold huge or non-finite
    // values.
    if (!qIsFinite(area.left()) || !qIsFinite(area.top()) || !qIsFinite(area.right()) || !qIsFinite(area.bottom())
        || qAbs(area.left()) > 1e8 || qAbs(area.top()) > 1e8 || area.width() > PictureLimits::MaxCacheSide
        || area.height() > PictureLimits::MaxCacheSide)
        return QImage();
    const QRect r = area.toAlignedRect();
    const qint64 bytes = qint64(r.width()) * r.height() * 4;
    // Rounding outwards can add pixels, so the sides are checked again: an area from 0.5 to 10.5
    // takes 11 pixels, not 10.
    if (r.isEmpty() || r.width() > PictureLimits::MaxCacheSide || r.height() > PictureLimits::MaxCacheSide
        || bytes > PictureLimits::MaxCacheBytes || bytes > budget)
        return QImage();
    QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // A new QImage holds uninitialised memory; zero is transparent in this format.
    image.fill(0);
    {
        QPainter p(&image);
        p.setRenderHints(target.hints);
        // Moves the device corner r.topLeft() to pixel (0, 0) after the full transform, so ink
        // keeps its exact subpixel position.
        p.setTransform(toDevice * QTransform::fromTranslate(-r.left(), -r.top()));
        draw(&p);
    }
    *where = r;
    return image;
}

bool InkPicture::lay(QPainter *painter, const QPixmap &pixmap, const QPoint &at)
{
    qreal ratio = 1;
    QPointF shift;
    if (!deviceStep(painter, &ratio, &shift) || pixmap.devicePixelRatio() != ratio)
        return false;
    const QTransform world = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    // Undoes the device step, so the corner lands on the pixel asked for: with ratio 2, shift (10,
    // 0) and at (110, 40) it draws at (50, 20), and 50 * 2 + 10 is 110 again.
    painter->drawPixmap((QPointF(at) - shift) / ratio, pixmap);
    painter->setWorldTransform(world);
    return true;
}

bool InkPicture::drawOnce(QPainter *painter, const QRectF &bounds, const std::function<void(QPainter *)> &draw)
{
    Target target;
    if (!targetOf(painter, &target))
        return false;
    QRect r;
    QImage image = render(target, bounds, draw, PictureLimits::MaxCacheBytes, &r);
    if (image.isNull())
        return false;
    image.setDevicePixelRatio(target.ratio);
    return lay(painter, QPixmap::fromImage(std::move(image)), r.topLeft());
}

bool InkPicture::make(const Target &target, const QRectF &bounds, const std::function<void(QPainter *)> &draw)
{
    // The old picture goes first, so a failed make() leaves none.
    drop();
    // A picture that would crowd out a large part of the cache is not made:
    // it would be dropped soon and made again at every paint.
    QRect r;
    // cacheLimit() counts kilobytes, so the budget is a quarter of the cache in bytes: a limit of
    // 10240 allows 2621440 bytes, or 1024 by 640 pixels.
    QImage image = render(target, bounds, draw, qint64(QPixmapCache::cacheLimit()) * 1024 / 4, &r);
    if (image.isNull())
        return false;
    image.setDevicePixelRatio(target.ratio);
    m_key = QPixmapCache::insert(QPixmap::fromImage(std::move(image)));
    if (!m_key.isValid())
        return false;
    const QTransform &toDevice = target.toDevice;
    m_m11 = toDevice.m11();
    m_m12 = toDevice.m12();
    m_m21 = toDevice.m21();
    m_m22 = toDevice.m22();
    // Keeping the corner relative to the item's origin lets draw() follow a move: origin 100.4 and
    // corner 90 give -10.4, and an origin later at 130.4 puts the corner at 120.
    m_offset = QPointF(r.topLeft()) - toDevice.map(QPointF(0, 0));
    m_size = r.size();
    m_pageZoom = target.pageZoom;
    return true;
}

bool InkPicture::draw(QPainter *painter) const
{
    if (!m_key.isValid())
        return false;
    const QTransform toDevice = painter->deviceTransform();
    if (toDevice.m11() != m_m11 || toDevice.m12() != m_m12 || toDevice.m21() != m_m21 || toDevice.m22() != m_m22
        || toDevice.type() == QTransform::TxProject)
        return false;
    QPixmap pixmap;
    if (!QPixmapCache::find(m_key, &pixmap))
        return false;
    // Whole device pixels, as the picture was made; the picture moves with
    // the stroke as long as its scale and turn stay.
    const QPointF corner = toDevice.map(QPointF(0, 0)) + m_offset;
    return lay(painter, pixmap, QPoint(qRound(corner.x()), qRound(corner.y())));
}

bool InkPicture::drawScaled(QPainter *painter) const
{
    if (!m_key.isValid() || painter->deviceTransform().type() == QTransform::TxProject)
        return false;
    bool invertible = false;
    const QTransform fromPicture = QTransform(m_m11, m_m12, m_m21, m_m22, 0, 0).inverted(&invertible);
    QPixmap pixmap;
    if (!invertible || !QPixmapCache::find(m_key, &pixmap))
        return false;
    // A picture pixel lies at the stroke's point the old transform put
    // there; the painter takes that point to where it lies now.
    const QTransform world = painter->worldTransform();
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Applied left to right: picture pixel to offset from the origin, back through the old linear
    // part to item coordinates, then on to the present place. With scale 2 and offset 10, pixel 30
    // becomes 40, then item coordinate 20.
    painter->setWorldTransform(QTransform::fromTranslate(m_offset.x(), m_offset.y()) * fromPicture * world);
    const QRectF pixels(QPointF(), QSizeF(pixmap.size()));
    painter->drawPixmap(pixels, pixmap, pixels);
    painter->setWorldTransform(world);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return true;
}

bool InkPicture::fits(QPainter *painter) const
{
    return fits(painter->deviceTransform());
}

// Compares scale and turn only, exactly and without the translation; it can hold after the picture
// is gone, so isAlive() answers that separately.
bool InkPicture::fits(const QTransform &toDevice) const
{
    return toDevice.m11() == m_m11 && toDevice.m12() == m_m12 && toDevice.m21() == m_m21 && toDevice.m22() == m_m22;
}
