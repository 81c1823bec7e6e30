/*
 * Serialises page changes into a binary log that can be replayed. Each writer calls begin(), which
 * puts an opcode into the memory buffer through stream, and then appends that record's fields, so
 * the order of the << calls is the file format and a reader must match it. Later records sit in
 * memory until testBuffer() finds the buffer past the threshold, so a reader calls flushBuffer()
 * before it opens recorderFilePath(), as PagePlayer::play() does.
 */
#include "canvas/pagerecorder.h"

#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "records/variant.h"

#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QDebug>
#include <QImage>
#include <QTransform>

namespace {
constexpr qint64 FlushThreshold = 1048576;
} // namespace

PageRecorder::PageRecorder(const QUuid &pageId)
    : pageId(pageId)
{
    initialize();
}

// The log lives only as long as the recorder: the file is removed here, and bytes still in the
// buffer are dropped without a flush.
PageRecorder::~PageRecorder()
{
    qDebug() << "Destroy PageRecorder";
    // The stream was made on buffer, so it goes before the buffer is closed.
    stream.reset();
    if (file.isOpen())
        file.close();
    if (buffer.isOpen())
        buffer.close();
    if (!filePath.isEmpty())
        QFile::remove(filePath);
}

void PageRecorder::initialize()
{
    // The record file is named by the page, inside the private per-process
    // folder, never under a guessable name in the shared temp folder.
    filePath = CoreTempDir::filePath(pageId.toString());
    if (!filePath.isEmpty()) {
        if (QFile::exists(filePath))
            QFile::remove(filePath);
        file.setFileName(filePath);
        if (!file.open(QIODevice::WriteOnly))
            qWarning() << "PageRecorder: cannot open" << filePath;
    }
    // Opened even when there is no file, so the writers still have a stream to write to.
    buffer.open(QIODevice::WriteOnly);
    stream = makeCoreStream(&buffer);
    stepCount = 0;
}

void PageRecorder::flushBuffer()
{
    if (file.isOpen()) {
        // Only the bytes up to pos() belong to this batch. Rewinding does not shrink the array:
        // after a batch of 1,100,000 bytes and then one of 300, data() still holds 1,100,000
        // bytes, of which 300 are new.
        file.write(buffer.data().constData(), buffer.pos());
        // Hands the bytes to the system, so another QFile on the same path can read them.
        file.flush();
    }
    // Rewinds with or without an open file; without one the batch is dropped, and the buffer does
    // not keep growing.
    buffer.seek(0);
}

void PageRecorder::testBuffer()
{
    if (buffer.pos() > FlushThreshold)
        flushBuffer();
}

QString PageRecorder::recorderFilePath() const
{
    return filePath;
}

int PageRecorder::recordCount() const
{
    return stepCount;
}

QDataStream &PageRecorder::begin(RecordOp op, bool countsStep)
{
    // Checked before the opcode goes in, so this flush falls between records. A large record can
    // carry the buffer well past the threshold; the next begin() then writes it out.
    testBuffer();
    *stream << qint32(op);
    // A gesture counts once, at its opening record: beginMoveItem(), three moveItem() and
    // endMoveItem() write five records but raise recordCount() by 1.
    if (countsStep)
        ++stepCount;
    return *stream;
}

void PageRecorder::createWorkSpace()
{
    begin(RecordOpCreateWorkSpace, true);
}

void PageRecorder::setBackgroundColor(const QColor &color)
{
    begin(RecordOpSetBackgroundColor, true) << color;
}

void PageRecorder::setBackgroundImage(const QImage &image)
{
    begin(RecordOpSetBackgroundImage, true) << image;
}

void PageRecorder::setBackgroundTexture(const QImage &image)
{
    begin(RecordOpSetBackgroundTexture, true) << image;
}

void PageRecorder::roam(const QPointF &delta)
{
    begin(RecordOpRoam, true) << delta;
}

void PageRecorder::selectItemWithTouch(const QUuid &id, const QList<QTouchEvent::TouchPoint> &points)
{
    QDataStream &s = begin(RecordOpSelectItemWithTouch, false);
    // The count precedes the points because a record has no end mark; an empty list still writes
    // its 0.
    s << id << qint32(points.size());
    for (const QTouchEvent::TouchPoint &p : points)
        s << qint32(p.state()) << p.scenePos() << p.lastScenePos();
}

void PageRecorder::beginMoveItem()
{
    begin(RecordOpBeginMoveItem, true);
}

void PageRecorder::moveItem(const QUuid &id, const QPointF &pos)
{
    begin(RecordOpMoveItem, false) << id << pos;
}

void PageRecorder::endMoveItem()
{
    begin(RecordOpEndMoveItem, false);
}

void PageRecorder::beginChangeShape()
{
    begin(RecordOpBeginChangeShape, true);
}

void PageRecorder::changeShape(const QUuid &id, const Variant &value)
{
    begin(RecordOpChangeShape, false) << id << value;
}

void PageRecorder::endChangeShape()
{
    begin(RecordOpEndChangeShape, false);
}

void PageRecorder::beginAddRemoveItem()
{
    begin(RecordOpBeginAddRemoveItem, true);
}

void PageRecorder::removeItem(const QUuid &id)
{
    begin(RecordOpRemoveItem, false) << id;
}

void PageRecorder::addItem(const QUuid &id)
{
    begin(RecordOpAddItem, false) << id;
}

void PageRecorder::endAddRemoveItem()
{
    begin(RecordOpEndAddRemoveItem, false);
}

void PageRecorder::transformChanged(const QUuid &id, const QTransform &transform)
{
    begin(RecordOpTransformChanged, true) << id << transform;
}

void PageRecorder::scaleOrRotationChanged(const QUuid &id, const QPointF &origin, double scale,
                                          double rotation)
{
    begin(RecordOpScaleOrRotationChanged, true) << id << origin << scale << rotation;
}

void PageRecorder::addToGroup(const QList<QUuid> &members, const QUuid &group)
{
    QDataStream &s = begin(RecordOpAddToGroup, false);
    s << qint32(members.size());
    for (const QUuid &id : members)
        s << id;
    s << group;
}

void PageRecorder::removeFromGroup(const QUuid &group)
{
    begin(RecordOpRemoveFromGroup, false) << group;
}

void PageRecorder::writeErase(RecordOp op, int width, const QList<QPointF> &points,
                              const QList<QUuid> &ids)
{
    QDataStream &s = begin(op, false);
    s << qint32(width) << qint32(points.size());
    for (const QPointF &p : points)
        s << p;
    s << qint32(ids.size());
    for (const QUuid &id : ids)
        s << id;
}

void PageRecorder::erasePixel(int width, const QList<QPointF> &points, const QList<QUuid> &ids)
{
    writeErase(RecordOpErasePixel, width, points, ids);
}

void PageRecorder::restorErasePixel(int width, const QList<QPointF> &points, const QList<QUuid> &ids)
{
    writeErase(RecordOpRestorErasePixel, width, points, ids);
}

void PageRecorder::fillColor(const QUuid &id, const QBrush &brush)
{
    begin(RecordOpFillColor, false) << id << brush;
}

void PageRecorder::copyItems(const QList<CustomAbstractItem *> &items, bool visible)
{
    QDataStream &s = begin(RecordOpCopyItems, false);
    s << visible << qint32(items.size());
    for (CustomAbstractItem *item : items)
        writeCustomItem(s, item);
}
