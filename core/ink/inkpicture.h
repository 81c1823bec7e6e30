#pragma once

#include "core_global.h"

#include <QPainter>
#include <QPixmapCache>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <functional>

// The picture a View shows a finished stroke from: the stroke drawn once,
// at full strength, one picture pixel per device pixel, for one scale and
// turn of the stroke on the device. Repainting the stroke is then one
// picture laid down however long the stroke is. The pixels live in
// QPixmapCache, which drops the least recently used pictures when it is
// full; the stroke keeps only the key and draws its ink again (making a new
// picture) when its picture is gone. Pictures beyond
// PictureLimits::MaxCacheSide or MaxCacheBytes are not made; the stroke
// stays vector.
class CORE_EXPORT InkPicture
{
public:
    // What a picture is made for: a painter's transform to the device, the
    // uniform scale it adds to its world transform on the way there (the
    // screen's pixel ratio) and its render hints.
    struct Target
    {
        QTransform toDevice;
        qreal ratio = 1;
        QPainter::RenderHints hints;
        // The zoom of the page the stroke lies on (WorkSpace::scaleRatio()).
        qreal pageZoom = 1;
    };
    // The target painter paints for; false when its step to the device is
    // more than a shift and a uniform scale.
    static bool targetOf(QPainter *painter, Target *target);

    InkPicture() = default;
    InkPicture(const InkPicture &) = delete;
    InkPicture &operator=(const InkPicture &) = delete;
    ~InkPicture();

    // Draws bounds (item coordinates) as draw paints them through a
    // painter that paints for target (a painter's transform, without its
    // clip or opacity) into a new picture. False, with no picture, when the
    // painter's transform cannot be undone or the picture would be too
    // large or could not be made.
    bool make(const Target &target, const QRectF &bounds, const std::function<void(QPainter *)> &draw);
    // Draws bounds as make() does into a picture that is laid down through
    // painter at once and not kept: ink drawn in overlapping passes then
    // takes the painter's opacity once, as a kept picture does. False when
    // no picture could be made (nothing is drawn).
    static bool drawOnce(QPainter *painter, const QRectF &bounds, const std::function<void(QPainter *)> &draw);
    // Lays the picture down through painter, under its clip and opacity;
    // false (nothing drawn) when there is none, QPixmapCache dropped it,
    // or painter's transform scales or turns the stroke otherwise than the
    // picture was made for.
    bool draw(QPainter *painter) const;
    // Lays the picture down through painter whatever scale or turn it was
    // made for, stretched to where the stroke now lies: a stand-in for the
    // frames until the exact picture is made. False when there is none.
    bool drawScaled(QPainter *painter) const;
    // Whether painter's transform scales and turns the stroke as it did
    // when the picture was made.
    bool fits(QPainter *painter) const;
    bool fits(const QTransform &toDevice) const;
    // Whether the picture is still in QPixmapCache.
    bool isAlive() const;
    void drop();

    // The pixel size of the picture (null when there is none).
    QSize size() const;
    // The page zoom it was made for.
    qreal pageZoom() const { return m_pageZoom; }

private:
    // The picture of bounds through painter's transform, its corner on the
    // device in where; null when none can be made.
    static QImage render(const Target &target, const QRectF &bounds, const std::function<void(QPainter *)> &draw,
                         qint64 budget, QRect *where);
    // Lays pixmap with its corner on the device pixel at.
    static bool lay(QPainter *painter, const QPixmap &pixmap, const QPoint &at);

    QPixmapCache::Key m_key;
    // The linear part of the item-to-device transform it was made for.
    qreal m_m11 = 0, m_m12 = 0, m_m21 = 0, m_m22 = 0;
    // Its corner minus where the item's origin lies on the device.
    QPointF m_offset;
    QSize m_size;
    qreal m_pageZoom = 1;
};
