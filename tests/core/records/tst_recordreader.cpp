// The checked reader toolkit every record body reads through: one field at
// a time, the stream marked corrupt on an unusable value, outputs left alone
// on failure.
#include "platform/coreplatform.h"
#include "records/recordreader.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QtEndian>
#include <QtTest>
#include <functional>
#include <limits>

namespace {
template<class T>
QByteArray bytesOf(const T &value)
{
    QByteArray bytes;
    auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
    *out << value;
    return bytes;
}

// Each number takes eight bytes, so the result serves both as a row's input and as a pattern to
// find and replace inside bytes that Qt wrote.
QByteArray doubles(std::initializer_list<double> values)
{
    QByteArray bytes;
    auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
    for (double d : values)
        *out << d;
    return bytes;
}

using Reader = std::function<bool(QDataStream &)>;
} // namespace

// A data column can only hold types declared to Qt's meta-type system, so the reader function and
// the two stream settings are declared here, outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(QDataStream::ByteOrder)
Q_DECLARE_METATYPE(QDataStream::FloatingPointPrecision)

class TestRecordReader : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: fields_data() fills the table, then fields() runs once for
    // each row.
    void fields_data();
    void fields();
    void countBoundedByBytesLeft_data();
    void countBoundedByBytesLeft();
    void outputUntouchedOnFailure();
    void strokePointsInBlocks_data();
    void strokePointsInBlocks();
    void penWidthAndTexture_data();
    void penWidthAndTexture();
};

void TestRecordReader::fields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<bool>("good");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();

    // clang-format off
    auto real = [](QDataStream &s) { double d = 0; return RecordReader::readReal(s, d); };
    QTest::newRow("real") << doubles({-2.5}) << Reader(real) << true;
    // readReal() refuses only what is not finite; size is not its concern, so the largest double
    // passes.
    QTest::newRow("real, largest") << doubles({big}) << Reader(real) << true;
    QTest::newRow("real, infinite") << doubles({inf}) << Reader(real) << false;
    QTest::newRow("real, NaN") << doubles({nan}) << Reader(real) << false;
    // Five of the eight bytes: the stream ends inside the value.
    QTest::newRow("real, cut short") << doubles({1}).left(5) << Reader(real) << false;

    auto opacity = [](QDataStream &s) { double d = 0; return RecordReader::readBoundedReal(s, 0, 1, d); };
    QTest::newRow("bounded, inside") << doubles({0.5}) << Reader(opacity) << true;
    // The bounds themselves are allowed: 1 passes and 1.0000001 does not.
    QTest::newRow("bounded, at the ends") << doubles({1}) << Reader(opacity) << true;
    QTest::newRow("bounded, above") << doubles({1.0000001}) << Reader(opacity) << false;
    QTest::newRow("bounded, NaN") << doubles({nan}) << Reader(opacity) << false;

    // readPoint() only asks for finite coordinates, while readStrokePoint() also keeps them near
    // the page: 1e7 passes on either side of zero, 2e7 does not.
    auto point = [](QDataStream &s) { QPointF p; return RecordReader::readPoint(s, p); };
    auto strokePoint = [](QDataStream &s) { QPointF p; return RecordReader::readStrokePoint(s, p); };
    QTest::newRow("point, far but finite") << doubles({1e300, 2}) << Reader(point) << true;
    QTest::newRow("point, NaN") << doubles({1, nan}) << Reader(point) << false;
    QTest::newRow("stroke point, on the page") << doubles({-1e7, 1e7}) << Reader(strokePoint) << true;
    QTest::newRow("stroke point, beyond") << doubles({2e7, 0}) << Reader(strokePoint) << false;
    QTest::newRow("stroke point, 1e20") << doubles({1e20, 1e20}) << Reader(strokePoint) << false;
    QTest::newRow("stroke point, -inf") << doubles({0, -inf}) << Reader(strokePoint) << false;

    auto rect = [](QDataStream &s) { QRectF r; return RecordReader::readRect(s, r); };
    QTest::newRow("rect") << bytesOf(QRectF(1, 2, 3, 4)) << Reader(rect) << true;
    QTest::newRow("rect, NaN width") << doubles({1, 2, nan, 4}) << Reader(rect) << false;

    auto transform = [](QDataStream &s) { QTransform t; return RecordReader::readTransform(s, t); };
    QTest::newRow("transform") << bytesOf(QTransform().rotate(30).scale(2, 3)) << Reader(transform) << true;
    QByteArray nanTransform = bytesOf(QTransform());
    // A transform is streamed as nine doubles, row by row. dy is the eighth, so it starts at byte
    // 8 * 7 = 56.
    nanTransform.replace(8 * 7, 8, doubles({nan}));
    QTest::newRow("transform, NaN dy") << nanTransform << Reader(transform) << false;

    auto brush = [](QDataStream &s) { QBrush b; return RecordReader::readBrush(s, b); };
    QBrush turned(Qt::red);
    // The other numbers of this transform are 0 and 1, so the bytes of 2.75 can be found by value
    // and replaced without knowing their offset.
    turned.setTransform(QTransform::fromScale(2.75, 1));
    QByteArray nanBrush = bytesOf(turned);
    nanBrush.replace(doubles({2.75}), doubles({nan}));
    QTest::newRow("brush with a transform") << bytesOf(turned) << Reader(brush) << true;
    QTest::newRow("brush, NaN transform") << nanBrush << Reader(brush) << false;
    QLinearGradient linear(QPointF(0, 0), QPointF(3.25, 10));
    linear.setColorAt(0, Qt::red);
    QByteArray nanGradient = bytesOf(QBrush(linear));
    // replace() does nothing when the pattern is missing and changes every match when there are
    // several. The count makes sure that exactly one number, the x of the gradient's end, turns
    // infinite.
    QCOMPARE(nanGradient.count(doubles({3.25})), 1);
    nanGradient.replace(doubles({3.25}), doubles({inf}));
    QTest::newRow("brush, gradient") << bytesOf(QBrush(linear)) << Reader(brush) << true;
    QTest::newRow("brush, infinite gradient end") << nanGradient << Reader(brush) << false;

    auto path = [](QDataStream &s) { QPainterPath p; return RecordReader::readPath(s, p); };
    QPainterPath far(QPointF(0, 0));
    far.lineTo(4.5e6, 0);
    // The coordinate is raised tenfold in the bytes, from 4.5e6 to 4.5e7; the limit for paths lies
    // between the two.
    QByteArray farther = bytesOf(far);
    farther.replace(doubles({4.5e6}), doubles({4.5e7}));
    QTest::newRow("path within the page") << bytesOf(far) << Reader(path) << true;
    QTest::newRow("path beyond the page") << farther << Reader(path) << false;

    auto region = [](QDataStream &s) { QRegion r; return RecordReader::readRegion(s, r); };
    // clang-format on
    QTest::newRow("region") << bytesOf(QRegion(0, 0, 30, 20, QRegion::Ellipse)) << Reader(region) << true;
    // A region without any area is a valid value, not a failed read.
    QTest::newRow("empty region") << bytesOf(QRegion()) << Reader(region) << true;
}

