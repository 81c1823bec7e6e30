/*
 * Copies an item's appearance, keeps cached bounds and moves the common fields of apparatus
 * records between stream and item. Reading fills an ApparatusFrame first, and the apply functions
 * then hand it to the item, head before tail. The write and read functions must keep the same
 * field order.
 */
#include "shapes/shapeitemsupport.h"

#include "items/customabstractitem.h"
#include "items/itemgeometry.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QGraphicsEffect>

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
    // A filled cache is used as it stands and rect is ignored, so framedBounds has to run again
    // whenever the rectangle changes.
    if (cache->isNull())
        framedBounds(rect, cache);
    QPainterPath path;
    path.addRect(*cache);
    return shapeFromPath(path, pen);
}

ApparatusFrame::~ApparatusFrame()
{
    delete effect;
}

void writeApparatusHead(QDataStream &stream, CustomAbstractItem *item)
{
    stream << item->id() << double(item->zValue()) << item->pos();
}

void writeApparatusTail(QDataStream &stream, CustomAbstractItem *item)
{
    stream << item->transform();
    writeGraphicsEffectField(stream, item->graphicsEffect());
}

bool readApparatusHead(QDataStream &stream, ApparatusFrame &frame)
{
    using namespace RecordReader;
    // The first failed read stops the chain and leaves later fields at their defaults.
    return readQtValue(stream, frame.id) && readReal(stream, frame.z) && readPoint(stream, frame.pos);
}

bool readApparatusTail(QDataStream &stream, ApparatusFrame &frame)
{
    using namespace RecordReader;
    return readTransform(stream, frame.transform) && check(readGraphicsEffectField(stream, frame.effect));
}

void applyApparatusHead(CustomAbstractItem *item, const ApparatusFrame &frame)
{
    item->setId(frame.id);
    item->setZValue(frame.z);
    item->setPos(frame.pos);
}

void applyApparatusTail(CustomAbstractItem *item, ApparatusFrame &frame)
{
    item->setTransform(frame.transform);
    // The item takes ownership of the effect, so the pointer is cleared below to keep the frame's
    // destructor from deleting it. Without an effect in the frame, the item keeps the one it has.
    if (frame.effect)
        item->setGraphicsEffect(frame.effect);
    frame.effect = nullptr;
}

} // namespace ShapeItemSupport
