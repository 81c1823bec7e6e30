#include "recordtestkind.h"

#include "records/itemkinds.h"
#include "records/graphicseffect.h"
#include "records/itemrecord.h"
#include "testitem.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QGraphicsEffect>

void registerRecordTestKind()
{
    // Only the record and copy part of the row is the stand-in's; the
    // creation record, its replay and the kind facts stay the real class's.
    const ItemKind *real = ItemKinds::find(TestItem::Type);
    ItemKind kind = real ? *real : ItemKind();
    kind.type = TestItem::Type;
    kind.updateCache = nullptr;
    kind.create = [](QGraphicsItem *parent) -> CustomAbstractItem * {
        return new TestItem(QRectF(0, 0, 100, 50), parent);
    };
    kind.writeBody = [](QDataStream &s, CustomAbstractItem *item) -> QDataStream & {
        s << item->id() << item->pos() << item->transform() << double(item->zValue()) << double(item->opacity());
        return writeGraphicsEffectField(s, item->graphicsEffect());
    };
    kind.readBody = [](QDataStream &s, CustomAbstractItem *item) -> QDataStream & {
        QUuid id;
        QPointF pos;
        QTransform t;
        double z = 0;
        double opacity = 1;
        s >> id;
        if (!RecordReader::check(s) || !RecordReader::readPoint(s, pos) || !RecordReader::readTransform(s, t)
            || !RecordReader::readReal(s, z) || !RecordReader::readReal(s, opacity))
            return s;
        QGraphicsEffect *effect = nullptr;
        readGraphicsEffectField(s, effect);
        item->setId(id);
        item->setPos(pos);
        item->setTransform(t);
        item->setZValue(z);
        item->setOpacity(opacity);
        if (effect)
            item->setGraphicsEffect(effect);
        return s;
    };
    kind.copy = [](CustomAbstractItem *item) -> CustomAbstractItem * {
        auto *copy = new TestItem(static_cast<TestItem *>(item));
        copy->setZValue(item->zValue());
        copy->setOpacity(item->opacity());
        return copy;
    };
    ItemKinds::add(kind);
}
