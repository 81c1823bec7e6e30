#include "ink/custominkitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/workspace.h"
#include "ink/inkhittest.h"
#include "ink/inkpicture.h"
#include "ink/inksettle.h"
#include "ink/inkstrokebuilder.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "items/paintguard.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QPainter>

void createWritingItem(QDataStream &stream, CustomInkItem *item)
{
    stream << item->pen();
}

CustomAbstractItem *buildStrokeWith(QDataStream &stream, PlayerBuildContext &context,
                                    CustomInkItem *(*make)(QGraphicsItem *parent))
{
    QPen pen;
    if (!RecordReader::readPen(stream, pen))
        return nullptr;
    CustomInkItem *item = make(context.parent);
    item->setPen(pen);
    return item;
}

CustomInkItem::CustomInkItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    // No scene-position notices: the selection frame asks for them while it
    // shows (CustomAbstractItem), and a page roams thousands of strokes.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
}

CustomInkItem::~CustomInkItem()
{
    InkSettle::forget(this);
}

bool CustomInkItem::isCacheValid() const
{
    return m_cacheValid;
}

bool CustomInkItem::hasPicture() const
{
    return m_picture && m_picture->isAlive();
}

QSize CustomInkItem::pictureSize() const
{
    return m_picture ? m_picture->size() : QSize();
}

void CustomInkItem::clearCacheItem()
{
    m_picture.reset();
    update();
}

void CustomInkItem::allowPicture()
{
    m_pictureWaits = false;
    m_picture.reset();
    update();
}

void CustomInkItem::erase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::erase(points, width);
    eraseChanged();
    update();
}

void CustomInkItem::erase(const QRegion &region)
{
    CustomAbstractItem::erase(region);
    eraseChanged();
    update();
}

void CustomInkItem::restorErase(const QList<QPointF> &points, double width)
{
    CustomAbstractItem::restorErase(points, width);
    eraseChanged();
    update();
}

void CustomInkItem::setEraseRegion(const QStack<QRegion> &regions)
{
    CustomAbstractItem::setEraseRegion(regions);
    eraseChanged();
    update();
}

QRectF CustomInkItem::boundingRect() const
{
    if (m_boundingRect->width() == 0 && m_boundingRect->height() == 0)
        *m_boundingRect = InkPaint::bounds(inkControlRect(), m_pen);
    return *m_boundingRect;
}

QRectF CustomInkItem::inkControlRect() const
{
    return inkPath().controlPointRect();
}

QPainterPath CustomInkItem::shape() const
{
    if (isSelected())
        return CustomAbstractItem::shape();
    return shapeFromPath(inkPath(), m_pen);
}

qreal CustomInkItem::inkReach() const
{
    return m_pen.widthF() / 2;
}

bool CustomInkItem::contains(const QPointF &point) const
{
    if (isSelected())
        return CustomAbstractItem::shape().contains(point);
    return InkHitTest::hits(inkPath(), inkReach(), point, m_pen.capStyle() == Qt::SquareCap);
}

bool CustomInkItem::collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode mode) const
{
    if (isSelected() || mode != Qt::IntersectsItemShape)
        return CustomAbstractItem::collidesWithPath(path, mode);
    return InkHitTest::meets(inkPath(), inkReach(), path);
}

InkHitTest::Verdict CustomInkItem::meetsTrail(const QPolygonF &points, const QVector<int> &starts,
                                              double halfWidth) const
{
    if (isSelected())
        return InkHitTest::Unsure;
    return InkHitTest::meetsTrail(inkPath(), inkReach(), points, starts, halfWidth);
}

bool CustomInkItem::inkOverlaps() const
{
    return false;
}

bool CustomInkItem::isBeingWritten() const
{
    return false;
}

bool CustomInkItem::picturesWait() const
{
    return false;
}

void CustomInkItem::copyInkState(const CustomInkItem &other)
{
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_eraseRegion = other.m_eraseRegion;
    m_cacheValid = other.m_cacheValid;
    setFlags(other.flags());
    setCacheMode(other.cacheMode());
}

