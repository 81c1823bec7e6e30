/*
 * Reads Qt values from a record stream while checking counts, sizes and numbers before they are
 * used. Small readers build on check and fail, which turn an unusable value into ReadCorruptData,
 * and larger ones chain them: a pen reads a brush, a brush reads a colour and then a texture or
 * gradient, a text format reads values of several kinds. Where Qt's own reader would trust a
 * length, the bytes are peeked first and Qt then consumes them. Pictures pass admitPicture, which
 * applies the per-picture limit and charges the budget, before they are decoded. Most readers fill
 * a local and assign it last, so a failure leaves the caller's value alone.
 */
#include "records/recordreader.h"

#include "records/picturebudget.h"
#include "records/picturelimits.h"

#include <QBitmap>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QIODevice>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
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

#include <algorithm>
#include <cstring>
#include <limits>

namespace RecordReader {

namespace {
// Bytes of a QColor at stream version 12: colour model, alpha, red, green, blue, pad.
constexpr int ColorBytes = 11;
// Bytes of a QGradientStop at version 12: a double and a colour.
constexpr int GradientStopBytes = 8 + ColorBytes;
// A hue Qt keeps for a colour without one, and the largest real hue
// (hundredths of a degree).
constexpr quint16 NoHue = 0xffff;
constexpr quint16 MaxHue = 36000;
// The heaviest weight and widest stretch a Qt 5 font takes.
constexpr int MaxFontWeight = 99;
constexpr int MaxFontStretch = 4000;

// One field read with Qt's reader, then accepted only when usable.
template<class T, class Usable>
bool readChecked(QDataStream &stream, T &value, Usable usable)
{
    // usable runs even after a failed read, so it must cope with a default value; check looks at
    // the stream first, so its verdict then does not count and the earlier status stays.
    T v{};
    stream >> v;
    if (!check(stream, usable(v)))
        return false;
    value = v;
    return true;
}

// Takes the two bytes from offset at, in the stream's byte order. There is no bounds test here:
// the caller must have made sure that the bytes exist.
quint16 fieldAt(const QByteArray &bytes, int at, QDataStream::ByteOrder order)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return order == QDataStream::BigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
}

// Whether the 11 bytes of a stored colour describe a colour Qt can use.
bool usableColor(const QByteArray &bytes, QDataStream::ByteOrder order)
{
    // The model is one signed byte and alpha takes the next two, so the first component, the hue
    // for HSV and HSL, begins at byte 3.
    const int model = qint8(bytes.at(0));
    const quint16 first = fieldAt(bytes, 3, order);
    switch (model) {
    case QColor::Invalid:
    case QColor::Rgb:
    case QColor::Cmyk:
        return true;
    // 35900 is a hue of 359 degrees and passes, 36001 is refused, and 65535 passes as the mark of
    // a colour without a hue.
    case QColor::Hsv:
    case QColor::Hsl:
        return first <= MaxHue || first == NoHue;
    case QColor::ExtendedRgb:
        // Alpha, red, green and blue are half floats: none may be infinite
        // or NaN (all exponent bits set).
        for (int at = 1; at <= 7; at += 2) {
            // In half-float form 1.0 is 0x3c00 and passes; infinity is 0x7c00, which fills the
            // whole mask, and is refused.
            if ((fieldAt(bytes, at, order) & 0x7c00) == 0x7c00)
                return false;
        }
        return true;
    default:
        return false;
    }
}

// The styles run without a gap from NoBrush to the conical gradient, while the texture pattern has
// a separate, higher value; the numbers between them name no style.
bool isBrushStyle(int style)
{
    return (style >= Qt::NoBrush && style <= Qt::ConicalGradientPattern) || style == Qt::TexturePattern;
}

// The size a streamed picture (presence marker, then PNG) claims in its
// header, without decoding it: invalid when the header is no PNG header; a
// null picture has no size. False when not even the marker is there.
bool streamedPictureSize(QDataStream &stream, bool &isNull, QSize &size)
{
    // Peeking leaves the marker and the picture in the stream, so Qt's reader can still take them
    // from the start once the size is admitted.
    QIODevice *device = stream.device();
    const QByteArray head = device ? device->peek(4 + 4096) : QByteArray();
    if (head.size() < 4) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    // Only a comparison with zero is made, so the byte order of the stream does not matter.
    isNull = qFromBigEndian<qint32>(head.constData()) == 0;
    if (isNull)
        return true;
    QByteArray picture = head.mid(4);
    QBuffer buffer(&picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    size = reader.size();
    return true;
}

// Checks a streamed picture's header against limit and the budget before
// Qt decodes it.
bool admitStreamedPicture(QDataStream &stream, qint64 limit, const char *what)
{
    bool isNull = false;
    QSize size;
    if (!ok(stream) || !streamedPictureSize(stream, isNull, size))
        return false;
    // A null picture passes without a charge. Another picture is charged here, so this must run
    // once per picture, right before the read that decodes it; a refusal marks the stream corrupt,
    // since the picture's bytes are still unread.
    return isNull || admitPicture(size, limit, QLatin1String(what)) || fail(stream);
}

// A texture brush's picture: an image from Qt 5.5's streams on, a pixmap
// (a bitmap for one bit deep pictures, as Qt reads it) before.
bool readTexture(QDataStream &stream, const QColor &color, QBrush &brush)
{
    if (!admitStreamedPicture(stream, PictureLimits::MaxTexturePixels, "a pen or brush texture"))
        return false;
    QImage image;
    if (!readQtValue(stream, image))
        return false;
    // The colour goes in first, because the texture setters below change the brush's style and
    // would be undone by a later QBrush(color).
    brush = QBrush(color);
    if (stream.version() >= QDataStream::Qt_5_5)
        brush.setTextureImage(image);
    else if (image.isNull())
        brush.setTexture(QPixmap());
    else if (image.depth() == 1)
        brush.setTexture(QBitmap::fromImage(image));
    else
        brush.setTexture(QPixmap::fromImage(image));
    return true;
}

bool readGradientStops(QDataStream &stream, QGradientStops &stops)
{
    quint32 n = 0;
    stream >> n;
    // A stop takes 19 bytes, so 3 stops need 57 bytes left. The test comes before reserve so that
    // a false count cannot ask for memory, and it also catches a failed read of the count.
    if (!fitsBytesLeft(stream, qint64(n), GradientStopBytes))
        return false;
    QGradientStops read;
    read.reserve(int(n));
    for (quint32 i = 0; i < n; ++i) {
        double position = 0;
        QColor color;
        if (!readBoundedReal(stream, 0, 1, position) || !readColor(stream, color))
            return false;
        read << QGradientStop(position, color);
    }
    stops = read;
    return true;
}

bool readGradient(QDataStream &stream, int style, QBrush &brush)
{
    qint32 type = 0;
    qint32 spread = QGradient::PadSpread;
    qint32 mode = QGradient::LogicalMode;
    qint32 interpolation = QGradient::ColorInterpolation;
    // The type always matches the style Qt wrote.
    const qint32 expected = style - Qt::LinearGradientPattern + QGradient::LinearGradient;
    // The same value as minimum and maximum demands an exact match. For a radial brush the style
    // is 16, so 16 - 15 + 0 expects type 1.
    if (!readBoundedInt(stream, expected, expected, type))
        return false;
    // Older streams hold none of these fields; the pad, logical and colour values set above then
    // stand.
    if (stream.version() >= QDataStream::Qt_4_3
        && (!readBoundedInt(stream, QGradient::PadSpread, QGradient::RepeatSpread, spread)
            || !readBoundedInt(stream, QGradient::LogicalMode, QGradient::ObjectMode, mode)))
        return false;
    if (stream.version() >= QDataStream::Qt_4_5
        && !readBoundedInt(stream, QGradient::ColorInterpolation, QGradient::ComponentInterpolation, interpolation))
        return false;
    QGradientStops stops;
    if (!readGradientStops(stream, stops))
        return false;
    // The part common to the three gradient classes. The brush copies the gradient, so it is built
    // after the setters have run.
    auto finish = [&](QGradient &g) {
        g.setStops(stops);
        g.setSpread(QGradient::Spread(spread));
        g.setCoordinateMode(QGradient::CoordinateMode(mode));
        g.setInterpolationMode(QGradient::InterpolationMode(interpolation));
        brush = QBrush(g);
    };
    QPointF a;
    QPointF b;
    double r = 0;
    if (type == QGradient::LinearGradient) {
        if (!readPoint(stream, a) || !readPoint(stream, b))
            return false;
        QLinearGradient g(a, b);
        finish(g);
    } else if (type == QGradient::RadialGradient) {
        if (!readPoint(stream, a) || !readPoint(stream, b) || !readReal(stream, r))
            return false;
        // The stream holds centre, focal point and radius, while the constructor takes centre,
        // radius and focal point.
        QRadialGradient g(a, r, b);
        finish(g);
    } else {
        // For a conical gradient the point is the centre and the number is the angle.
        if (!readPoint(stream, a) || !readReal(stream, r))
            return false;
        QConicalGradient g(a, r);
        finish(g);
    }
    return true;
}
} // namespace

bool ok(const QDataStream &stream)
{
    return stream.status() == QDataStream::Ok;
}

// Marks the stream corrupt unless it already carries an error, so a read past the end keeps its
// own status. The result is false so that a reader can end with "return fail(stream)".
bool fail(QDataStream &stream)
{
    if (stream.status() == QDataStream::Ok)
        stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// valueOk counts only when the read itself succeeded; otherwise the value was never filled from
// the stream, and the status already tells why.
bool check(QDataStream &stream, bool valueOk)
{
    if (!ok(stream))
        return false;
    return valueOk || fail(stream);
}

// Reads a signed count and accepts it only if that many elements of the smallest size fit in the
// bytes left. Three 16-byte elements need 48 bytes, so with 40 left the count is refused. On
// failure count is untouched, and without a device just a count of zero passes.
bool readCount(QDataStream &stream, int minElementBytes, qint32 &count)
{
    qint32 n = 0;
    stream >> n;
    if (!ok(stream))
        return false;
    const qint64 left = stream.device() ? stream.device()->bytesAvailable() : 0;
    // The product is formed in 64 bits, where a qint32 count times an int size cannot overflow;
    // qMax keeps a size of zero from letting through every count.
    if (n < 0 || qint64(n) * qMax(1, minElementBytes) > left)
        return fail(stream);
    count = n;
    return true;
}

// The same test for a count already read. It divides, because a 64-bit count could overflow a
// product: with 40 bytes left and 19-byte elements, 40 / 19 gives 2, so a count of 3 is refused.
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

// Both ends of the range are accepted.
bool readBoundedReal(QDataStream &stream, double min, double max, double &value)
{
    return readChecked(stream, value, [min, max](double d) { return qIsFinite(d) && d >= min && d <= max; });
}

// Tests for finite values alone; readStrokePoint also holds the coordinates within MaxCoordinate.
bool readPoint(QDataStream &stream, QPointF &value)
{
    return readChecked(stream, value, [](const QPointF &p) { return isFinite(p); });
}

bool readStrokePoint(QDataStream &stream, QPointF &value)
{
    return readChecked(stream, value, [](const QPointF &p) { return isStrokePoint(p); });
}

// Reads count points in blocks rather than one by one and hands them to add as it goes. add may
// already have heard some points when this returns false, so the caller must drop what it
// gathered. A count of zero or less reads nothing and succeeds.
bool readStrokePoints(QDataStream &stream, qint32 count, const std::function<void(const QPointF &)> &add)
{
    if (!ok(stream))
        return false;
    // Points of single-precision streams take Qt's reader.
    if (stream.version() >= QDataStream::Qt_4_6 && stream.floatingPointPrecision() != QDataStream::DoublePrecision) {
        // Such points take 8 bytes, not 16, so the block layout below would not fit them.
        for (qint32 i = 0; i < count; ++i) {
            QPointF p;
            if (!readStrokePoint(stream, p))
                return false;
            add(p);
        }
        return true;
    }
    constexpr int BlockPoints = 256;
    constexpr int PointBytes = 16;
    uchar block[BlockPoints * PointBytes];
    const bool big = stream.byteOrder() == QDataStream::BigEndian;
    const auto real = [big](const uchar *at) {
        // The eight bytes are put in host order as an integer first; copying the bits into the
        // double afterwards avoids an aliasing or alignment problem.
        const quint64 bits = big ? qFromBigEndian<quint64>(at) : qFromLittleEndian<quint64>(at);
        double d;
        memcpy(&d, &bits, sizeof d);
        return d;
    };
    // A count of 600 is read as blocks of 256, 256 and 88 points.
    for (qint32 done = 0; done < count;) {
        const int wanted = int(std::min<qint32>(BlockPoints, count - done));
        // Qt's reader marks a short read past the end; the whole points
        // before it are still handed on.
        const int got = std::max(0, stream.readRawData(reinterpret_cast<char *>(block), wanted * PointBytes));
        // Rounds down to complete points: 40 bytes give 2 points, and the 8 bytes over are not
        // used.
        const int whole = got / PointBytes;
        for (int i = 0; i < whole; ++i) {
            const QPointF p(real(block + i * PointBytes), real(block + i * PointBytes + 8));
            if (!isStrokePoint(p))
                return fail(stream);
            add(p);
        }
        // fail keeps the past-end status that a short read has set.
        if (whole < wanted)
            return fail(stream);
        done += wanted;
    }
    return true;
}

bool readRect(QDataStream &stream, QRectF &value)
{
    return readChecked(stream, value, [](const QRectF &r) { return isFinite(r); });
}

// Qt stores the size unsigned, so it is read as quint32. It must fit the 16-byte points left and
// also a signed int, because reserve and readStrokePoints take signed counts.
bool readPolygon(QDataStream &stream, QPolygonF &value)
{
    quint32 n = 0;
    stream >> n;
    if (!ok(stream))
        return false;
    const qint64 left = stream.device() ? stream.device()->bytesAvailable() : 0;
    if (qint64(n) * 16 > left || n > quint32(std::numeric_limits<qint32>::max()))
        return fail(stream);
    QPolygonF polygon;
    polygon.reserve(int(n));
    // The points go into the local polygon, so those gathered before a failure never reach value.
    if (!readStrokePoints(stream, qint32(n), [&polygon](const QPointF &p) { polygon << p; }))
        return false;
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

bool readBoundedInt(QDataStream &stream, qint32 min, qint32 max, qint32 &value)
{
    return readChecked(stream, value, [min, max](qint32 v) { return v >= min && v <= max; });
}

// Checks the stored bytes before Qt builds the colour from them. The peek leaves the 11 bytes in
// place, and readQtValue then consumes them.
bool readColor(QDataStream &stream, QColor &color)
{
    if (!ok(stream))
        return false;
    // Streams before Qt 3 store a plain RGB value, which is always a colour.
    if (stream.version() >= 7) {
        QIODevice *device = stream.device();
        const QByteArray bytes = device ? device->peek(ColorBytes) : QByteArray();
        // Too few bytes is reported as reading past the end, not as a corrupt value.
        if (bytes.size() < ColorBytes) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        if (!usableColor(bytes, stream.byteOrder()))
            return fail(stream);
    }
    return readQtValue(stream, color);
}

// Reads the font's fields one by one, checks them, and has Qt build the font from a private copy.
// The field list holds for stream versions from 4.5 up to but not including 5.4; Qt changes the
// list outside that span, so other versions are refused.
bool readFont(QDataStream &stream, QFont &font)
{
    const int version = stream.version();
    if (version < QDataStream::Qt_4_5 || version >= QDataStream::Qt_5_4) {
        qWarning() << "Record font refused: stream version" << version << "is not read";
        return fail(stream);
    }
    QString family;
    double pointSize = 0;
    qint32 pixelSize = 0;
    quint8 styleHint = 0, styleStrategy = 0, charSet = 0, weight = 0, bits = 0, extended = 0;
    quint16 stretch = 0;
    qint32 letterSpacing = 0, wordSpacing = 0;
    if (!readQtValue(stream, family))
        return false;
    stream >> pointSize >> pixelSize >> styleHint >> styleStrategy >> charSet >> weight >> bits >> stretch >> extended
        >> letterSpacing >> wordSpacing;
    // A size is -1 when the other one is in use; spacings are in 1/64.
    const bool points = qIsFinite(pointSize) && pointSize > 0 && pointSize <= MaxFontSize;
    const bool pixels = pixelSize > 0 && pixelSize <= MaxFontSize;
    // Converts the limit to the stored unit of 1/64, in which a spacing of 2 is stored as 128. The
    // comparison widens to 64 bits because the absolute value of the smallest qint32 does not fit
    // in one.
    const qint64 maxSpacing = qint64(MaxFontSpacing * 64);
    // One size must be usable and the other usable or -1: 12 points with -1 pixels passes, while
    // -1 for both is refused.
    const bool usable = ((points && (pixels || pixelSize == -1)) || (pixels && pointSize == -1))
                        && styleHint <= QFont::Fantasy && weight <= MaxFontWeight && stretch <= MaxFontStretch
                        && qAbs(qint64(letterSpacing)) <= maxSpacing && qAbs(qint64(wordSpacing)) <= maxSpacing;
    if (!check(stream, usable))
        return false;
    // Qt reads the checked fields, so the font is exactly the one stored.
    QByteArray bytes;
    // Both helper streams copy the source's version and byte order, because Qt's font reader
    // chooses its fields by version and must find just those written here.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out.setByteOrder(stream.byteOrder());
    out << family << pointSize << pixelSize << styleHint << styleStrategy << charSet << weight << bits << stretch
        << extended << letterSpacing << wordSpacing;
    QDataStream in(bytes);
    in.setVersion(version);
    in.setByteOrder(stream.byteOrder());
    QFont read;
    in >> read;
    if (in.status() != QDataStream::Ok)
        return fail(stream);
    font = read;
    return true;
}

// Reads style, colour, then the texture or gradient the style calls for, then the transform. The
// style is checked before anything else, since it decides which bytes follow.
bool readBrush(QDataStream &stream, QBrush &brush)
{
    quint8 style = 0;
    stream >> style;
    QColor color;
    if (!check(stream, isBrushStyle(style)) || !readColor(stream, color))
        return false;
    QBrush read;
    if (style == Qt::TexturePattern) {
        if (!readTexture(stream, color, read))
            return false;
    } else if (style >= Qt::LinearGradientPattern && style <= Qt::ConicalGradientPattern) {
        if (!readGradient(stream, style, read))
            return false;
    } else {
        // Plain patterns, solid fill and no brush have no further data of their own.
        read = QBrush(color, Qt::BrushStyle(style));
    }
    // Streams older than Qt 4.3 store no brush transform, so the brush keeps the identity.
    if (stream.version() >= QDataStream::Qt_4_3) {
        QTransform transform;
        if (!readTransform(stream, transform))
            return false;
        read.setTransform(transform);
    }
    brush = read;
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
    // Qt writes the style, cap and join in the low nine bits.
    const int penStyle = style & Qt::MPenStyle;
    // The three masks split one number: 0xA2 is a dash line (0x02) with a round cap (0x20) and a
    // round join (0x80).
    const int cap = style & Qt::MPenCapStyle;
    const int join = style & Qt::MPenJoinStyle;
    // Refuses bits outside the masks, line styles above the custom dash, the cap value with both
    // bits set, which names no cap, and joins that combine several bits. The casts to Qt's enums
    // further down rely on this.
    const bool knownStyle = (style & ~(Qt::MPenStyle | Qt::MPenCapStyle | Qt::MPenJoinStyle)) == 0
                            && penStyle <= Qt::CustomDashLine && cap != Qt::MPenCapStyle
                            && (join == Qt::MiterJoin || join == Qt::BevelJoin || join == Qt::RoundJoin
                                || join == Qt::SvgMiterJoin);
    // The chain stops at the first failure and keeps the stream's order: width, brush, miter
    // limit. NaN is refused by readReal, so the width test has just negative values to catch.
    if (!check(stream, knownStyle) || !readReal(stream, width) || !check(stream, width >= 0)
        || !readBrush(stream, brush) || !readReal(stream, miterLimit))
        return false;
    qint32 count = 0;
    // A dash is an 8-byte double, so the count is bounded by the bytes left before reserve uses
    // it.
    if (!readCount(stream, 8, count))
        return false;
    QVector<qreal> dashes;
    dashes.reserve(count);
    // The dashes are read for every pen style, because the dash offset comes after them in the
    // stream.
    for (qint32 i = 0; i < count; ++i) {
        double d = 0;
        if (!readReal(stream, d))
            return false;
        dashes << d;
    }
    if (!readReal(stream, dashOffset))
        return false;
    // The flag is read to keep the stream in step for what follows; its value is not used for the
    // pen.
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

// Rebuilds the path element by element. A curve is stored as three elements, its first control
// point and then two data elements, so pendingData counts the data elements still owed: 2 after
// the curve element, then 1, then 0 when cubicTo is called. The four elements move, curve, data,
// data thus give one moveTo and one cubicTo.
bool readPath(QDataStream &stream, QPainterPath &path)
{
    qint32 count = 0;
    // Each element is a qint32 type and two doubles.
    if (!readCount(stream, 20, count))
        return false;
    QPainterPath read;
    // Holds the two control points of a curve until its end point arrives.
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
        // A path must begin with a move; otherwise the first line or curve would start from a
        // point that is not in the record.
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
        // Also reached by a data element that no curve element announced.
        default:
            return fail(stream);
        }
    }
    // The elements ended in the middle of a curve.
    if (pendingData > 0)
        return fail(stream);
    // The trailing fields exist only for a path with elements; reading them after a count of zero
    // would take bytes of the next field.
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
    // The 12 bytes are the byte size, the form and the rectangle count, 4 bytes each. An empty
    // region has the size alone, so 4 bytes are enough to go on.
    const QByteArray head = device->peek(12);
    if (head.size() < 4) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    const quint32 size = qFromBigEndian<quint32>(head.constData());
    if (size != 0) {
        constexpr qint32 RectangleForm = 10;
        // size does not count its own 4 bytes, hence the addition.
        if (head.size() < 12 || qint64(size) + 4 > device->bytesAvailable())
            return fail(stream);
        const qint32 form = qFromBigEndian<qint32>(head.constData() + 4);
        const quint32 rects = qFromBigEndian<quint32>(head.constData() + 8);
        // The size must agree exactly with the count: 2 rectangles make 2 * 16 + 8 = 40. With that
        // equality and the test against the bytes left, Qt's loop cannot run past the data.
        if (form != RectangleForm || qint64(rects) * 16 + 8 != qint64(size))
            return fail(stream);
    }
    return readQtValue(stream, region);
}

// Admits the picture by its header, charging the budget, before Qt decodes it. The limit is the
// one for whole pictures, not the lower one for textures.
bool readImage(QDataStream &stream, QImage &image)
{
    if (!admitStreamedPicture(stream, PictureLimits::MaxPicturePixels, "a picture inside a record"))
        return false;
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
    // A string takes at least its 4-byte length, even when it is empty or null.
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

// Reads one property value by the type id in front of it. The id is peeked: simple kinds go to
// QVariant's own reader, which consumes the id itself, while kinds with inner counts or fields to
// check are read by the functions above. An id of another kind fails.
bool readFormatValue(QDataStream &stream, QVariant &value)
{
    // Only the pen and text length ids are chosen by stream version; the other kinds are matched
    // by the same number in either case.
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
        return readQtValue(stream, value);
    case VariantDouble: {
        QVariant v;
        if (!readQtValue(stream, v))
            return false;
        // The variant reader accepts NaN and infinity, so the number is checked afterwards, before
        // value is set.
        const double d = v.toDouble();
        if (!check(stream, qIsFinite(d) && qAbs(d) <= MaxCoordinate))
            return false;
        value = v;
        return true;
    }
    default:
        break;
    }
    // The kinds read by hand: the id and the null flag, then the value.
    if (id != VariantStringList && id != VariantBrush && id != penId && id != lengthId && id != VariantFont
        && id != VariantColor)
        return fail(stream);
    // Consumes the id that was peeked together with the null flag, 5 bytes in all, so that the
    // stream stands at the value itself. The flag does not change what is read.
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
    } else if (id == VariantFont) {
        QFont font;
        if (!readFont(stream, font))
            return false;
        value = font;
    } else if (id == VariantColor) {
        QColor color;
        if (!readColor(stream, color))
            return false;
        value = color;
    } else {
        // Text length is the one id left here. The kind is checked against Qt's range before it is
        // cast, and the length is bounded in both directions.
        qint32 kind = 0;
        double length = 0;
        if (!readBoundedInt(stream, QTextLength::VariableLength, QTextLength::PercentageLength, kind)
            || !readBoundedReal(stream, -MaxCoordinate, MaxCoordinate, length))
            return false;
        value = QVariant::fromValue(QTextLength(QTextLength::Type(kind), length));
    }
    return true;
}

// Properties Qt turns into font sizes, integer spacings and picture sizes:
// numbers within what it can lay out. Anything else was checked by kind.
bool usableProperty(int key, const QVariant &value)
{
    bool numeric = false;
    // numeric stays false for a value that does not convert, so a brush stored under a font size
    // key is refused; a string such as "12" converts and is judged as 12.
    const double v = value.toDouble(&numeric);
    // A font size must be above zero, while zero is allowed for weight, stretch and picture sides.
    // Spacing may be negative, so its magnitude is tested.
    switch (key) {
    case QTextFormat::FontPointSize:
    case QTextFormat::FontPixelSize:
        return numeric && v > 0 && v <= MaxFontSize;
    case QTextFormat::FontWeight:
        return numeric && v >= 0 && v <= MaxFontWeight;
    case QTextFormat::FontStretch:
        return numeric && v >= 0 && v <= MaxFontStretch;
    case QTextFormat::FontLetterSpacing:
    case QTextFormat::FontWordSpacing:
        return numeric && qAbs(v) <= MaxFontSpacing;
    case QTextFormat::ImageWidth:
    case QTextFormat::ImageHeight:
        return numeric && v >= 0 && v <= MaxCoordinate;
    default:
        return true;
    }
}
} // namespace

