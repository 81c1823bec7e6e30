#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <memory>

#include "ink/inkhittest.h"
#include "ink/inkpicture.h"

class QDataStream;
class WorkSpace;
struct PlayerBuildContext;

// What the three stroke classes share: the picture a View shows a finished
// stroke from, the erase operations that keep it in step, bounds and hit
// tests from the stroke's path, and the paint that chooses between picture
// and ink.
//
// A page holds thousands of strokes of which a few are on screen and fewer
// change, so a stroke costs nothing beyond its own data until it is shown
// or touched: no picture (made at the first paint by a View, kept in
// QPixmapCache, made again when that dropped it), no timer (a changed brush
// picture waits in the page's queue), no outline (hit tests walk the path
// after its bounds) and no notice of its scene position (asked for only
// while its selection frame shows).
class CORE_EXPORT CustomInkItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    explicit CustomInkItem(QGraphicsItem *parent);
    ~CustomInkItem() override;

    // Whether the stroke is finished, and so shown from a picture on a View.
    bool isCacheValid() const;
    // Whether a picture of the stroke is at hand (QPixmapCache may drop it);
    // its size in device pixels, null without one.
    bool hasPicture() const;
    QSize pictureSize() const;

    void erase(const QList<QPointF> &points, double width) override;
    void erase(const QRegion &region) override;
    void restorErase(const QList<QPointF> &points, double width) override;
    void setEraseRegion(const QStack<QRegion> &regions) override;

    QRectF boundingRect() const override;
    // The outline of the ink, built on every call: hit tests use
    // contains() and collidesWithPath(), which do without it.
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    bool collidesWithPath(const QPainterPath &path,
                          Qt::ItemSelectionMode mode = Qt::IntersectsItemShape) const override;
    // What collidesWithPath() answers for an eraser trail's outline, told
    // from the trail's pieces in item coordinates where that is sure
    // (InkHitTest::meetsTrail()); Unsure while the stroke is selected.
    InkHitTest::Verdict meetsTrail(const QPolygonF &points, const QVector<int> &starts, double halfWidth) const;

    // A View shows a finished stroke from its picture, made here at the
    // first paint; everything else (a page rendering, a picture of one item,
    // printing) gets the ink itself, laid at once through a picture where
    // its overlapping passes would otherwise shade a translucent stroke
    // darker than its picture does.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

public slots:
    // Drops the picture; the next paint on a View makes a new one.
    void clearCacheItem();

protected:
    // The path that bounds and hit tests follow.
    virtual QPainterPath inkPath() const = 0;
    // Its controlPointRect(), which bounds follow; a class whose path is
    // made on demand gives it without making the path.
    virtual QRectF inkControlRect() const;
    // How far from the path a point still hits the stroke.
    virtual qreal inkReach() const;
    // Called after every erase change.
    virtual void eraseChanged() = 0;
    // Draws the ink through painter, antialiased; exposed is the part to
    // draw in item units (null for all of it). The class clips to its
    // bounds less what is erased.
    virtual void drawInk(QPainter *painter, const QRectF &exposed) = 0;
    // Whether the ink is laid in passes that overlap.
    virtual bool inkOverlaps() const;
    // Whether the stroke is being written: its chunks carry the ink.
    virtual bool isBeingWritten() const;
    // Whether a picture made for another scale or turn waits for the
    // page's queue rather than being made again at once (for ink that is
    // slow to draw, during a pinch or a zoom).
    virtual bool picturesWait() const;

    // The copy constructors' shared start: lock, link, erase stack, flags,
    // cache mode and whether the stroke is finished.
    void copyInkState(const CustomInkItem &other);
    // Finishes a stroke: no device cache, shown from a picture from now on,
    // bounds reset.
    void beginRedraw();
    // The brush family's response to a change: the picture goes and a new
    // one waits for the page's queue (updateCacheItem()), so that a run of
    // changes makes one picture at its end.
    void queuePictureRebuild();
    // Lets the next paint on a View make a picture again (the page's queue
    // calls it through updateCacheItem()).
    void allowPicture();
    // The clip every class's ink keeps: its bounds, less what is erased.
    QRegion inkClip() const;

    bool m_cacheValid = false;

private:
    friend class InkSettle;

    void paintInk(QPainter *painter, const QRectF &exposed);
    // Makes the picture a paint left for later (the exact one a stand-in
    // was shown for, or the first one), and repaints.
    void settlePicture(const InkPicture::Target &target);
    // Whether the stroke lays its picture for a painter of page's View,
    // making the picture when there is none.
    bool paintPicture(QPainter *painter, const WorkSpace &page);

    std::unique_ptr<InkPicture> m_picture;
    // A brush picture dropped by a change waits for the page's queue.
    bool m_pictureWaits = false;
    // Whether a View has shown the stroke, or the settle pass has given it
    // its turn: only a first showing waits for the settle pass when a
    // paint's time for pictures is spent.
    bool m_everShown = false;
};

// The creation record of the three stroke kinds: the stroke pen.
CORE_EXPORT void createWritingItem(QDataStream &stream, CustomInkItem *item);
// The replay of that record: an empty stroke made by make, with its pen; the
// points follow in the writing records. Null on a pen that cannot be read.
CORE_EXPORT CustomAbstractItem *buildStrokeWith(QDataStream &stream, PlayerBuildContext &context,
                                                CustomInkItem *(*make)(QGraphicsItem *parent));
template<class Stroke>
CustomAbstractItem *buildStroke(QDataStream &stream, PlayerBuildContext &context)
{
    return buildStrokeWith(stream, context,
                           [](QGraphicsItem *parent) -> CustomInkItem * { return new Stroke(parent); });
}
