// Enumerations, colours and fonts inside records are range checked by the
// reader toolkit: every value Qt knows reads back exactly (and writes the
// same bytes again), every other value makes the record corrupt, where Qt's
// own readers would keep it and fail later, when it is drawn or written.
#include "platform/coreplatform.h"
#include "records/graphicseffect.h"
#include "records/recordreader.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGraphicsEffect>
#include <QPen>
#include <QTextCharFormat>
#include <QTextLength>
#include <QtEndian>
#include <QtTest>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {
// The unnamed stream lives to the end of its statement, so everything is in the array before it is
// returned. Rows are built with this, and readers write their result back with it, which makes the
// two comparable byte for byte.
template<class T>
QByteArray bytesOf(const T &value)
{
    QByteArray bytes;
    *makeCoreStream(&bytes, QIODevice::WriteOnly) << value;
    return bytes;
}

void putByte(QByteArray &bytes, int at, int value)
{
    // The int is cut to its low byte, so 0xff can be passed as it is. Like the helpers below, this
    // overwrites a field in place: the length stays, and the offset must lie inside the array.
    bytes[at] = char(value);
}

void put16(QByteArray &bytes, int at, quint16 value)
{
    // Big-endian is the order QDataStream writes by default. The non-const data() detaches first,
    // so patching a copy leaves the array it came from alone.
    qToBigEndian<quint16>(value, bytes.data() + at);
}

void put32(QByteArray &bytes, int at, qint32 value)
{
    qToBigEndian<qint32>(value, bytes.data() + at);
}

void putDouble(QByteArray &bytes, int at, double value)
{
    // The bits travel in an integer of the same size, so that they can be put in stream order
    // without being handled as a number; a NaN arrives intact.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian<quint64>(bits, bytes.data() + at);
}

// A font as Qt writes it at version 12, field by field.
struct FontFields
{
    // The defaults make a font the reader accepts, so a row that changes one field is refused
    // because of that field. A size of -1 means not set.
    double pointSize = 12;
    qint32 pixelSize = -1;
    quint8 styleHint = QFont::AnyStyle;
    quint8 weight = QFont::Normal;
    quint16 stretch = 100;
    // Both spacings are fixed-point numbers in 64ths: 64 stands for 1.
    qint32 letterSpacing = 0;
    qint32 wordSpacing = 0;
};

QByteArray fontBytes(const FontFields &f, int version = CoreStreamVersion)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out << QStringLiteral("DejaVu Sans") << f.pointSize << f.pixelSize << f.styleHint << quint8(1) << quint8(0)
        << f.weight << quint8(0) << f.stretch << quint8(0) << f.letterSpacing << f.wordSpacing;
    return bytes;
}

// A character format with one property of the given stream variant kind.
QByteArray formatWith(int key, const QVariant &value)
{
    QTextCharFormat format;
    // The value of the single property ends the array, so rows can reach into it by counting back
    // from size().
    format.setProperty(key, value);
    return bytesOf(QTextFormat(format));
}

using Reader = std::function<bool(QDataStream &, QByteArray &again)>;

// The read function is a template argument, so the lambda has nothing to capture. again is filled
// only on success, for values() to compare with the input.
template<class T, bool (*read)(QDataStream &, T &)>
Reader readerOf()
{
    return [](QDataStream &in, QByteArray &again) {
        T value;
        if (!read(in, value))
            return false;
        again = bytesOf(value);
        return true;
    };
}

const Reader color = readerOf<QColor, RecordReader::readColor>();
const Reader brush = readerOf<QBrush, RecordReader::readBrush>();
const Reader pen = readerOf<QPen, RecordReader::readPen>();
const Reader font = readerOf<QFont, RecordReader::readFont>();
const Reader format = readerOf<QTextFormat, RecordReader::readTextFormat>();

Reader effect()
{
    return [](QDataStream &in, QByteArray &again) {
        QGraphicsEffect *read = nullptr;
        readGraphicsEffect(in, read);
        // Taking over the plain pointer right after the call frees the effect on the failing
        // return too. A stream that is Ok but gave no effect counts as refused.
        std::unique_ptr<QGraphicsEffect> owned(read);
        if (in.status() != QDataStream::Ok || !read)
            return false;
        writeGraphicsEffect(*makeCoreStream(&again, QIODevice::WriteOnly), read);
        return true;
    };
}

