#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

class CustomCacheItem;

// What the three stroke classes share: the picture child through which a
// finished stroke is shown, the erase operations that keep it in step, the
// group and transform notices that empty it, and bounds and shape from the
// stroke's path.
//
// Page items cache their drawing in device coordinates, and all of them
// share QPixmapCache, whose default of 10 MB holds only a few dozen
// stroke-sized pictures: a host that shows a board raises it once at start
// (QPixmapCache::setCacheLimit(200 * 1024) fits a full page of strokes),
// or finished strokes are drawn again from their paths. The chunks of a
// stroke being written keep out of the shared cache.
class CORE_EXPORT CustomInkItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    // withCache makes the picture child; copies start without one and
    // take it from their source (copyCacheFrom).
    CustomInkItem(QGraphicsItem *parent, bool withCache);

    bool isCacheValid() const;
    CustomCacheItem *cacheItem() const;

    void erase(const QList<QPointF> &points, double width) override;
    void erase(const QRegion &region) override;
    void restorErase(const QList<QPointF> &points, double width) override;
    void setEraseRegion(const QStack<QRegion> &regions) override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;

public slots:
    void clearCacheItem();

protected:
    // The path that bounds and hit tests follow.
    virtual QPainterPath inkPath() const = 0;
    // Called after every erase change; the class refreshes its picture.
    virtual void eraseChanged() = 0;

    // The copy constructors' shared start: lock, link, erase stack, flags and
    // cache mode of other.
    void copyInkState(const CustomInkItem &other);
    // A picture child holding other's picture at its place, when other's
    // picture is valid; true when one was made.
    bool copyCacheFrom(const CustomInkItem &other);
    // Finishes a stroke: no device cache, picture valid, bounds reset.
    void beginRedraw();
    // Renders the stroke alone at full strength into its picture through its page
    // (which must have a view when needView is set); a picture that cannot
    // be made leaves the stroke invalid and drawn as a path, with no retry.
    void renderPicture(bool needView);
    // The brush family's response to a change: empty the picture and queue
    // the stroke on its page for a rebuild.
    void queuePictureRebuild();
    // True while a finished stroke is shown by a non-empty picture.
    bool pictureShown() const;
    // Puts a finished stroke on its page's queue for a new picture.
    void queueOnPage();
    // The start every stroke's paint shares: false when there is nothing to
    // paint (inactive painter, the page holds painting back, or the picture
    // shows the stroke); otherwise the painter is clipped to what is not
    // erased and antialiased. A stroke whose bounds hold its ink with room
    // to spare may leave out the clip to its bounds when nothing is erased.
    bool beginPaint(QPainter *painter, bool boundsHaveRoom = false);

    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    CustomCacheItem *m_cache = nullptr;
    bool m_cacheValid = false;

private:
    // shape() of the ink path with the pen it was made for; ink paths only
    // grow, so the element count tells whether it is still current.
    mutable QPainterPath m_shape;
    mutable QPen m_shapePen;
    mutable int m_shapeElements = -1;
};
