#include "records/recordreader.h"

#include <QBrush>
#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QIODevice>
#include <QPainterPath>
#include <QPen>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QStringList>
#include <QTextFormat>
#include <QTextLength>
#include <QTransform>
#include <QVector>
#include <QtEndian>

namespace RecordReader {

namespace {
// Bytes of a QColor at stream version 12: colour model, alpha, red, green, blue, pad.
constexpr int ColorBytes = 11;
// Bytes of a QGradientStop at version 12: a double and a colour.
constexpr int GradientStopBytes = 8 + ColorBytes;

// The brush's texture follows the style byte, the colour and the image's
// presence marker. Qt decodes it with no size limit, so a few header bytes
// could ask for gigabytes: the header tells the size before any decoding.
bool textureFits(QIODevice *device)
{
    constexpr int MarkerOffset = 1 + ColorBytes;
    constexpr int PictureOffset = MarkerOffset + 4;
    const QByteArray head = device->peek(PictureOffset + 4096);
    if (head.size() < PictureOffset)
        return false;
    if (qFromBigEndian<qint32>(head.constData() + MarkerOffset) == 0)
        return true; // a null picture: Qt reads the marker alone
    QByteArray picture = head.mid(PictureOffset);
    QBuffer buffer(&picture);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return size.isValid() && qint64(size.width()) * size.height() <= MaxTexturePixels;
}

// Qt's brush reader reserves the stored gradient stop count before reading
// the stops; the count is checked against the bytes left first.
bool gradientFits(QIODevice *device, const QByteArray &head)
{
    // Style, colour, then gradient type, spread, coordinate and
    // interpolation modes, then the stop count.
    constexpr int StopCountOffset = 1 + ColorBytes + 4 * 4;
    if (head.size() < StopCountOffset + 4)
        return false;
    const quint32 stops = qFromBigEndian<quint32>(head.constData() + StopCountOffset);
    return qint64(stops) * GradientStopBytes <= device->bytesAvailable() - (StopCountOffset + 4);
}

// One field read with Qt's reader, then accepted only when usable.
template<class T, class Usable>
bool readChecked(QDataStream &stream, T &value, Usable usable)
{
    T v{};
    stream >> v;
    if (!check(stream, usable(v)))
        return false;
    value = v;
    return true;
}

bool gradientIsFinite(const QGradient *g)
{
    if (!g)
        return true;
    switch (g->type()) {
    case QGradient::LinearGradient: {
        auto *l = static_cast<const QLinearGradient *>(g);
        return isFinite(l->start()) && isFinite(l->finalStop());
    }
    case QGradient::RadialGradient: {
        auto *r = static_cast<const QRadialGradient *>(g);
        return isFinite(r->center()) && isFinite(r->focalPoint()) && qIsFinite(r->radius())
            && qIsFinite(r->focalRadius());
    }
    case QGradient::ConicalGradient: {
        auto *c = static_cast<const QConicalGradient *>(g);
        return isFinite(c->center()) && qIsFinite(c->angle());
    }
    default:
        return true;
    }
}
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

bool check(QDataStream &stream, bool valueOk)
{
    if (!ok(stream))
        return false;
    return valueOk || fail(stream);
}

bool readCount(QDataStream &stream, int minElementBytes, qint32 &count)
{
    qint32 n = 0;
    stream >> n;
    if (!ok(stream))
        return false;
    const qint64 left = stream.device() ? stream.device()->bytesAvailable() : 0;
    if (n < 0 || qint64(n) * qMax(1, minElementBytes) > left)
        return fail(stream);
    count = n;
    return true;
}

bool fitsBytesLeft(QDataStream &stream, qint64 count, int minElementBytes)
{
    if (!ok(stream))
        return false;
    const qint64 left = stream.device() ? stream.device()->bytesAvailable() : 0;
    if (count < 0 || count > left / qMax(1, minElementBytes))
        return fail(stream);
    return true;
}

bool readReal(QDataStream &stream, double &value)
{
    return readChecked(stream, value, [](double d) { return qIsFinite(d); });
}

bool readBoundedReal(QDataStream &stream, double min, double max, double &value)
{
    return readChecked(stream, value, [min, max](double d) { return qIsFinite(d) && d >= min && d <= max; });
}

bool readPoint(QDataStream &stream, QPointF &value)
{
    return readChecked(stream, value, [](const QPointF &p) { return isFinite(p); });
}

bool readStrokePoint(QDataStream &stream, QPointF &value)
{
    return readChecked(stream, value, [](const QPointF &p) { return isStrokePoint(p); });
}

bool readRect(QDataStream &stream, QRectF &value)
{
    return readChecked(stream, value, [](const QRectF &r) { return isFinite(r); });
}

bool readPolygon(QDataStream &stream, QPolygonF &value)
{
    quint32 n = 0;
    stream >> n;
    if (!ok(stream))
        return false;
    const qint64 left = stream.device() ? stream.device()->bytesAvailable() : 0;
    if (qint64(n) * 16 > left)
        return fail(stream);
    QPolygonF polygon;
    polygon.reserve(int(n));
    for (quint32 i = 0; i < n; ++i) {
        QPointF p;
        if (!readStrokePoint(stream, p))
            return false;
        polygon << p;
    }
    value = polygon;
    return true;
}

bool readLine(QDataStream &stream, QLineF &value)
{
    return readChecked(stream, value, [](const QLineF &l) { return isStrokePoint(l.p1()) && isStrokePoint(l.p2()); });
}

bool readTransform(QDataStream &stream, QTransform &value)
{
    return readChecked(stream, value, [](const QTransform &t) { return isFinite(t); });
}

bool readBrush(QDataStream &stream, QBrush &brush)
{
    QIODevice *device = stream.device();
    if (!ok(stream))
        return false;
    if (!device)
        return fail(stream);
    const QByteArray head = device->peek(1 + ColorBytes + 4 * 4 + 4);
    if (head.isEmpty()) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    const int style = quint8(head.at(0));
    if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
        || style == Qt::ConicalGradientPattern) {
        if (!gradientFits(device, head))
            return fail(stream);
    } else if (style == Qt::TexturePattern && !textureFits(device)) {
        qWarning() << "Record brush refused: texture too large or unreadable";
        return fail(stream);
    }
    QBrush b;
    if (!readQtValue(stream, b))
        return false;
    if (!check(stream, isFinite(b.transform()) && gradientIsFinite(b.gradient())))
        return false;
    brush = b;
    return true;
}

bool readPen(QDataStream &stream, QPen &pen)
{
    quint16 style = 0;
    bool cosmetic = false;
    double width = 0;
    QBrush brush;
    double miterLimit = 2;
    double dashOffset = 0;
    stream >> style >> cosmetic;
    if (!check(stream) || !readReal(stream, width) || !check(stream, width >= 0)
        || !readBrush(stream, brush) || !readReal(stream, miterLimit))
        return false;
    qint32 count = 0;
    if (!readCount(stream, 8, count))
        return false;
    QVector<qreal> dashes;
    dashes.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        double d = 0;
        if (!readReal(stream, d))
            return false;
        dashes << d;
    }
    if (!readReal(stream, dashOffset))
        return false;
    if (stream.version() >= QDataStream::Qt_5_0) {
        bool defaultWidth = false;
        stream >> defaultWidth;
        if (!check(stream))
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

bool readPath(QDataStream &stream, QPainterPath &path)
{
    qint32 count = 0;
    // Each element is a qint32 type and two doubles.
    if (!readCount(stream, 20, count))
        return false;
    QPainterPath read;
    QPointF pending[2];
    int pendingData = 0;
    for (qint32 i = 0; i < count; ++i) {
        qint32 type = -1;
        double x = 0;
        double y = 0;
        stream >> type >> x >> y;
        const QPointF p(x, y);
        if (!check(stream, isStrokePoint(p)))
            return false;
        if (pendingData > 0) {
            // The two data elements that finish a curve.
            if (type != QPainterPath::CurveToDataElement)
                return fail(stream);
            if (pendingData == 2) {
                pending[1] = p;
                pendingData = 1;
            } else {
                read.cubicTo(pending[0], pending[1], p);
                pendingData = 0;
            }
            continue;
        }
        if (i == 0 && type != QPainterPath::MoveToElement)
            return fail(stream);
        switch (type) {
        case QPainterPath::MoveToElement:
            read.moveTo(p);
            break;
        case QPainterPath::LineToElement:
            read.lineTo(p);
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
    if (count > 0) {
        qint32 subpathStart = 0;
        qint32 fillRule = 0;
        stream >> subpathStart >> fillRule;
        if (!check(stream, fillRule == Qt::OddEvenFill || fillRule == Qt::WindingFill))
            return false;
        // The subpath start is implied by the rebuilt elements.
        read.setFillRule(Qt::FillRule(fillRule));
    }
    path = read;
    return true;
}

bool readRegion(QDataStream &stream, QRegion &region)
{
    // Qt's region reader loops over a rectangle count it never checks
    // against the bytes, and reads other stored forms through containers it
    // reserves. Regions are written as their rectangles, so only that form
    // is accepted.
    QIODevice *device = stream.device();
    if (!ok(stream))
        return false;
    if (!device)
        return fail(stream);
    const QByteArray head = device->peek(12);
    if (head.size() < 4) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    const quint32 size = qFromBigEndian<quint32>(head.constData());
    if (size != 0) {
        constexpr qint32 RectangleForm = 10;
        if (head.size() < 12 || qint64(size) + 4 > device->bytesAvailable())
            return fail(stream);
        const qint32 form = qFromBigEndian<qint32>(head.constData() + 4);
        const quint32 rects = qFromBigEndian<quint32>(head.constData() + 8);
        if (form != RectangleForm || qint64(rects) * 16 + 8 != qint64(size))
            return fail(stream);
    }
    return readQtValue(stream, region);
}

bool readImage(QDataStream &stream, QImage &image)
{
    QIODevice *device = stream.device();
    if (!ok(stream))
        return false;
    if (!device)
        return fail(stream);
    const QByteArray head = device->peek(4 + 4096);
    if (head.size() >= 4 && qFromBigEndian<qint32>(head.constData()) != 0) {
        QByteArray picture = head.mid(4);
        QBuffer buffer(&picture);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        const QSize size = reader.size();
        if (!size.isValid() || qint64(size.width()) * size.height() > MaxImagePixels) {
            qWarning() << "Streamed picture refused, size unknown or too large:" << size;
            return fail(stream);
        }
    }
    return readQtValue(stream, image);
}

namespace {
// QVariant type ids as a version 12 stream writes them (Qt 4's numbering,
// which moved the ids from the key sequence on by one).
enum StreamVariantType : quint32 {
    VariantBool = 1,
    VariantInt = 2,
    VariantUInt = 3,
    VariantLongLong = 4,
    VariantULongLong = 5,
    VariantDouble = 6,
    VariantString = 10,
    VariantStringList = 11,
    VariantFont = 64,
    VariantBrush = 66,
    VariantColor = 67,
    VariantPen4 = 77,
    VariantTextLength4 = 78,
};

bool readStringList(QDataStream &stream, QStringList &list)
{
    qint32 n = 0;
    if (!readCount(stream, 4, n))
        return false;
    QStringList read;
    for (qint32 i = 0; i < n; ++i) {
        QString s;
        if (!readQtValue(stream, s))
            return false;
        read << s;
    }
    list = read;
    return true;
}

bool readFormatValue(QDataStream &stream, QVariant &value)
{
    const bool qt4Ids = stream.version() < QDataStream::Qt_5_0;
    const quint32 penId = qt4Ids ? VariantPen4 : quint32(QMetaType::QPen);
    const quint32 lengthId = qt4Ids ? VariantTextLength4 : quint32(QMetaType::QTextLength);
    QIODevice *device = stream.device();
    const QByteArray head = device ? device->peek(4) : QByteArray();
    if (head.size() < 4) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    const quint32 id = qFromBigEndian<quint32>(head.constData());
    switch (id) {
    case VariantBool:
    case VariantInt:
    case VariantUInt:
    case VariantLongLong:
    case VariantULongLong:
    case VariantString:
    case VariantFont:
    case VariantColor:
        return readQtValue(stream, value);
    case VariantDouble: {
        QVariant v;
        if (!readQtValue(stream, v))
            return false;
        if (!check(stream, qIsFinite(v.toDouble())))
            return false;
        value = v;
        return true;
    }
    default:
        break;
    }
    // The kinds read by hand: the id and the null flag, then the value.
    if (id != VariantStringList && id != VariantBrush && id != penId && id != lengthId)
        return fail(stream);
    quint32 typeId = 0;
    qint8 isNull = 0;
    stream >> typeId >> isNull;
    if (!check(stream))
        return false;
    if (id == VariantStringList) {
        QStringList list;
        if (!readStringList(stream, list))
            return false;
        value = list;
    } else if (id == VariantBrush) {
        QBrush brush;
        if (!readBrush(stream, brush))
            return false;
        value = brush;
    } else if (id == penId) {
        QPen pen;
        if (!readPen(stream, pen))
            return false;
        value = pen;
    } else {
        qint32 kind = 0;
        double length = 0;
        stream >> kind;
        if (!check(stream) || !readReal(stream, length))
            return false;
        value = QVariant::fromValue(QTextLength(QTextLength::Type(kind), length));
    }
    return true;
}
} // namespace

bool readTextFormat(QDataStream &stream, QTextFormat &format)
{
    qint32 type = 0;
    stream >> type;
    if (!check(stream))
        return false;
    // Each property takes at least a key, a type id and a null flag.
    qint32 n = 0;
    if (!readCount(stream, 4 + 4 + 1, n))
        return false;
    QTextFormat read(type);
    for (qint32 i = 0; i < n; ++i) {
        qint32 key = 0;
        stream >> key;
        QVariant value;
        if (!check(stream) || !readFormatValue(stream, value))
            return false;
        read.setProperty(key, value);
    }
    format = read;
    return true;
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

bool isFinite(const QPointF &p)
{
    return qIsFinite(p.x()) && qIsFinite(p.y());
}

bool isFinite(const QRectF &r)
{
    return qIsFinite(r.x()) && qIsFinite(r.y()) && qIsFinite(r.width()) && qIsFinite(r.height());
}

bool isFinite(const QTransform &t)
{
    return qIsFinite(t.m11()) && qIsFinite(t.m12()) && qIsFinite(t.m13()) && qIsFinite(t.m21())
        && qIsFinite(t.m22()) && qIsFinite(t.m23()) && qIsFinite(t.m31()) && qIsFinite(t.m32())
        && qIsFinite(t.m33());
}

bool isStrokePoint(const QPointF &p)
{
    return isFinite(p) && qAbs(p.x()) <= MaxCoordinate && qAbs(p.y()) <= MaxCoordinate;
}

} // namespace RecordReader
