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
    setFlags(ItemIgnoresTransformations | ItemStacksBehindParent);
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