// Reads the format type, a count and then pairs of key and value. Values pass two tests:
// readFormatValue judges them by kind, and usableProperty by the key they are stored under.
bool readTextFormat(QDataStream &stream, QTextFormat &format)
{
    qint32 type = 0;
    stream >> type;
    if (!check(stream))
        return false;
    // Each property takes at least a key, a type id and a null flag.
    qint32 n = 0;
    // At 9 bytes a property, a count of 10 needs 90 bytes left.
    if (!readCount(stream, 4 + 4 + 1, n))
        return false;
    QTextFormat read(type);
    for (qint32 i = 0; i < n; ++i) {
        qint32 key = 0;
        stream >> key;
        QVariant value;
        if (!check(stream) || !readFormatValue(stream, value) || !check(stream, usableProperty(key, value)))
            return false;
        // A key that occurs twice keeps its later value.
        read.setProperty(key, value);
    }
    format = read;
    return true;
}

// Decides from the size alone whether a picture may be decoded. An unknown or empty size is
// refused, because its cost cannot be told. The budget is charged last, so a picture over its own
// limit spends nothing.
bool admitPicture(const QSize &size, qint64 limit, const QString &what)
{
    if (!size.isValid() || size.isEmpty()) {
        qWarning() << "Picture refused, its size is unknown:" << what;
        return false;
    }
    // Widened before multiplying: 50000 x 50000 is 2500000000, more than a 32-bit int holds.
    const qint64 pixels = qint64(size.width()) * size.height();
    // A picture exactly at the limit passes, as 4096 x 4096 does for textures.
    if (pixels > limit) {
        qWarning() << "Picture refused, larger than" << limit << "pixels:" << what << size;
        return false;
    }
    return PictureBudget::charge(pixels, what);
}

