/*
 * Writes, reads and copies item records by looking up the item's type in ItemKinds and calling
 * that row's functions. Reading goes through readCustomItem, which counts nesting and catches
 * memory failure, and then readRecord, which reads the type, creates the item, lets readBody fill
 * it and checks its placement. A body that holds further records comes back through
 * readCustomItem, so the thread-local depth spans the whole nest. Read errors are reported as a
 * null item with a bad stream status.
 */
#include "records/itemrecord.h"

#include "items/customabstractitem.h"
#include "records/itemkinds.h"
#include "records/recordreader.h"
#include "items/customitemtype.h"

#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QTransform>
#include <memory>
#include <new>

namespace {
// Nesting of readCustomItem calls on this thread.
thread_local int readDepth = 0;

// A guard object, so that the depth also drops when an exception leaves the call.
struct DepthGuard
{
    DepthGuard() { ++readDepth; }
    ~DepthGuard() { --readDepth; }
};

// Types that were never given a body: their records are the type alone.
bool isBodylessType(int type)
{
    return type == QGraphicsItem::UserType || type == CustomItemTypeWriting + 3 || type == CustomItemTypeMeasureTool;
}

bool placementIsFinite(const CustomAbstractItem *item)
{
    return RecordReader::isFinite(item->pos()) && RecordReader::isFinite(item->transform()) && qIsFinite(item->zValue())
           && qIsFinite(item->opacity());
}

CustomAbstractItem *readRecord(QDataStream &stream, QGraphicsItem *parent)
{
    qint32 type = 0;
    stream >> type;
    if (stream.status() != QDataStream::Ok)
        return nullptr;
    if (isBodylessType(type))
        return nullptr;
    const ItemKind *kind = ItemKinds::find(type);
    if (!kind || !kind->create || !kind->readBody) {
        qWarning() << "readCustomItem: unknown item type" << Qt::hex << type;
        stream.setStatus(QDataStream::ReadCorruptData);
        return nullptr;
    }
    // The outermost record runs at depth 1, so 64 levels pass and the 65th is refused before its
    // item is made.
    if (readDepth > MaxRecordNesting) {
        qWarning() << "readCustomItem: records nested too deeply";
        stream.setStatus(QDataStream::ReadCorruptData);
        return nullptr;
    }
    std::unique_ptr<CustomAbstractItem> item(kind->create(parent));
    if (!item)
        return nullptr;
    kind->readBody(stream, item.get());
    // Checked on the item itself once the body has set its placement, and only while the stream
    // has no earlier error to keep.
    if (stream.status() == QDataStream::Ok && !placementIsFinite(item.get()))
        stream.setStatus(QDataStream::ReadCorruptData);
    if (stream.status() != QDataStream::Ok)
        return nullptr; // deletes the half-read item and takes it off parent
    return item.release();
}
} // namespace

QDataStream &writeCustomItem(QDataStream &stream, CustomAbstractItem *item)
{
    if (!item)
        return stream;
    const int type = item->type();
    stream << qint32(type);
    const ItemKind *kind = ItemKinds::find(type);
    if (kind && kind->writeBody)
        kind->writeBody(stream, item);
    return stream;
}

CustomAbstractItem *readCustomItem(QDataStream &stream, QGraphicsItem *parent)
{
    if (stream.status() != QDataStream::Ok)
        return nullptr;
    DepthGuard depth;
    // Nested calls do not catch: bad_alloc travels to the outermost call, and the unique_ptr of
    // each record on the way frees its half-read item.
    if (readDepth > 1)
        return readRecord(stream, parent);
    // A corrupt count inside a Qt type (dash patterns, gradient stops,
    // images) can still ask for more memory than there is.
    try {
        return readRecord(stream, parent);
    } catch (const std::bad_alloc &) {
        qWarning() << "readCustomItem: out of memory while reading a record";
        stream.setStatus(QDataStream::ReadCorruptData);
        return nullptr;
    }
}

CustomAbstractItem *copyCustomItem(CustomAbstractItem *item)
{
    if (!item)
        return nullptr;
    const int type = item->type();
    if (type < CustomItemTypeWriting || type > CustomItemTypeMask || type == CustomItemTypeMeasureTool
        || type == CustomItemTypeWriting + 3)
        return nullptr;
    const ItemKind *kind = ItemKinds::find(type);
    if (!kind || !kind->copy)
        return nullptr;
    return kind->copy(item);
}
