#pragma once

#include "core_global.h"

#include <QBuffer>
#include <QFile>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTouchEvent>
#include <QUuid>
#include <memory>

class CustomAbstractItem;
class QDataStream;
class QBrush;
class QColor;
class QGraphicsItem;
class QImage;
class QTransform;
class Variant;

// Opcodes of the record file; 35 to 40 are not used.
enum RecordOp {
    RecordOpCreateWorkSpace = 1,
    RecordOpSetBackgroundColor = 2,
    RecordOpSetBackgroundImage = 3,
    RecordOpClearBackgroundImage = 4,
    RecordOpSetBackgroundTexture = 5,
    RecordOpClearBackgroundTexture = 6,
    RecordOpRoam = 7,
    RecordOpCreateItem = 8,
    RecordOpWritingWithHardPen = 9,
    RecordOpEndWritingWithHardPen = 10,
    RecordOpWritingWithChineseBrushPen = 11,
    RecordOpEndWritingWithChineseBrushPen = 12,
    RecordOpWritingWithBrushPen = 13,
    RecordOpEndWritingWithBrushPen = 14,
    RecordOpBeginSelectWithTouch = 15,
    RecordOpEndSelectWithTouch = 16,
    RecordOpSelectItemWithTouch = 17,
    RecordOpBeginMoveItem = 18,
    RecordOpEndMoveItem = 19,
    RecordOpMoveItem = 20,
    RecordOpBeginChangeShape = 21,
    RecordOpEndChangeShape = 22,
    RecordOpChangeShape = 23,
    RecordOpBeginAddRemoveItem = 24,
    RecordOpEndAddRemoveItem = 25,
    RecordOpRemoveItem = 26,
    RecordOpAddItem = 27,
    RecordOpTransformChanged = 28,
    RecordOpScaleOrRotationChanged = 29,
    RecordOpAddToGroup = 30,
    RecordOpRemoveFromGroup = 31,
    RecordOpCopyItems = 32,
    RecordOpErasePixel = 33,
    RecordOpRestorErasePixel = 34,
    RecordOpFillColor = 41
};

// Appends one record per reported page change to a record file in the
// process's private temporary folder (big-endian, stream version 12, no
// header). Records collect in memory and reach the file whole, in chunks of
// a little over 1 MiB or when flushBuffer() is called; the file is unique to
// this recorder and removed with it. The page owns its recorder and uses it
// on the GUI thread only. The writers are virtual so that a host or a test
// can observe the reports.
class CORE_EXPORT PageRecorder
{
public:
    // The buffer is written out at the start of a record once its position
    // is past this many bytes.
    static constexpr qint64 FlushThreshold = 1048576;

    explicit PageRecorder(const QUuid &pageId);
    virtual ~PageRecorder();

    // Appends the buffered records to the file and rewinds the buffer. When
    // the file is missing or the write fails, the file is cut back to its
    // last whole record, the records stay in memory for the next flush and
    // the result is false (with one warning per failure spell).
    bool flushBuffer();
    QString recorderFilePath() const;
    // Replay steps recorded so far; the player's time base.
    int recordCount() const;
    // Whether the record file was opened; without it the records only live
    // in memory.
    bool isFileOpen() const;
    // Bytes recorded but not yet in the file.
    qint64 pendingBytes() const;

    // Whether a record with this opcode adds one replay step (the touch
    // bracket's end restores the count instead).
    static bool countsStep(int op);

    virtual void createWorkSpace();
    virtual void setBackgroundColor(const QColor &color);
    virtual void setBackgroundImage(const QImage &image);
    virtual void clearBackgroundImage();
    virtual void setBackgroundTexture(const QImage &image);
    virtual void clearBackgroundTexture();
    // Roam delta in scene coordinates.
    virtual void roam(const QPointF &delta);
    // The creation record of a new item: its kind's writeCreation
    // (records/itemkinds.h), or CustomItemTypeUnknown alone. A fillable shape
    // that has a fill already gets a fill record after it.
    virtual void createItem(QGraphicsItem *item);

    // One new scene point per stroke being drawn: the i-th id goes with the
    // i-th point. Lists of different lengths write the shorter count.
    virtual void writingWithHardPen(const QList<QUuid> &ids, const QList<QPointF> &points);
    virtual void endWritingWithHardPen(const QUuid &id);
    virtual void writingWithChineseBrushPen(const QList<QUuid> &ids, const QList<QPointF> &points);
    virtual void endWritingWithChineseBrushPen(const QUuid &id);
    virtual void writingWithBrushPen(const QList<QUuid> &ids, const QList<QPointF> &points);
    virtual void endWritingWithBrushPen(const QUuid &id);

    // A touch bracket counts as one replay step, whatever it holds.
    virtual void beginSelectWithTouch();
    virtual void endSelectWithTouch();
    virtual void selectItemWithTouch(const QUuid &id, const QList<QTouchEvent::TouchPoint> &points);

    virtual void beginMoveItem();
    virtual void moveItem(const QUuid &id, const QPointF &pos);
    virtual void endMoveItem();

    virtual void beginChangeShape();
    // One item's new shape value inside a shape-change group.
    virtual void changeShape(const QUuid &id, const Variant &value);
    virtual void endChangeShape();

    virtual void beginAddRemoveItem();
    virtual void removeItem(const QUuid &id);
    virtual void addItem(const QUuid &id);
    virtual void endAddRemoveItem();

    virtual void transformChanged(const QUuid &id, const QTransform &transform);
    // origin in item coordinates, rotation in degrees.
    virtual void scaleOrRotationChanged(const QUuid &id, const QPointF &origin, double scale, double rotation);
    virtual void addToGroup(const QList<QUuid> &members, const QUuid &group);
    virtual void removeFromGroup(const QUuid &group);

    // Full item records of copies that appeared on the page.
    virtual void copyItems(const QList<CustomAbstractItem *> &items, bool visible);
    virtual void erasePixel(int width, const QList<QPointF> &points, const QList<QUuid> &ids);
    virtual void restorErasePixel(int width, const QList<QPointF> &points, const QList<QUuid> &ids);
    virtual void fillColor(const QUuid &id, const QBrush &brush);

protected:
    void initialize();
    void testBuffer();
    // Starts a record: flushes a full buffer, writes the opcode and counts
    // the step when the opcode is one; the caller streams the payload.
    QDataStream &begin(RecordOp op);
    void writeStroke(RecordOp op, const QList<QUuid> &ids, const QList<QPointF> &points);
    void writeErase(RecordOp op, int width, const QList<QPointF> &points, const QList<QUuid> &ids);

private:
    QString filePath;
    QFile file;
    QBuffer buffer;
    std::unique_ptr<QDataStream> stream;
    int stepCount = 0;
    int savedStepCount = 0;
    QUuid pageId;
    // After a failed write the next attempt waits until this much more has
    // been recorded, so a full disk costs no file operation per record.
    qint64 nextFlushAt = FlushThreshold;
    bool writeFailed = false;
};
