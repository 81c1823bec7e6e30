#include "recordbytes.h"

#include "canvas/pagerecorder.h"
#include "platform/coreplatform.h"
#include "items/customabstractitem.h"
#include "records/customitemregistry.h"
#include "records/itemrecord.h"

#include <QFile>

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
    const CustomItemKind *kind = CustomItemRegistry::kind(type);
    if (in->status() != QDataStream::Ok || !kind || !kind->create || !kind->readBody) {
        *status = in->status() != QDataStream::Ok ? in->status() : QDataStream::ReadCorruptData;
        return nullptr;
    }
    CustomAbstractItem *item = kind->create(parent);
    kind->readBody(*in, item);
    *status = in->status();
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
    recorder.flushBuffer();
    QFile file(recorder.recorderFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace RecordBytes
