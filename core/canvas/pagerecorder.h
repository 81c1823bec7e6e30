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

// Appends one record per reported page change to a record file that lives in
// the process's private temporary folder. The writers are virtual so that a
// host or a test can observe the reports.
class CORE_EXPORT PageRecorder
{
public:
    explicit PageRecorder(const QUuid &pageId);
    virtual ~PageRecorder();

    void flushBuffer();
    QString recorderFilePath() const;
    int recordCount() const;

    virtual void createWorkSpace();
    virtual void setBackgroundColor(const QColor &color);
    virtual void setBackgroundImage(const QImage &image);
    virtual void setBackgroundTexture(const QImage &image);
    virtual void roam(const QPointF &delta);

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
    virtual void scaleOrRotationChanged(const QUuid &id, const QPointF &origin, double scale,
                                        double rotation);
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
    // the step when the opcode is one.
    QDataStream &begin(RecordOp op, bool countsStep);
    void writeErase(RecordOp op, int width, const QList<QPointF> &points, const QList<QUuid> &ids);

private:
    QString filePath;
    QFile file;
    QBuffer buffer;
    std::unique_ptr<QDataStream> stream;
    int stepCount = 0;
    QUuid pageId;
};