// Half float bits (ExtendedRgb components): 1.0, infinity, NaN.
constexpr quint16 HalfOne = 0x3c00;
// All five exponent bits are set. With a zero fraction that is infinity; with a fraction bit as
// well, as in 0x7e00, it is NaN.
constexpr quint16 HalfInfinity = 0x7c00;
constexpr quint16 HalfNaN = 0x7e00;
} // namespace

// Lets a std::function travel in a test data column: addColumn() and QFETCH need the type
// declared. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Reader)

class TestRecordEnums : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
};

void TestRecordEnums::values_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<bool>("known");

    // Colours: byte 0 is the model, then alpha and four components.
    const QColor models[] = {QColor(),
                             QColor(10, 20, 30, 40),
                             QColor::fromHsv(200, 100, 50),
                             QColor::fromCmyk(1, 2, 3, 4),
                             QColor::fromHsl(300, 20, 90),
                             QColor::fromRgbF(0.25, 0.5, 1.5).toExtendedRgb(),
                             QColor::fromHsv(-1, 0, 128)};
    // Two of these are easily refused by mistake: the invalid colour QColor(), whose model is 0,
    // and the hue -1 of a grey, which is stored as 65535 although a full turn is 36000.
    for (const QColor &c : models)
        QTest::addRow("colour, model %d, %s", int(c.spec()), qPrintable(c.name())) << bytesOf(c) << color << true;
    // Models run from 0 to 5, so 6 is the first unknown one. 0xff is -1 in a signed byte, which a
    // check of the upper end alone would let through.
    for (int model : {6, 0x7f, 0xff, 0xb9}) {
        QByteArray bad = bytesOf(QColor(Qt::red));
        putByte(bad, 0, model);
        QTest::addRow("colour, model byte 0x%x", model) << bad << color << false;
    }
    QByteArray hue = bytesOf(QColor::fromHsv(200, 100, 50));
    // Alpha fills bytes 1 and 2, so the hue starts at 3. It is stored in hundredths of a degree:
    // 36001 is 360.01.
    put16(hue, 3, 36001);
    QTest::newRow("colour, hue beyond a turn") << hue << color << false;
    QByteArray hslHue = bytesOf(QColor::fromHsl(300, 20, 90));
    put16(hslHue, 3, 40000);
    QTest::newRow("colour, HSL hue beyond a turn") << hslHue << color << false;
    QByteArray extended = bytesOf(QColor::fromRgbF(0.25, 0.5, 1).toExtendedRgb());
    // That a good value patched in at this offset is accepted shows that the next refusal comes
    // from the value, not from the patching.
    put16(extended, 3, HalfOne);
    QTest::newRow("colour, extended red 1.0") << extended << color << true;
    put16(extended, 3, HalfNaN);
    QTest::newRow("colour, extended red NaN") << extended << color << false;
    // Red goes back to 1.0, so that alpha is the only unusable value in the next row. Rows already
    // added keep their own bytes.
    put16(extended, 3, HalfOne);
    put16(extended, 1, HalfInfinity);
    QTest::newRow("colour, extended alpha infinite") << extended << color << false;

    // Brushes: byte 0 is the style, the colour follows.
    for (int style = Qt::NoBrush; style <= Qt::DiagCrossPattern; ++style)
        QTest::addRow("brush, style %d", style) << bytesOf(QBrush(Qt::blue, Qt::BrushStyle(style))) << brush << true;
    // Gradients are 15 to 17 and the texture is 24. 18 and 23 lie in the gap, which a single check
    // from first to last style would accept; 25 is one past the end.
    for (int style : {18, 23, 25, 240, 255}) {
        QByteArray bad = bytesOf(QBrush(Qt::blue));
        putByte(bad, 0, style);
        QTest::addRow("brush, style byte %d", style) << bad << brush << false;
    }
    QByteArray brushColour = bytesOf(QBrush(Qt::blue));
    putByte(brushColour, 1, 0xff);
    QTest::newRow("brush, colour model 0xff") << brushColour << brush << false;
    QImage small(4, 4, QImage::Format_ARGB32);
    small.fill(Qt::green);
    QTest::newRow("brush, texture") << bytesOf(QBrush(small)) << brush << true;

    // Gradients: type, spread, coordinate and interpolation modes at 12,
    // 16, 20, 24; the stop count at 28, then position and colour per stop.
    QLinearGradient linear(0, 0, 10, 10);
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(1, QColor::fromHsv(120, 255, 255));
    // Spread, coordinate mode and interpolation all differ from Qt's defaults, so one that got
    // lost on reading would show in the bytes written back.
    linear.setSpread(QGradient::ReflectSpread);
    linear.setCoordinateMode(QGradient::ObjectMode);
    linear.setInterpolationMode(QGradient::ComponentInterpolation);
    QRadialGradient radial(5, 5, 4, 6, 6);
    radial.setColorAt(0.5, Qt::yellow);
    QConicalGradient conical(5, 5, 30);
    conical.setColorAt(0.25, Qt::black);
    QTest::newRow("brush, linear gradient") << bytesOf(QBrush(linear)) << brush << true;
    QTest::newRow("brush, radial gradient") << bytesOf(QBrush(radial)) << brush << true;
    QTest::newRow("brush, conical gradient") << bytesOf(QBrush(conical)) << brush << true;
    const QByteArray gradient = bytesOf(QBrush(linear));
    // A style byte and eleven bytes of colour come first, hence offset 12. Spread ends at 2,
    // coordinate mode at 3 and interpolation at 1, so 3, 4 and 2 are one past the end. The radial
    // type is valid by itself and is refused because the style byte says linear.
    const struct
    {
        const char *name;
        int at;
        qint32 value;
    } gradientFields[] = {
        {"type radial under a linear style", 12, QGradient::RadialGradient},
        {"type none", 12, QGradient::NoGradient},
        {"spread 3", 16, 3},
        {"coordinate mode 4", 20, 4},
        {"interpolation 2", 24, 2},
        {"interpolation -1", 24, -1},
    };
    for (const auto &field : gradientFields) {
        QByteArray bad = gradient;
        put32(bad, field.at, field.value);
        QTest::addRow("brush, gradient %s", field.name) << bad << brush << false;
    }
    QByteArray stop = gradient;
    // The count takes four bytes, so the first position is at 32. Positions run from 0 to 1. The
    // NaN put here next fails every comparison, so a check that only looks for values below 0 or
    // above 1 would miss it.
    putDouble(stop, 32, 1.5);
    QTest::newRow("brush, gradient stop at 1.5") << stop << brush << false;
    putDouble(stop, 32, std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("brush, gradient stop at NaN") << stop << brush << false;
    QByteArray stopColour = gradient;
    // The position takes eight bytes, so the stop's colour begins at 40, with its model.
    putByte(stopColour, 40, 0x80);
    QTest::newRow("brush, gradient stop colour model 0x80") << stopColour << brush << false;

    // Pens: the style, cap and join share the first 16 bits.
    for (int style = Qt::NoPen; style <= Qt::DashDotDotLine; ++style) {
        for (Qt::PenCapStyle cap : {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap}) {
            for (Qt::PenJoinStyle join : {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin, Qt::SvgMiterJoin}) {
                QTest::addRow("pen, style %d cap 0x%x join 0x%x", style, int(cap), int(join))
                    << bytesOf(QPen(QBrush(Qt::red), 2, Qt::PenStyle(style), cap, join)) << pen << true;
            }
        }
    }
    QPen dashed(Qt::red, 2);
    // setDashPattern() switches the pen to the custom style, 6, which the loop above leaves out
    // because it needs a pattern.
    dashed.setDashPattern({1, 2, 3, 4});
    QTest::newRow("pen, custom dashes") << bytesOf(dashed) << pen << true;
    // 7 and 15 lie past the last style, 6. The others keep a solid line, 1, and spoil one part:
    // both cap bits at once, two or three join bits at once, and in 0x201 a bit that belongs to
    // neither style, cap nor join.
    for (quint16 style : {quint16(7), quint16(15), quint16(Qt::MPenCapStyle | Qt::SolidLine), quint16(0xc0 | 1),
                          quint16(0x140 | 1), quint16(0x1c0 | 1), quint16(0x201)}) {
        QByteArray bad = bytesOf(QPen(Qt::red, 2));
        put16(bad, 0, style);
        QTest::addRow("pen, style bits 0x%x", style) << bad << pen << false;
    }

    // Fonts.
    QFont bold(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, true);
    bold.setUnderline(true);
    bold.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QFont pixels(QStringLiteral("DejaVu Serif"));
    // Setting a pixel size leaves the point size at -1, so a font with one of its sizes unset must
    // still be accepted.
    pixels.setPixelSize(40);
    pixels.setStyleHint(QFont::Serif);
    QTest::newRow("font, bold italic underlined") << bytesOf(bold) << font << true;
    QTest::newRow("font, pixel sized") << bytesOf(pixels) << font << true;
    // Shows that fontBytes() matches the real layout byte for byte, which the refused rows below
    // rely on.
    QTest::newRow("font, by hand") << fontBytes({}) << font << true;
    const auto badFont = [](const char *name, void (*change)(FontFields &)) {
        FontFields f;
        change(f);
        QTest::addRow("font, %s", name) << fontBytes(f) << font << false;
    };
    // The pixel size is -1 already, so this leaves the font with neither size.
    badFont("no size", [](FontFields &f) { f.pointSize = -1; });
    badFont("point size 0", [](FontFields &f) { f.pointSize = 0; });
    badFont("point size NaN", [](FontFields &f) { f.pointSize = std::numeric_limits<double>::quiet_NaN(); });
    badFont("point size 1e9", [](FontFields &f) { f.pointSize = 1e9; });
    // clang-format off
    badFont("pixel size 5000", [](FontFields &f) { f.pointSize = -1; f.pixelSize = 5000; });
    // The point size is cleared so that the pixel size is the one that counts. Unlike -1, -7 does
    // not mean unset.
    badFont("pixel size -7", [](FontFields &f) { f.pointSize = -1; f.pixelSize = -7; });
    // clang-format on
    badFont("style hint 9", [](FontFields &f) { f.styleHint = 9; });
    // Weights end at 99 and stretch at 4000, so 100 here and 4001 below are the first values past
    // the end.
    badFont("weight 100", [](FontFields &f) { f.weight = 100; });
    badFont("stretch 4001", [](FontFields &f) { f.stretch = 4001; });
    badFont("letter spacing of a million", [](FontFields &f) { f.letterSpacing = 64 * 1000000; });
    badFont("word spacing of minus a million", [](FontFields &f) { f.wordSpacing = -64 * 1000000; });
    // Later versions add fields; core never writes them.
    const Reader laterFont = [](QDataStream &in, QByteArray &again) {
        // values() opens the stream at the core version, so this row raises it before reading. The
        // fields are those of the accepted row, which leaves the version as the only cause.
        in.setVersion(QDataStream::Qt_5_15);
        QTest::ignoreMessage(QtWarningMsg, "Record font refused: stream version 19 is not read");
        return font(in, again);
    };
    QTest::newRow("font, at a later stream version") << fontBytes({}, QDataStream::Qt_5_15) << laterFont << false;

    // Text formats: the kinds read by hand, and the properties Qt turns
    // into sizes.
    QTextCharFormat rich;
    rich.setFontPointSize(18);
    rich.setForeground(QColor(Qt::darkRed));
    rich.setFont(bold);
    rich.setProperty(QTextFormat::TextOutline, QPen(Qt::blue, 1));
    rich.setProperty(QTextFormat::ImageWidth, 120.0);
    QTest::newRow("format, rich") << bytesOf(QTextFormat(rich)) << format << true;
    // clang-format off
    QTest::newRow("format, text length") << formatWith(0x7000, QVariant::fromValue(QTextLength(QTextLength::PercentageLength, 50)))
                                         << format << true;
    // clang-format on
    QByteArray lengthKind = formatWith(0x7000, QVariant::fromValue(QTextLength(QTextLength::FixedLength, 5)));
    // A text length is a 32-bit kind and a double, the last 12 bytes. Kinds run from 0 to 2.
    put32(lengthKind, lengthKind.size() - 12, 3);
    QTest::newRow("format, text length kind 3") << lengthKind << format << false;
    QByteArray formatColour = formatWith(QTextFormat::TextUnderlineColor, QColor(Qt::green));
    // A colour takes eleven bytes, the first being its model.
    putByte(formatColour, formatColour.size() - 11, 0x40);
    QTest::newRow("format, colour model 0x40") << formatColour << format << false;
    QByteArray formatFont = bytesOf(QTextFormat(rich));
    QTest::newRow("format, font inside") << formatFont << format << true;
    const struct
    {
        const char *name;
        int key;
        // The type of the literal picks the variant kind that is streamed: 5000.0 goes out as a
        // real, 5000 as an integer.
        QVariant value;
    } sizes[] = {
        {"point size 0", QTextFormat::FontPointSize, 0.0},
        {"point size 5000", QTextFormat::FontPointSize, 5000.0},
        {"pixel size 5000", QTextFormat::FontPixelSize, 5000},
        {"weight 120", QTextFormat::FontWeight, 120},
        {"stretch 9000", QTextFormat::FontStretch, 9000},
        {"letter spacing 1e6", QTextFormat::FontLetterSpacing, 1e6},
        {"picture width 1e9", QTextFormat::ImageWidth, 1e9},
        {"picture height -1", QTextFormat::ImageHeight, -1.0},
        {"a real of 1e300", QTextFormat::LineHeight, 1e300},
    };
    for (const auto &size : sizes)
        QTest::addRow("format, %s", size.name) << formatWith(size.key, size.value) << format << false;
    // With 5000 refused above, this places the upper limit for point sizes between the two.
    QTest::newRow("format, point size 1000") << formatWith(QTextFormat::FontPointSize, 1000.0) << format << true;

    // Effect records: the colour of colorize and drop shadow, blur hints.
    QByteArray colorize;
    {
        // Written by hand as kind, colour and strength, so the round trip also holds
        // writeGraphicsEffect() to this layout.
        auto out = makeCoreStream(&colorize, QIODevice::WriteOnly);
        *out << qint8(GraphicsEffectKindColorize) << QColor(Qt::cyan) << 0.75;
    }
    QTest::newRow("effect, colorize") << colorize << effect() << true;
    putByte(colorize, 1, 0x09);
    QTest::newRow("effect, colorize colour model 9") << colorize << effect() << false;
    QGraphicsDropShadowEffect shadow;
    shadow.setColor(QColor(0, 0, 0, 100));
    QByteArray dropShadow;
    writeGraphicsEffect(*makeCoreStream(&dropShadow, QIODevice::WriteOnly), &shadow);
    QTest::newRow("effect, drop shadow") << dropShadow << effect() << true;
    // The kind byte and eight more bytes stand before the colour here.
    putByte(dropShadow, 1 + 8, 0xfe);
    QTest::newRow("effect, drop shadow colour model 0xfe") << dropShadow << effect() << false;
    // The hints are flags, 1 and 2, so 3 is both together. 4 is an unknown flag, and -1 has every
    // bit set.
    for (qint32 hints : {0, 1, 2, 3, 4, -1}) {
        QByteArray blur;
        auto out = makeCoreStream(&blur, QIODevice::WriteOnly);
        *out << qint8(GraphicsEffectKindBlur) << hints << 4.0;
        QTest::addRow("effect, blur hints %d", hints) << blur << effect() << (hints >= 0 && hints <= 3);
    }
}

void TestRecordEnums::values()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Reader, reader);
    QFETCH(bool, known);
    // The stream works on a copy, so that bytes stays as the row gave it for the comparison below.
    QByteArray copy = bytes;
    auto in = makeCoreStream(&copy, QIODevice::ReadOnly);
    QByteArray again;
    QCOMPARE(reader(*in, again), known);
    if (known) {
        QCOMPARE(in->status(), QDataStream::Ok);
        // A byte left over, or one too many taken, would shift every later field of a record.
        QVERIFY(in->atEnd());
        QCOMPARE(again.toHex(), bytes.toHex());
    } else {
        // Returning false is not enough: the stream must carry the failure too.
        QCOMPARE(in->status(), QDataStream::ReadCorruptData);
    }
}

QTEST_MAIN(TestRecordEnums)
#include "tst_recordenums.moc"
