/*
 * Writes and reads the run of fields that stroke items store in common, and carries some of them
 * over to an item. The write and read functions mirror one another field by field and nothing in
 * the stream names a field, so a change of order on one side needs the same change on the other.
 * Reads stop at the first failure and return false; an effect already read stays owned by
 * StrokeFields until takeEffect hands it out.
 */
#include "records/inkrecord.h"

#include "records/graphicseffect.h"
#include "records/recordreader.h"

#include "items/customabstractitem.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QPixmap>

namespace InkRecord {

using namespace RecordReader;

void writeEraseStack(QDataStream &stream, const QStack<QRegion> &stack)
{
    stream << qint32(stack.size());
    for (const QRegion &region : stack)
        stream << region;
}

bool readEraseStack(QDataStream &stream, QStack<QRegion> &stack)
{
    qint32 n = 0;
    // Even an empty region takes 4 bytes, so a count of 5 needs at least 20 bytes left.
    if (!readCount(stream, 4, n))
        return false;
    // Gathered in a local stack, so a failure part way leaves the caller's stack as it was.
    QStack<QRegion> read;
    for (qint32 i = 0; i < n; ++i) {
        QRegion region;
        if (!readRegion(stream, region))
            return false;
        read.push(region);
    }
    stack = read;
    return true;
}

StrokeFields::~StrokeFields()
{
    // Frees an effect that was read but never taken.
    delete effect;
}

QGraphicsEffect *StrokeFields::takeEffect()
{
    QGraphicsEffect *e = effect;
    // Clearing the member keeps the destructor from deleting what the caller now owns.
    effect = nullptr;
    return e;
}

void writeStrokeFields(QDataStream &stream, CustomAbstractItem *item, int strings, const QString &textureFile)
{
    stream << item->id() << item->pen() << item->brush();
    // The stream does not say which names are present, so the reader must pass the same strings
    // flags.
    if (strings & StrokeFields::BrushFile)
        stream << item->brushFile();
    if (strings & StrokeFields::TextureFile)
        stream << textureFile;
    stream << double(item->zValue()) << double(item->opacity()) << item->pos() << item->transform();
    writeEraseStack(stream, item->eraseRegion());
    writeGraphicsEffectField(stream, item->graphicsEffect());
}

bool readStrokeHead(QDataStream &stream, StrokeFields &f, int strings)
{
    if (!readQtValue(stream, f.id) || !readPen(stream, f.pen) || !readBrush(stream, f.brush))
        return false;
    if ((strings & StrokeFields::BrushFile) && !readQtValue(stream, f.brushFile))
        return false;
    if ((strings & StrokeFields::TextureFile) && !readQtValue(stream, f.textureFile))
        return false;
    return readReal(stream, f.z) && readReal(stream, f.opacity) && readPoint(stream, f.pos)
           && readTransform(stream, f.transform);
}

bool readStrokeTail(QDataStream &stream, StrokeFields &f)
{
    return readEraseStack(stream, f.erased) && check(readGraphicsEffectField(stream, f.effect));
}

bool readStrokeFields(QDataStream &stream, StrokeFields &f, int strings)
{
    return readStrokeHead(stream, f, strings) && readStrokeTail(stream, f);
}

void writePoints(QDataStream &stream, const QVector<QPointF> &points)
{
    stream << qint32(points.size());
    for (const QPointF &p : points)
        stream << p;
}

bool readPoints(QDataStream &stream, const std::function<void(const QPointF &)> &add,
                const std::function<void(int)> &expect)
{
    qint32 m = 0;
    if (!readCount(stream, 16, m))
        return false;
    // The count has already passed the test of 16 bytes a point, so expect may reserve by it.
    if (expect)
        expect(m);
    return readStrokePoints(stream, m, add);
}

void applyBrushFile(CustomAbstractItem *item, const QString &file)
{
    if (file.isEmpty())
        return;
    const QImage image = loadImageFile(file);
    if (!image.isNull())
        item->setBrush(QBrush(QPixmap::fromImage(image)));
    item->setBrushFile(file);
}

void copyPlacement(CustomAbstractItem *to, const CustomAbstractItem &from)
{
    to->setOpacity(from.opacity());
    to->setPos(from.pos());
    to->setZValue(from.zValue());
    // An effect can sit on one item at a time, so the copy needs a clone of its own.
    to->setGraphicsEffect(cloneGraphicsEffect(from.graphicsEffect()));
    to->setTransform(from.transform());
}

} // namespace InkRecord
