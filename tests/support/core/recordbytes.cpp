/*
 * Turns items into bytes and back, so tests can compare a rebuilt item with its original. write()
 * and read() handle the item record, a type and a body; creation() and build() handle the
 * recorder's creation record, which adds an operation, id, position, sometimes z, and an effect.
 * Both readers return null when the bytes don't fit.
 */
#include "recordbytes.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/graphicseffect.h"
#include "records/recordreader.h"
#include "platform/coreplatform.h"
#include "items/customabstractitem.h"
#include "records/itemkinds.h"
#include "records/itemrecord.h"

#include <QFile>
#include <QGraphicsEffect>
#include <QTransform>

namespace RecordBytes {

QByteArray write(CustomAbstractItem *item)
{
    QByteArray bytes;
    auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
    writeCustomItem(*out, item);
    return bytes;
}

CustomAbstractItem *read(const QByteArray &bytes, QGraphicsItem *parent, QDataStream::Status *status)
{
    QByteArray copy = bytes;
    auto in = makeCoreStream(&copy, QIODevice::ReadOnly);
    qint32 type = 0;
    *in >> type;
    const ItemKind *kind = ItemKinds::find(type);
    // A stream error keeps its own status; an unknown type, or a kind without create or readBody,
    // is reported as corrupt data. status must not be null.
    if (in->status() != QDataStream::Ok || !kind || !kind->create || !kind->readBody) {
        *status = in->status() != QDataStream::Ok ? in->status() : QDataStream::ReadCorruptData;
        return nullptr;
    }
    CustomAbstractItem *item = kind->create(parent);
    kind->readBody(*in, item);
    *status = in->status();
    // readBody() may stop partway, so a half-read item is deleted rather than returned.
    if (*status != QDataStream::Ok) {
        delete item;
        return nullptr;
    }
    return item;
}

QByteArray creation(CustomAbstractItem *item)
{
    PageRecorder recorder(QUuid::createUuid());
    recorder.createItem(item);
    // Buffered bytes must reach the file before it is read back below.
    recorder.flushBuffer();
    QFile file(recorder.recorderFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CustomAbstractItem *build(const QByteArray &creationRecord, QGraphicsItem *parent, QGraphicsScene *sourcePage)
{
    QByteArray copy = creationRecord;
    auto in = makeCoreStream(&copy, QIODevice::ReadOnly);
    qint32 op = 0;
    qint32 type = 0;
    *in >> op >> type;
    const ItemKind *row = ItemKinds::find(type);
    if (op != RecordOpCreateItem || !row || !row->buildReplay)
        return nullptr;
    PlayerBuildContext context;
    context.parent = parent;
    context.sourcePage = sourcePage;
    context.type = type;
    QPointF pos;
    double z = 0;
    *in >> context.id;
    // The z value is read only for kinds that store it; reading it for others would shift the
    // fields after it.
    if (!RecordReader::readPoint(*in, pos) || (row->storesZ && !RecordReader::readReal(*in, z)))
        return nullptr;
    CustomAbstractItem *item = row->buildReplay(*in, context);
    QGraphicsEffect *effect = nullptr;
    readGraphicsEffectField(*in, effect);
    // Leftover bytes count as failure too, since they show that the builder read less than was
    // written. The effect isn't attached yet, so it is deleted separately.
    if (!item || in->status() != QDataStream::Ok || !in->atEnd()) {
        delete item;
        delete effect;
        return nullptr;
    }
    item->setId(context.id);
    item->setPos(pos);
    if (row->storesZ)
        item->setZValue(z);
    if (effect)
        item->setGraphicsEffect(effect);
    return item;
}

void setSampleFrame(CustomAbstractItem *item)
{
    // Values that differ from a new item's defaults, so a field lost on the way shows up.
    item->setZValue(-4);
    item->setOpacity(0.5);
    item->setPos(30, 40);
    item->setTransform(QTransform().rotate(30));
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(3);
    item->setGraphicsEffect(blur);
}

QString frameMismatch(const CustomAbstractItem *read, const CustomAbstractItem *original)
{
    if (!read || !original)
        return QStringLiteral("no item");
    if (read->id() != original->id())
        return QStringLiteral("id");
    if (read->zValue() != original->zValue())
        return QStringLiteral("z value");
    if (read->opacity() != original->opacity())
        return QStringLiteral("opacity");
    if (read->pos() != original->pos())
        return QStringLiteral("position");
    if (read->transform() != original->transform())
        return QStringLiteral("transform");
    const auto *blur = qobject_cast<const QGraphicsBlurEffect *>(original->graphicsEffect());
    const auto *readBlur = qobject_cast<const QGraphicsBlurEffect *>(read->graphicsEffect());
    // Two missing blurs match and one missing blur differs; the radii are compared only when both
    // exist.
    if (bool(blur) != bool(readBlur) || (blur && blur->blurRadius() != readBlur->blurRadius()))
        return QStringLiteral("blur");
    return QString();
}

} // namespace RecordBytes