void TestRecordReader::fields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Reader, reader);
    QFETCH(bool, good);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    QCOMPARE(reader(*in), good);
    // The result and the status must agree: false on a stream that is still Ok would let a caller
    // that looks only at the status read on.
    QCOMPARE(in->status() == QDataStream::Ok, good);
    if (good)
        QVERIFY(in->atEnd());
    // A failed stream stays failed: the next field is refused too.
    if (!good) {
        double d = 0;
        QVERIFY(!RecordReader::readReal(*in, d));
    }
}

void TestRecordReader::countBoundedByBytesLeft_data()
{
    QTest::addColumn<qint32>("count");
    QTest::addColumn<int>("bytesAfter");
    QTest::addColumn<int>("elementBytes");
    QTest::addColumn<bool>("good");
    QTest::newRow("none") << 0 << 0 << 16 << true;
    // 3 x 16 is exactly the 48 bytes left; 4 x 16 would need 64.
    QTest::newRow("exactly fits") << 3 << 48 << 16 << true;
    QTest::newRow("one too many") << 4 << 48 << 16 << false;
    QTest::newRow("negative") << -1 << 48 << 16 << false;
    // Even at one byte each, 2147483647 elements do not fit in 48 bytes. Refusing the count here
    // keeps a caller from reserving room for it.
    QTest::newRow("huge") << 0x7fffffff << 48 << 1 << false;
    // At a size of 0 any count would fit. Taken as one byte each, 49 elements are one more than
    // the 48 bytes hold.
    QTest::newRow("zero-size elements count as one byte") << 49 << 48 << 0 << false;
}