void CustomInkItem::beginRedraw()
{
    setCacheMode(NoCache);
    m_cacheValid = true;
    m_pictureWaits = false;
    m_picture.reset();
    // The whole-stroke path grew silently; the scene learns it here.
    prepareGeometryChange();
    *m_boundingRect = QRectF();
}

void CustomInkItem::queuePictureRebuild()
{
    if (!m_cacheValid)
        return;
    m_picture.reset();
    if (!m_pictureWaits) {
        m_pictureWaits = true;
        if (WorkSpace *page = workSpace())
            page->appendItemForUpdateCache(this);
    }
}

QRegion CustomInkItem::inkClip() const
{
    return InkPaint::clip(boundingRect(), m_eraseRegion);
}

void CustomInkItem::paintInk(QPainter *painter, const QRectF &exposed)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    drawInk(painter, exposed);
}

bool CustomInkItem::paintPicture(QPainter *painter, const WorkSpace &page)
{
    if (m_picture && m_picture->draw(painter)) {
        m_everShown = true;
        return true;
    }
    if (m_pictureWaits)
        return false;
    // A picture made for another scale or turn: the brush family draws its
    // ink until the page's queue says the change has settled.
    if (picturesWait() && m_picture && m_picture->isAlive() && !m_picture->fits(painter)) {
        queuePictureRebuild();
        return false;
    }
    InkPicture::Target target;
    if (!InkPicture::targetOf(painter, &target)) {
        m_picture.reset();
        return false;
    }
    target.pageZoom = page.scaleRatio();
    // A zoom of the page changes every stroke on show at once: a picture
    // made at another zoom stands in, stretched, for this frame, and the
    // exact one is made after it, from the event loop. A stroke's own
    // scale or turn changes few strokes; their pictures are made at once.
    if (!picturesWait() && m_picture && m_picture->pageZoom() != target.pageZoom && m_picture->drawScaled(painter)) {
        InkSettle::queue(this, target);
        return true;
    }
    // A paint that has spent its time on pictures leaves the strokes it
    // shows for the first time (a page just opened) to the settle pass;
    // they show a moment later. A stroke already on show is never left
    // blank: its new picture (after an erase, a turn, a dropped picture)
    // is made at once.
    if (!m_everShown && !InkSettle::mayMakePicture()) {
        InkSettle::queue(this, target);
        return true;
    }
    m_everShown = true;
    if (!m_picture)
        m_picture = std::make_unique<InkPicture>();
    const bool made = m_picture->make(target, boundingRect(), [this](QPainter *p) { paintInk(p, QRectF()); });
    return made && m_picture->draw(painter);
}

void CustomInkItem::settlePicture(const InkPicture::Target &target)
{
    if (!m_cacheValid || m_pictureWaits || !scene())
        return;
    // Its turn has come: should the cache drop the picture before the
    // repaint, that paint makes it again at once rather than leaving it for
    // another turn.
    m_everShown = true;
    // A paint of another part of the View may have made the picture
    // meanwhile; the part this paint left blank still waits for a repaint.
    if (!m_picture || !m_picture->isAlive() || !m_picture->fits(target.toDevice)) {
        if (!m_picture)
            m_picture = std::make_unique<InkPicture>();
        m_picture->make(target, boundingRect(), [this](QPainter *p) { paintInk(p, QRectF()); });
    }
    // Painted either way: from the picture, or as ink when none could be
    // made.
    update();
}

void CustomInkItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    if (isBeingWritten() || !painter->isActive())
        return;
    WorkSpace *page = workSpace();
    if (!should_paint_item(page, this))
        return;
    if (m_cacheValid && widget && !page->isRenderItem() && paintPicture(painter, *page))
        return;
    const QRectF exposed = InkPaint::exposedArea(painter);
    if (painter->opacity() < 1 && inkOverlaps()
        && InkPicture::drawOnce(painter, boundingRect(), [&](QPainter *p) { paintInk(p, exposed); }))
        return;
    paintInk(painter, exposed);
}
