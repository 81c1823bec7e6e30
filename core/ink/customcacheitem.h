#pragma once

#include "core_global.h"

#include <QGraphicsPixmapItem>

class CustomAbstractItem;
class QGraphicsObject;
class WorkSpace;

// The picture child through which a finished ink stroke is shown: drawn one
// pixmap pixel per scene unit (so per View pixel), behind its stroke, its
// own transform undoing the stroke's scale and rotation.
class CORE_EXPORT CustomCacheItem : public QGraphicsPixmapItem
{
public:
    // Pictures beyond these limits are not made; the stroke stays vector.
    static constexpr int MaxSide = 8192;
    static constexpr qint64 MaxBytes = 64LL * 1024 * 1024;

    explicit CustomCacheItem(QGraphicsItem *parent);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;

    // Renders owner (this item's parent) through its page into a transparent
    // picture one pixel per scene unit and places it at the owner's scene
    // bounds. False, with a null picture, when there is no page or the
    // picture cannot be made or drawn.
    bool renderOwner(CustomAbstractItem *owner);

    // What every ink stroke does on parent and transform changes: follow a
    // group's transformHasChanged() with clearCacheItem() while the cache is
    // valid, and drop the picture when the stroke's transform, rotation,
    // scale or transform origin changes.
    static void followItemChange(QGraphicsObject *owner, CustomCacheItem *cache, bool cacheValid,
                                 int change, const QVariant &value);
};
