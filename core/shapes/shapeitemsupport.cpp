#include "shapes/shapeitemsupport.h"

#include "items/customabstractitem.h"
#include "items/itemgeometry.h"
#include "records/inkrecord.h"

namespace ShapeItemSupport {

void copyLook(CustomAbstractItem *to, const CustomAbstractItem &from)
{
    to->setFlags(from.flags());
    to->setCacheMode(from.cacheMode());
    to->CustomAbstractItem::setPen(from.pen());
    to->CustomAbstractItem::setBrush(from.brush());
    InkRecord::copyPlacement(to, from);
}

QRectF framedBounds(const QRectF &rect, QRectF *cache)
{
    *cache = rect.adjusted(-1, -1, 1, 1);
    return *cache;
}

QPainterPath cachedBoundsShape(const QRectF &rect, QRectF *cache, const QPen &pen)
{
    if (cache->isNull())
        framedBounds(rect, cache);
    QPainterPath path;
    path.addRect(*cache);
    return shapeFromPath(path, pen);
}

} // namespace ShapeItemSupport
