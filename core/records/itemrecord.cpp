#include "records/itemrecord.h"

#include "items/customabstractitem.h"
#include "records/customitemregistry.h"
#include "items/customitemtype.h"

#include <QBrush>
#include <QBuffer>
#include <QImageReader>
#include <QDataStream>
#include <QPen>
#include <QVector>
#include <QDebug>
#include <QIODevice>
#include <QRectF>
#include <QTransform>
#include <memory>
#include <new>

namespace {
// Nesting of readCustomItem calls on this thread.
thread_local int readDepth = 0;

struct DepthGuard
{
    DepthGuard() { ++readDepth; }
    ~DepthGuard() { --readDepth; }
};

// Types that were never given a body: their records are the type alone.
bool isBodylessType(int type)
{
    return type == QGraphicsItem::UserType || type == CustomItemTypeWriting + 3
        || type == CustomItemTypeMeasureTool;
}

// Qt decodes a brush texture with no size limit, so a few header bytes can
// ask for gigabytes. The texture follows the style byte, the colour and the
// image's presence marker; its header tells the size before any decoding.
bool textureSizeAcceptable(QIODevice *device)
{
    constexpr int PictureOffset = 1 + 11 + 4;
    constexpr qint64 MaxTexturePixels = 64ll * 1024 * 1024;
    QByteArray picture = device->peek(PictureOffset + 4096).mid(PictureOffset);
    QBuffer buffer(&picture);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return true; // no picture: Qt reads the marker alone
    const QSize size = reader.size();
    return size.isValid() && qint64(size.width()) * size.height() <= MaxTexturePixels;
}

bool placementIsFinite(const CustomAbstractItem *item)
{
    return isFinitePoint(item->pos()) && isFiniteTransform(item->transform())
        && qIsFinite(item->zValue()) && qIsFinite(item->opacity());
}

CustomAbstractItem *readRecord(QDataStream &stream, QGraphicsItem *parent)
{
    qint32 type = 0;
    stream >> type;
    if (stream.status() != QDataStream::Ok)
        return nullptr;
    if (isBodylessType(type))
        return nullptr;
    const CustomItemKind *kind = CustomItemRegistry::kind(type);
    if (!kind || !kind->create || !kind->readBody) {
        qWarning() << "readCustomItem: unknown item type" << Qt::hex << type;
        stream.setStatus(QDataStream::ReadCorruptData);
        return nullptr;
    }
    if (readDepth > MaxRecordNesting) {
        qWarning() << "readCustomItem: records nested too deeply";
        stream.setStatus(QDataStream::ReadCorruptData);
        return nullptr;
    }
    std::unique_ptr<CustomAbstractItem> item(kind->create(parent));
    if (!item)
        return nullptr;
    kind->readBody(stream, item.get());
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
    const CustomItemKind *kind = CustomItemRegistry::kind(type);
    if (kind && kind->writeBody)
        kind->writeBody(stream, item);
    return stream;
}

CustomAbstractItem *readCustomItem(QDataStream &stream, QGraphicsItem *parent)
{
    if (stream.status() != QDataStream::Ok)
        return nullptr;
    DepthGuard depth;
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
    if (type < CustomItemTypeWriting || type > CustomItemTypeMask
        || type == CustomItemTypeMeasureTool || type == CustomItemTypeWriting + 3)
        return nullptr;
    const CustomItemKind *kind = CustomItemRegistry::kind(type);
    if (!kind || !kind->copy)
        return nullptr;
    return kind->copy(item);
}

bool recordFieldOk(QDataStream &stream, bool valueOk)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    if (!valueOk) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

bool readFiniteReal(QDataStream &stream, double &value)
{
    double d = 0;
    stream >> d;
    if (!recordFieldOk(stream, qIsFinite(d)))
        return false;
    value = d;
    return true;
}

bool readFinitePoint(QDataStream &stream, QPointF &value)
{
    QPointF p;
    stream >> p;
    if (!recordFieldOk(stream, isFinitePoint(p)))
        return false;
    value = p;
    return true;
}

bool readFiniteTransform(QDataStream &stream, QTransform &value)
{
    QTransform t;
    stream >> t;
    if (!recordFieldOk(stream, isFiniteTransform(t)))
        return false;
    value = t;
    return true;
}

bool readRecordCount(QDataStream &stream, int minElementBytes, qint32 &count)
{
    qint32 n = 0;
    stream >> n;
    if (stream.status() != QDataStream::Ok)
        return false;
    qint64 left = stream.device() ? stream.device()->bytesAvailable() : 0;
    if (n < 0 || qint64(n) * qMax(1, minElementBytes) > left) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    count = n;
    return true;
}

bool isFinitePoint(const QPointF &p)
{
    return qIsFinite(p.x()) && qIsFinite(p.y());
}

bool isFiniteRect(const QRectF &r)
{
    return qIsFinite(r.x()) && qIsFinite(r.y()) && qIsFinite(r.width()) && qIsFinite(r.height());
}

bool isFiniteTransform(const QTransform &t)
{
    return qIsFinite(t.m11()) && qIsFinite(t.m12()) && qIsFinite(t.m13()) && qIsFinite(t.m21())
        && qIsFinite(t.m22()) && qIsFinite(t.m23()) && qIsFinite(t.m31()) && qIsFinite(t.m32())
        && qIsFinite(t.m33());
}

bool readRecordBrush(QDataStream &stream, QBrush &brush)
{
    // Style byte, colour (11 bytes), gradient type, spread, coordinate and
    // interpolation modes, then the stop count; each stop is a double and a
    // colour.
    constexpr int StopCountOffset = 1 + 11 + 4 * 4;
    constexpr int StopBytes = 8 + 11;
    QIODevice *device = stream.device();
    if (stream.status() != QDataStream::Ok || !device)
        return false;
    const QByteArray head = device->peek(StopCountOffset + 4);
    if (!head.isEmpty()) {
        const int style = quint8(head.at(0));
        if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
            || style == Qt::ConicalGradientPattern) {
            if (head.size() < StopCountOffset + 4) {
                stream.setStatus(QDataStream::ReadPastEnd);
                return false;
            }
            const uchar *c = reinterpret_cast<const uchar *>(head.constData()) + StopCountOffset;
            const quint32 stops = quint32(c[0]) << 24 | quint32(c[1]) << 16 | quint32(c[2]) << 8 | c[3];
            if (qint64(stops) * StopBytes > device->bytesAvailable() - head.size()) {
                stream.setStatus(QDataStream::ReadCorruptData);
                return false;
            }
        }
    }
    if (!head.isEmpty() && quint8(head.at(0)) == Qt::TexturePattern && !textureSizeAcceptable(device)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    QBrush b;
    stream >> b;
    if (!recordFieldOk(stream, isFiniteTransform(b.transform())))
        return false;
    brush = b;
    return true;
}

bool readRecordPen(QDataStream &stream, QPen &pen)
{
    quint16 style = 0;
    bool cosmetic = false;
    double width = 0;
    QBrush brush;
    double miterLimit = 2;
    double dashOffset = 0;
    stream >> style >> cosmetic;
    if (!recordFieldOk(stream) || !readFiniteReal(stream, width) || !readRecordBrush(stream, brush)
        || !readFiniteReal(stream, miterLimit))
        return false;
    qint32 count = 0;
    if (!readRecordCount(stream, 8, count))
        return false;
    QVector<qreal> dashes;
    for (qint32 i = 0; i < count; ++i) {
        double d = 0;
        if (!readFiniteReal(stream, d))
            return false;
        dashes << d;
    }
    if (!readFiniteReal(stream, dashOffset))
        return false;
    if (stream.version() >= QDataStream::Qt_5_0) {
        bool defaultWidth = false;
        stream >> defaultWidth;
        if (!recordFieldOk(stream))
            return false;
    }
    QPen p(brush, width, Qt::PenStyle(style & Qt::MPenStyle), Qt::PenCapStyle(style & Qt::MPenCapStyle),
           Qt::PenJoinStyle(style & Qt::MPenJoinStyle));
    // Qt writes the pattern of the built-in dash styles too; only a custom
    // style takes it back.
    if (p.style() == Qt::CustomDashLine && !dashes.isEmpty())
        p.setDashPattern(dashes);
    p.setMiterLimit(miterLimit);
    p.setDashOffset(dashOffset);
    p.setCosmetic(cosmetic);
    pen = p;
    return true;
}
