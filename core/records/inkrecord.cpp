#include "records/inkrecord.h"

#include "records/graphicseffect.h"
#include "records/itemrecord.h"

#include "items/customabstractitem.h"

#include <QDataStream>
#include <QDebug>
#include <QFileInfo>
#include <QGraphicsBlurEffect>
#include <QGraphicsColorizeEffect>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QIODevice>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace InkRecord {

namespace {
enum EffectKind : qint8 {
    EffectOpacity = 1,
    EffectBlur = 2,
    EffectColorize = 3,
    EffectDropShadow = 4
};

bool regionFits(QDataStream &stream);
} // namespace

bool ok(const QDataStream &stream)
{
    return stream.status() == QDataStream::Ok;
}

bool fail(QDataStream &stream)
{
    if (stream.status() == QDataStream::Ok)
        stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

qint32 readCount(QDataStream &stream, int minElementSize)
{
    qint32 count = 0;
    stream >> count;
    if (!ok(stream))
        return -1;
    const qint64 left = stream.device() ? stream.device()->bytesAvailable() : 0;
    if (count < 0 || qint64(count) * minElementSize > left) {
        fail(stream);
        return -1;
    }
    return count;
}


void writeEraseStack(QDataStream &stream, const QStack<QRegion> &stack)
{
    stream << qint32(stack.size());
    for (const QRegion &region : stack)
        stream << region;
}

bool readEraseStack(QDataStream &stream, QStack<QRegion> &stack)
{
    const qint32 n = readCount(stream, 4);
    if (n < 0)
        return false;
    for (qint32 i = 0; i < n; ++i) {
        QRegion region;
        if (!stream.device() || !regionFits(stream))
            return fail(stream);
        if (!readQtValue(stream, region))
            return false;
        stack.push(region);
    }
    return true;
}

bool readPath(QDataStream &stream, QPainterPath &path)
{
    path = QPainterPath();
    const qint32 count = readCount(stream, 20);
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    QPointF pending[2];
    int pendingData = 0;
    for (qint32 i = 0; i < count; ++i) {
        qint32 type = -1;
        double x = 0;
        double y = 0;
        stream >> type >> x >> y;
        if (!ok(stream))
            return false;
        if (!qIsFinite(x) || !qIsFinite(y))
            return fail(stream);
        const QPointF p(x, y);
        if (pendingData > 0) {
            // The two data elements that finish a curve.
            if (type != QPainterPath::CurveToDataElement)
                return fail(stream);
            if (pendingData == 2) {
                pending[1] = p;
                pendingData = 1;
            } else {
                path.cubicTo(pending[0], pending[1], p);
                pendingData = 0;
            }
            continue;
        }
        if (i == 0 && type != QPainterPath::MoveToElement)
            return fail(stream);
        switch (type) {
        case QPainterPath::MoveToElement:
            path.moveTo(p);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(p);
            break;
        case QPainterPath::CurveToElement:
            pending[0] = p;
            pendingData = 2;
            break;
        default:
            return fail(stream);
        }
    }
    if (pendingData > 0)
        return fail(stream);
    qint32 subpathStart = 0;
    qint32 fillRule = 0;
    stream >> subpathStart >> fillRule;
    if (!ok(stream))
        return false;
    if (fillRule != Qt::OddEvenFill && fillRule != Qt::WindingFill)
        return fail(stream);
    // The subpath start is implied by the rebuilt elements.
    path.setFillRule(Qt::FillRule(fillRule));
    return true;
}

bool isFinite(const QPointF &p)
{
    return qIsFinite(p.x()) && qIsFinite(p.y());
}

bool isFinite(const QTransform &t)
{
    const qreal v[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
    for (qreal x : v) {
        if (!qIsFinite(x))
            return false;
    }
    return true;
}

bool readPoint(QDataStream &stream, QPointF &p)
{
    stream >> p;
    if (!ok(stream))
        return false;
    return isFinite(p) || fail(stream);
}

bool readReal(QDataStream &stream, double &value)
{
    stream >> value;
    if (!ok(stream))
        return false;
    return qIsFinite(value) || fail(stream);
}

bool readTransform(QDataStream &stream, QTransform &t)
{
    stream >> t;
    if (!ok(stream))
        return false;
    return isFinite(t) || fail(stream);
}

namespace {

// Bytes of a QGradientStop at version 12: a double and a QColor.
constexpr qint64 GradientStopSize = 8 + 11;

// Qt's brush and pen readers reserve the gradient stops' and the dash
// pattern's stored counts before reading the elements, and crash when the
// allocation fails. These checks look at those counts first.
bool brushCountsFit(QDataStream &stream)
{
    QIODevice *device = stream.device();
    const QByteArray head = device->peek(1 + 11 + 16 + 4);
    if (head.size() < 1)
        return false;
    const quint8 style = quint8(head.at(0));
    if (style < Qt::LinearGradientPattern || style > Qt::ConicalGradientPattern)
        return true;
    if (head.size() < 32)
        return false;
    // Style, colour, then type, spread, coordinate and interpolation mode.
    const quint32 stops = qFromBigEndian<quint32>(head.constData() + 28);
    return qint64(stops) * GradientStopSize <= device->bytesAvailable() - 32;
}

bool penCountsFit(QDataStream &stream)
{
    QIODevice *device = stream.device();
    if (device->isSequential())
        return false;
    const qint64 start = device->pos();
    quint16 style = 0;
    bool cosmetic = false;
    double width = 0;
    QBrush brush;
    double miterLimit = 0;
    quint32 dashes = 0;
    stream >> style >> cosmetic >> width;
    bool fits = ok(stream) && brushCountsFit(stream);
    if (fits) {
        stream >> brush >> miterLimit >> dashes;
        fits = ok(stream) && qint64(dashes) * 8 <= device->bytesAvailable();
    }
    device->seek(start);
    stream.resetStatus();
    return fits;
}

// Qt's region reader loops over a rectangle count it never checks against
// the bytes, and reads other stored forms through containers it reserves.
// Regions are written as their rectangles, so only that form is accepted.
bool regionFits(QDataStream &stream)
{
    const QByteArray head = stream.device()->peek(12);
    if (head.size() < 4)
        return false;
    const quint32 size = qFromBigEndian<quint32>(head.constData());
    if (size == 0)
        return true;
    if (head.size() < 12 || qint64(size) + 4 > stream.device()->bytesAvailable())
        return false;
    const qint32 form = qFromBigEndian<qint32>(head.constData() + 4);
    const quint32 rects = qFromBigEndian<quint32>(head.constData() + 8);
    const qint32 rectangles = 10;
    return form == rectangles && qint64(rects) * 16 + 8 == qint64(size);
}

} // namespace

bool readBrush(QDataStream &stream, QBrush &brush)
{
    if (!stream.device() || !brushCountsFit(stream))
        return fail(stream);
    return readQtValue(stream, brush);
}

bool readPen(QDataStream &stream, QPen &pen)
{
    if (!stream.device() || !penCountsFit(stream))
        return fail(stream);
    if (!readQtValue(stream, pen))
        return false;
    if (!qIsFinite(pen.widthF()) || pen.widthF() < 0 || !qIsFinite(pen.miterLimit())
        || !qIsFinite(pen.dashOffset()))
        return fail(stream);
    return true;
}

StrokeFields::~StrokeFields()
{
    delete effect;
}

QGraphicsEffect *StrokeFields::takeEffect()
{
    QGraphicsEffect *e = effect;
    effect = nullptr;
    return e;
}

void writeStrokeFields(QDataStream &stream, CustomAbstractItem *item, int strings, const QString &textureFile)
{
    stream << item->id() << item->pen() << item->brush();
    if (strings & StrokeFields::BrushFile)
        stream << item->brushFile();
    if (strings & StrokeFields::TextureFile)
        stream << textureFile;
    stream << double(item->zValue()) << double(item->opacity()) << item->pos() << item->transform();
    writeEraseStack(stream, item->eraseRegion());
    writeGraphicsEffectField(stream, item->graphicsEffect());
}

bool readStrokeFields(QDataStream &stream, StrokeFields &f, int strings)
{
    stream >> f.id;
    if (!ok(stream) || !readPen(stream, f.pen))
        return false;
    if (!readBrush(stream, f.brush))
        return false;
    if (strings & StrokeFields::BrushFile)
        stream >> f.brushFile;
    if (strings & StrokeFields::TextureFile)
        stream >> f.textureFile;
    return ok(stream) && readReal(stream, f.z) && readReal(stream, f.opacity) && readPoint(stream, f.pos)
        && readTransform(stream, f.transform) && readEraseStack(stream, f.erased)
        && recordFieldOk(readGraphicsEffectField(stream, f.effect));
}

void writePoints(QDataStream &stream, const QList<QPointF> &points)
{
    stream << qint32(points.size());
    for (const QPointF &p : points)
        stream << p;
}

bool readPoints(QDataStream &stream, const std::function<void(const QPointF &)> &add)
{
    const qint32 m = readCount(stream, 16);
    if (m < 0)
        return false;
    for (qint32 i = 0; i < m; ++i) {
        QPointF p;
        if (!readPoint(stream, p))
            return false;
        add(p);
    }
    return true;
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
    to->setGraphicsEffect(cloneGraphicsEffect(from.graphicsEffect()));
    to->setTransform(from.transform());
}

QImage loadImageFile(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        qWarning() << "Image file refused, not a regular file:" << file;
        return QImage();
    }
    QImageReader reader(file);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxImagePixels) {
        qWarning() << "Image file refused, size unknown or too large:" << file << size;
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull())
        qWarning() << "Image file refused, cannot be decoded:" << file;
    return image;
}

} // namespace InkRecord
