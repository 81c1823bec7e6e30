/*
 * Turns each reported page change into an opcode and its payload, collected in a memory buffer
 * that goes to a private file in large chunks. The public writers start a record with begin(),
 * directly or through a helper, and stream the payload right behind it, so the next begin() may
 * come only once that payload is complete. begin() also keeps the step count. The field order and
 * widths written here are the format RecordReplay reads back, so a changed payload needs the same
 * change there. Grouped changes need their begin, inner and end calls in that order.
 */
#include "canvas/recording/pagerecorder.h"

#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/graphicseffect.h"
#include "records/itemkinds.h"
#include "records/itemrecord.h"
#include "records/variant.h"

#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QTransform>

Q_LOGGING_CATEGORY(lcPageRecorder, "core.canvas.recorder", QtInfoMsg)

namespace {
// Reserves a fresh name "{page-id}-XXXXXX" in the private folder, so two
// recorders never share a file even for one page id.
QString reserveRecordFile(const QUuid &pageId)
{
    const QString folder = CoreTempDir::path();
    if (folder.isEmpty())
        return QString();
    // Opening the temporary file creates it under a unique name. With auto-removal off it stays on
    // disk when this local object goes, so the name remains taken until initialize() opens the
    // file again; from then on the recorder has to remove it.
    QTemporaryFile reserved(folder + QLatin1Char('/') + pageId.toString() + QStringLiteral("-XXXXXX"));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        return QString();
    return reserved.fileName();
}
} // namespace

PageRecorder::PageRecorder(const QUuid &pageId)
    : pageId(pageId)
{
    initialize();
}

PageRecorder::~PageRecorder()
{
    qCDebug(lcPageRecorder) << "Destroy PageRecorder";
    // The stream writes into the buffer, so it goes first. Records still in the buffer are dropped
    // rather than flushed, since the file is deleted here; it is closed before that because some
    // platforms refuse to delete an open file.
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
    filePath = reserveRecordFile(pageId);
    if (!filePath.isEmpty()) {
        file.setFileName(filePath);
        // Unbuffered, so a failed write shows at once and the file can be
        // cut back to its last whole record.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            // The reserved file already exists on disk, so a failed open has to delete it. The
            // empty filePath then stands for "no file", both for the warning below and for the
            // destructor.
            QFile::remove(filePath);
            filePath.clear();
        }
    }
    if (filePath.isEmpty())
        qCWarning(lcPageRecorder) << "PageRecorder: cannot open a record file for page" << pageId.toString() << "in"
                                  << CoreTempDir::path();
    // Opened even without a record file: the writers work all the same and the records gather in
    // memory.
    buffer.open(QIODevice::WriteOnly);
    stream = makeCoreStream(&buffer);
    stepCount = 0;
    savedStepCount = 0;
}

bool PageRecorder::isFileOpen() const
{
    return file.isOpen();
}

qint64 PageRecorder::pendingBytes() const
{
    return buffer.pos();
}

bool PageRecorder::flushBuffer()
{
    // The position, not the size of the buffer's data, is the amount to write. seek(0) after a
    // flush keeps the old bytes, so data() may hold a mebibyte of records that are already in the
    // file behind, say, 200 new bytes.
    const qint64 size = buffer.pos();
    bool written = file.isOpen();
    if (written && size > 0) {
        const qint64 before = file.size();
        written = file.write(buffer.data().constData(), size) == size;
        if (!written) {
            // A torn tail would make the player read a record from its
            // middle; the whole chunk is retried later instead.
            file.resize(before);
        }
    }
    if (!written) {
        if (!writeFailed)
            qCWarning(lcPageRecorder) << "PageRecorder: cannot write the record file" << filePath << "- keeping" << size
                                      << "bytes in memory";
        writeFailed = true;
        // Counts on from the present size: a failure at 1048600 bytes puts the next automatic
        // attempt past 2097176 bytes. A direct call of flushBuffer() tries at once.
        nextFlushAt = size + FlushThreshold;
        return false;
    }
    if (writeFailed)
        qCInfo(lcPageRecorder) << "PageRecorder: record file" << filePath << "written again";
    writeFailed = false;
    nextFlushAt = FlushThreshold;
    buffer.seek(0);
    return true;
}