void TestRecordReader::countBoundedByBytesLeft()
{
    QFETCH(qint32, count);
    QFETCH(int, bytesAfter);
    QFETCH(int, elementBytes);
    QFETCH(bool, good);
    // Only the length of the filler matters, not what it contains.
    QByteArray bytes = bytesOf(count) + QByteArray(bytesAfter, 'x');
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    // No row has -7 as its count, so a readCount() that stored the value before refusing it would
    // be noticed.
    qint32 read = -7;
    QCOMPARE(RecordReader::readCount(*in, elementBytes, read), good);
    QCOMPARE(read, good ? count : -7);
    QCOMPARE(in->status(), good ? QDataStream::Ok : QDataStream::ReadCorruptData);
}

void TestRecordReader::outputUntouchedOnFailure()
{
    // Only the first number is unusable. 1 and 2 would make a good point, but by then the stream
    // is marked corrupt, so readPoint() refuses as well and leaves p alone.
    QByteArray bytes = doubles({qQNaN(), 1, 2});
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    double d = 4;
    QVERIFY(!RecordReader::readReal(*in, d));
    QCOMPARE(d, 4.0);
    QPointF p(5, 6);
    QVERIFY(!RecordReader::readPoint(*in, p));
    QCOMPARE(p, QPointF(5, 6));

    // The negative width spoils the pen. kept must hold both its old colour and its old width, so
    // that no half-read pen gets out. This needs a new stream, as the first one stays failed.
    QByteArray pen = bytesOf(QPen(Qt::blue, -3));
    auto penIn = makeCoreStream(&pen, QIODevice::ReadOnly);
    QPen kept(Qt::green, 2);
    QVERIFY(!RecordReader::readPen(*penIn, kept));
    QCOMPARE(kept, QPen(Qt::green, 2));
}

void TestRecordReader::strokePointsInBlocks_data()
{
    QTest::addColumn<int>("count");
    // bad is the index of the point written with an infinite x, -1 for none; bytesCut is how much
    // is dropped from the end.
    QTest::addColumn<int>("bad");
    QTest::addColumn<int>("bytesCut");
    QTest::addColumn<QDataStream::ByteOrder>("order");
    QTest::addColumn<QDataStream::FloatingPointPrecision>("precision");
    const auto big = QDataStream::BigEndian;
    const auto little = QDataStream::LittleEndian;
    const auto dp = QDataStream::DoublePrecision;
    QTest::newRow("none") << 0 << -1 << 0 << big << dp;
    QTest::newRow("one") << 1 << -1 << 0 << big << dp;
    // A block holds 256 points; the counts 255, 256 and 257 sit on both sides of its edge.
    QTest::newRow("a block less one") << 255 << -1 << 0 << big << dp;
    QTest::newRow("a block") << 256 << -1 << 0 << big << dp;
    QTest::newRow("a block and one") << 257 << -1 << 0 << big << dp;
    QTest::newRow("blocks, little-endian") << 600 << -1 << 0 << little << dp;
    // At this precision a coordinate takes four bytes, so a point is 8 bytes long instead of 16
    // and a block shrinks with it.
    QTest::newRow("single precision") << 300 << -1 << 0 << big << QDataStream::SinglePrecision;
    // 300 = 256 + 44, so the second block has 44 good points before the bad one.
    QTest::newRow("a point off the page in the second block") << 600 << 300 << 0 << big << dp;
    QTest::newRow("a point off the page, little-endian") << 600 << 10 << 0 << little << dp;
    // 600 points are 9600 bytes. Cutting 4792 leaves 4808: 300 whole points and the x of the next.
    QTest::newRow("cut inside a point") << 600 << -1 << 8 + 16 * 299 << big << dp;
    // 600 - 344 = 256, so one full block is left and the next one is missing entirely.
    QTest::newRow("cut at a block's end") << 600 << -1 << 16 * 344 << big << dp;
}