namespace {
QImage decodeChecked(QImageReader &reader, const QString &what, qint64 limit)
{
    // reader.size() must be taken before read(). The pixels are charged at this point, and a
    // picture that then fails to decode does not give them back.
    if (!admitPicture(reader.size(), limit, what))
        return QImage();
    QImage image = reader.read();
    if (image.isNull())
        qWarning() << "Picture refused, it cannot be decoded:" << what << reader.errorString();
    return image;
}
} // namespace

// Gives the file's picture, or a null image with a warning when it is refused. With a budget in
// force, a file already read under it is answered from the budget's store and is not charged
// again.
QImage loadImageFile(const QString &file, qint64 limit)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        qWarning() << "Image file refused, not a regular file:" << file;
        return QImage();
    }
    PictureBudget *budget = PictureBudget::current();
    // The canonical path resolves links and relative parts, so two names of one file share an
    // entry.
    const QString path = info.canonicalFilePath();
    if (budget) {
        const QImage known = budget->fileImage(path);
        if (!known.isNull())
            return known;
    }
    QImageReader reader(file);
    const QImage image = decodeChecked(reader, file, limit);
    // Failures are not kept, so a file that could not be read is tried again the next time it is
    // named.
    if (budget && !image.isNull())
        budget->keepFileImage(path, image);
    return image;
}