void PageRecorder::testBuffer()
{
    if (buffer.pos() > nextFlushAt)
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

bool PageRecorder::countsStep(int op)
{
    // Opcodes 1 to 9 count as one range. The stroke ends 10, 12 and 14 do not count, as the player
    // joins them to the record after them. A move, shape or add/remove group counts once, through
    // its begin record, however many inner records follow.
    return (op >= RecordOpCreateWorkSpace && op <= RecordOpWritingWithHardPen)
           || op == RecordOpWritingWithChineseBrushPen || op == RecordOpWritingWithBrushPen
           || op == RecordOpBeginSelectWithTouch || op == RecordOpBeginMoveItem || op == RecordOpBeginChangeShape
           || op == RecordOpBeginAddRemoveItem || op == RecordOpTransformChanged
           || op == RecordOpScaleOrRotationChanged;
}

QDataStream &PageRecorder::begin(RecordOp op)
{
    // Must come before the opcode: here the buffer ends with a complete record, so the chunk that
    // reaches the file does too. A flush in the middle of a record could leave the file ending in
    // half of one.
    testBuffer();
    *stream << qint32(op);
    if (countsStep(op))
        ++stepCount;
    return *stream;
}

void PageRecorder::createWorkSpace()
{
    begin(RecordOpCreateWorkSpace);
}

void PageRecorder::setBackgroundColor(const QColor &color)
{
    begin(RecordOpSetBackgroundColor) << color;
}

void PageRecorder::setBackgroundImage(const QImage &image)
{
    begin(RecordOpSetBackgroundImage) << image;
}

void PageRecorder::clearBackgroundImage()
{
    begin(RecordOpClearBackgroundImage);
}

void PageRecorder::setBackgroundTexture(const QImage &image)
{
    begin(RecordOpSetBackgroundTexture) << image;
}

void PageRecorder::clearBackgroundTexture()
{
    begin(RecordOpClearBackgroundTexture);
}

void PageRecorder::roam(const QPointF &delta)
{
    begin(RecordOpRoam) << delta;
}

// The fill record at the end goes through fillColor() and so through begin(), which may flush and
// writes an opcode. It has to stay behind the effect field, or that opcode would land inside the
// creation record.
void PageRecorder::createItem(QGraphicsItem *item)
{
    QDataStream &s = begin(RecordOpCreateItem);
    const int type = item ? item->type() : int(CustomItemTypeUnknown);
    const ItemKind *row = ItemKinds::find(type);
    // Only page items carry an id; anything else that reports a registered
    // type is not what the row was written for.
    auto *custom = row && row->writeCreation ? dynamic_cast<CustomAbstractItem *>(item) : nullptr;
    if (!custom) {
        s << qint32(CustomItemTypeUnknown);
        return;
    }
    // This head has to match what RecordReplay::createItem() reads: type, id, position, then the z
    // value for rows with storesZ alone.
    s << qint32(type) << custom->id() << custom->pos();
    if (row->storesZ)
        s << double(custom->zValue());
    row->writeCreation(s, custom);
    // The flag is set only for an effect the reader can rebuild, so a
    // reader never loses its place on an effect of another class.
    writeGraphicsEffectField(s, custom->graphicsEffect());
    // The creation record of a fillable kind carries no brush (the mask's
    // does), so a shape reported with its fill already set would replay
    // empty. The fill follows as the record the fill tool writes.
    if (row->facts.testFlag(ItemFact::Fillable) && !row->facts.testFlag(ItemFact::FillInCreation)
        && custom->brush().style() != Qt::NoBrush)
        fillColor(custom->id(), custom->brush());
}

void PageRecorder::writeStroke(RecordOp op, const QList<QUuid> &ids, const QList<QPointF> &points)
{
    QDataStream &s = begin(op);
    // The count has to equal the pairs that follow: 3 ids with 2 points give a count of 2 and two
    // pairs, and the third id is dropped.
    const int n = qMin(ids.size(), points.size());
    s << qint32(n);
    for (int i = 0; i < n; ++i)
        s << ids.at(i) << points.at(i);
}

void PageRecorder::writingWithHardPen(const QList<QUuid> &ids, const QList<QPointF> &points)
{
    writeStroke(RecordOpWritingWithHardPen, ids, points);
}

void PageRecorder::endWritingWithHardPen(const QUuid &id)
{
    begin(RecordOpEndWritingWithHardPen) << id;
}

void PageRecorder::writingWithChineseBrushPen(const QList<QUuid> &ids, const QList<QPointF> &points)
{
    writeStroke(RecordOpWritingWithChineseBrushPen, ids, points);
}

void PageRecorder::endWritingWithChineseBrushPen(const QUuid &id)
{
    begin(RecordOpEndWritingWithChineseBrushPen) << id;
}

void PageRecorder::writingWithBrushPen(const QList<QUuid> &ids, const QList<QPointF> &points)
{
    writeStroke(RecordOpWritingWithBrushPen, ids, points);
}

void PageRecorder::endWritingWithBrushPen(const QUuid &id)
{
    begin(RecordOpEndWritingWithBrushPen) << id;
}

void PageRecorder::beginSelectWithTouch()
{
    begin(RecordOpBeginSelectWithTouch);
    // Saved after begin() has counted the bracket itself: from 10 steps the count goes to 11, and
    // 11 is saved. Two counted records inside make it 13, and endSelectWithTouch() puts it back to
    // 11.
    savedStepCount = stepCount;
}

void PageRecorder::endSelectWithTouch()
{
    stepCount = savedStepCount;
    begin(RecordOpEndSelectWithTouch);
}

void PageRecorder::selectItemWithTouch(const QUuid &id, const QList<QTouchEvent::TouchPoint> &points)
{
    QDataStream &s = begin(RecordOpSelectItemWithTouch);
    s << id << qint32(points.size());
    for (const QTouchEvent::TouchPoint &p : points)
        s << qint32(p.state()) << p.scenePos() << p.lastScenePos();
}

void PageRecorder::beginMoveItem()
{
    begin(RecordOpBeginMoveItem);
}

// Belongs between beginMoveItem() and endMoveItem(): the player refuses a move record found
// outside its group. changeShape(), removeItem() and addItem() depend on their groups in the same
// way.
void PageRecorder::moveItem(const QUuid &id, const QPointF &pos)
{
    begin(RecordOpMoveItem) << id << pos;
}

void PageRecorder::endMoveItem()
{
    begin(RecordOpEndMoveItem);
}

void PageRecorder::beginChangeShape()
{
    begin(RecordOpBeginChangeShape);
}

void PageRecorder::changeShape(const QUuid &id, const Variant &value)
{
    begin(RecordOpChangeShape) << id << value;
}

void PageRecorder::endChangeShape()
{
    begin(RecordOpEndChangeShape);
}

void PageRecorder::beginAddRemoveItem()
{
    begin(RecordOpBeginAddRemoveItem);
}

void PageRecorder::removeItem(const QUuid &id)
{
    begin(RecordOpRemoveItem) << id;
}

void PageRecorder::addItem(const QUuid &id)
{
    begin(RecordOpAddItem) << id;
}

void PageRecorder::endAddRemoveItem()
{
    begin(RecordOpEndAddRemoveItem);
}

void PageRecorder::transformChanged(const QUuid &id, const QTransform &transform)
{
    begin(RecordOpTransformChanged) << id << transform;
}

void PageRecorder::scaleOrRotationChanged(const QUuid &id, const QPointF &origin, double scale, double rotation)
{
    begin(RecordOpScaleOrRotationChanged) << id << origin << scale << rotation;
}

void PageRecorder::addToGroup(const QList<QUuid> &members, const QUuid &group)
{
    QDataStream &s = begin(RecordOpAddToGroup);
    s << qint32(members.size());
    for (const QUuid &id : members)
        s << id;
    s << group;
}

void PageRecorder::removeFromGroup(const QUuid &group)
{
    begin(RecordOpRemoveFromGroup) << group;
}

// The two lists are independent and each has its own count in front, unlike the pairs of a stroke:
// 5 points and 2 ids mean that both items are erased along all 5 points.
void PageRecorder::writeErase(RecordOp op, int width, const QList<QPointF> &points, const QList<QUuid> &ids)
{
    QDataStream &s = begin(op);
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
    begin(RecordOpFillColor) << id << brush;
}

void PageRecorder::copyItems(const QList<CustomAbstractItem *> &items, bool visible)
{
    // A null entry would leave the count one record short of what follows.
    const int n = int(items.size() - items.count(nullptr));
    QDataStream &s = begin(RecordOpCopyItems);
    s << visible << qint32(n);
    for (CustomAbstractItem *item : items) {
        if (item)
            writeCustomItem(s, item);
    }
}
