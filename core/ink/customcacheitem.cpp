#include "ink/customcacheitem.h"

#include "items/paintguard.h"

#include "canvas/workspace.h"
#include "platform/coreplatform.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"

#include <QGraphicsObject>
#include <QPainter>

CustomCacheItem::CustomCacheItem(QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
{
    // The picture undoes its stroke's scale and rotation through its own
    // transform rather than by ignoring transformations: the scene keeps
    // such items out of its index and walks every one of them at each
    // repaint, a cost that would follow the number of strokes on the page.
    setFlags(ItemStacksBehindParent);
}

void CustomCacheItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (!should_paint_item(qobject_cast<WorkSpace *>(scene()), this))
        return;
    QGraphicsPixmapItem::paint(painter, option, widget);
}

bool CustomCacheItem::renderOwner(CustomAbstractItem *owner)
{
    setPixmap(QPixmap());
    WorkSpace *page = owner ? owner->workSpace() : nullptr;
    if (!page)
        return false;
    const QRectF r = owner->sceneBoundingRect();
    if (!qIsFinite(r.x()) || !qIsFinite(r.y()) || !qIsFinite(r.width()) || !qIsFinite(r.height()))
        return false;
    // One picture pixel per scene unit: the inverse of the stroke's scene
    // scale and rotation (the View never transforms).
    const QTransform toScene = owner->sceneTransform();
    const QTransform linear(toScene.m11(), toScene.m12(), toScene.m21(), toScene.m22(), 0, 0);
    bool invertible = false;
    const QTransform undo = linear.inverted(&invertible);
    if (!invertible)
        return false;
    setTransform(undo);
    setPos(owner->mapFromScene(r.topLeft()));
    const QRect R = qt4ToRect(r);
    if (R.width() <= 0 || R.height() <= 0 || R.width() > MaxSide || R.height() > MaxSide
        || qint64(R.width()) * R.height() * 4 > MaxBytes)
        return false;
    QPixmap picture(R.size());
    if (picture.isNull())
        return false;
    picture.fill(QColor(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&picture))
        return false;
    page->renderItem(&painter, owner);
    painter.end();
    setPixmap(picture);
    return true;
}

void CustomCacheItem::followItemChange(QGraphicsObject *owner, CustomCacheItem *cache, bool cacheValid,
                                       int change, const QVariant &value)
{
    switch (change) {
    case QGraphicsItem::ItemParentChange:
        if (cacheValid) {
            QGraphicsItem *parent = owner->parentItem();
            if (parent && parent->type() == CustomItemTypeGroup && parent->toGraphicsObject())
                QObject::disconnect(parent->toGraphicsObject(), SIGNAL(transformHasChanged()), owner,
                                    SLOT(clearCacheItem()));
        }
        break;
    case QGraphicsItem::ItemParentHasChanged:
        if (cacheValid) {
            QGraphicsItem *parent = value.value<QGraphicsItem *>();
            if (parent && parent->type() == CustomItemTypeGroup && parent->toGraphicsObject())
                QObject::connect(parent->toGraphicsObject(), SIGNAL(transformHasChanged()), owner,
                                 SLOT(clearCacheItem()));
        }
        break;
    // Every change of the stroke's own geometry: the picture shows the
    // stroke as it was placed when the picture was made.
    case QGraphicsItem::ItemTransformHasChanged:
    case QGraphicsItem::ItemRotationHasChanged:
    case QGraphicsItem::ItemScaleHasChanged:
    case QGraphicsItem::ItemTransformOriginPointHasChanged:
        if (cache)
            cache->setPixmap(QPixmap());
        break;
    default:
        break;
    }
}