QImage decodePicture(const QByteArray &bytes, const QString &what, qint64 limit)
{
    // QBuffer takes a pointer to a modifiable array, which the const parameter cannot give. The
    // copy shares its data, so it costs little, and it must outlive the reader.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    return decodeChecked(reader, what, limit);
}

bool isFinite(const QPointF &p)
{
    return qIsFinite(p.x()) && qIsFinite(p.y());
}

bool isFinite(const QRectF &r)
{
    return qIsFinite(r.x()) && qIsFinite(r.y()) && qIsFinite(r.width()) && qIsFinite(r.height());
}

// Covers all nine elements but sets no bound on their size.
bool isFinite(const QTransform &t)
{
    return qIsFinite(t.m11()) && qIsFinite(t.m12()) && qIsFinite(t.m13()) && qIsFinite(t.m21()) && qIsFinite(t.m22())
           && qIsFinite(t.m23()) && qIsFinite(t.m31()) && qIsFinite(t.m32()) && qIsFinite(t.m33());
}

// The limit applies to the magnitude of both coordinates, and a value exactly at MaxCoordinate is
// accepted.
bool isStrokePoint(const QPointF &p)
{
    return isFinite(p) && qAbs(p.x()) <= MaxCoordinate && qAbs(p.y()) <= MaxCoordinate;
}

} // namespace RecordReader