// The block reader hands on exactly what reading point by point does, and
// fails where and as that does.
void TestRecordReader::strokePointsInBlocks()
{
    QFETCH(int, count);
    QFETCH(int, bad);
    QFETCH(int, bytesCut);
    QFETCH(QDataStream::ByteOrder, order);
    QFETCH(QDataStream::FloatingPointPrecision, precision);
    QByteArray bytes;
    {
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        out->setByteOrder(order);
        out->setFloatingPointPrecision(precision);
        // Every point is different, so one that is skipped, repeated or out of place shows in the
        // comparison. For 600 points x runs from -300 to 448.75, well within the page.
        for (int i = 0; i < count; ++i)
            *out << (i == bad ? QPointF(qInf(), 1) : QPointF(i * 1.25 - 300, 0.5 - i * 0.75));
    }
    bytes.chop(bytesCut);
    // Byte order and precision are not recorded in the bytes, so each reading stream has to be set
    // as the writing one was, before its first read.
    const auto open = [&] {
        auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
        in->setByteOrder(order);
        in->setFloatingPointPrecision(precision);
        return in;
    };
    auto one = open();
    QVector<QPointF> byPoint;
    bool pointsGood = true;
    // Stops at the first failure, so byPoint holds just the points before it: 300 of them when
    // point 300 is the bad one.
    for (int i = 0; i < count && pointsGood; ++i) {
        QPointF p;
        pointsGood = RecordReader::readStrokePoint(*one, p);
        if (pointsGood)
            byPoint << p;
    }
    auto blocks = open();
    QVector<QPointF> byBlock;
    // Good points ahead of a bad one in the same block are still handed on: with point 300 bad,
    // byBlock must end at 300 points, not at 256. A caller may therefore have received points
    // although the result is false.
    const bool blocksGood = RecordReader::readStrokePoints(*blocks, count,
                                                           [&byBlock](const QPointF &p) { byBlock << p; });
    QCOMPARE(blocksGood, pointsGood);
    QCOMPARE(blocks->status(), one->status());
    QCOMPARE(byBlock, byPoint);
    // The two readers could agree and both be mistaken, so the result is also tied to what the row
    // did to the bytes.
    QCOMPARE(blocksGood, bad < 0 && bytesCut == 0);
    if (blocksGood)
        QVERIFY(blocks->atEnd());
}

void TestRecordReader::penWidthAndTexture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("good");
    QImage small(16, 8, QImage::Format_ARGB32);
    small.fill(Qt::darkGreen);
    QTest::newRow("plain") << bytesOf(QPen(Qt::red, 2.5)) << true;
    // Width 0 is accepted; the widths refused for their sign start below it.
    QTest::newRow("default width") << bytesOf(QPen(Qt::red, 0)) << true;
    QByteArray nanWidth = bytesOf(QPen(Qt::red, 2.625));
    // The width is found by its value, as 2.625 is stored as a plain double in the pen's bytes.
    nanWidth.replace(doubles({2.625}), doubles({qQNaN()}));
    QTest::newRow("NaN width") << nanWidth << false;
    QTest::newRow("negative width") << bytesOf(QPen(Qt::red, -1)) << false;
    QTest::newRow("small texture") << bytesOf(QPen(QBrush(small), 4)) << true;
    QByteArray huge = bytesOf(QPen(QBrush(small), 4));
    // In a PNG the IHDR tag is followed by the width and then the height, four big-endian bytes
    // each, hence + 4 and + 8 below.
    const int ihdr = huge.indexOf("IHDR");
    // indexOf() gives -1 when the tag is not found, and the two writes would then land on
    // unrelated bytes.
    QVERIFY(ihdr > 0);
    qToBigEndian<quint32>(12000, huge.data() + ihdr + 4);
    qToBigEndian<quint32>(12000, huge.data() + ihdr + 8);
    // The header now claims 144000000 pixels for a picture that has 16 x 8 = 128.
    QTest::newRow("texture claiming 12000 x 12000") << huge << false;
}

void TestRecordReader::penWidthAndTexture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, good);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    QPen pen;
    QCOMPARE(RecordReader::readPen(*in, pen), good);
    if (!good) {
        QCOMPARE(in->status(), QDataStream::ReadCorruptData);
        return;
    }
    QVERIFY(in->atEnd());
    // What Qt reads from the same bytes, apart from the default-width flag
    // that version 12 streams do not carry.
    auto again = makeCoreStream(&bytes, QIODevice::ReadOnly);
    QPen qt;
    *again >> qt;
    QCOMPARE(pen.widthF(), qt.widthF());
    QCOMPARE(pen.style(), qt.style());
    // Only the kind of brush is compared, so the pixels of the texture row are not checked here.
    QCOMPARE(pen.brush().style(), qt.brush().style());
    QCOMPARE(pen.color(), qt.color());
}

QTEST_MAIN(TestRecordReader)
#include "tst_recordreader.moc"
