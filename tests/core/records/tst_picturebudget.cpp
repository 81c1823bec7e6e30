// One budget of decoded pixels for everything a page load reads: streamed
// pictures, brush textures, picture files and animated frames are charged
// from their headers before they are decoded, a picture that does not fit
// is refused, and a file named twice is decoded once.
#include "content/media/custompixmapitem.h"
#include "platform/coreplatform.h"
#include "records/picturebudget.h"
#include "records/recordreader.h"
#include "pngbytes.h"

#include <QBrush>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The budget counts pixels, width times height, so filled(10, 10, ...) costs 100. One flat colour
// lets a test check a decoded picture by a single pixel.
QImage filled(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

QString fixture(const char *name)
{
    // QB_FIXTURES_DIR must be a string literal, because it is joined to "/content/" at compile
    // time.
    return QStringLiteral(QB_FIXTURES_DIR "/content/") + QLatin1String(name);
}

// Two fields of a record in a row: a 4 x 4 picture, then a texture brush of 3 x 3.
QByteArray pictureThenTexture()
{
    // The two fields cost 16 and 9 pixels, 25 together, which is what the limits in
    // recordFieldsAreCharged_data() are set around.
    QByteArray bytes;
    auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
    *out << filled(4, 4, Qt::red) << QBrush(filled(3, 3, Qt::blue));
    return bytes;
}
} // namespace

class TestPictureBudget : public QObject
{
    Q_OBJECT
private slots:
    void chargesUntilFull();
    void scopesNest();
    void recordFieldsAreCharged_data();
    void recordFieldsAreCharged();
    void fileNamedTwiceIsDecodedOnce();
    void framesOfAFileStopAtTheBudget();
    void bigPictureRefusedFromItsHeader();
};

void TestPictureBudget::chargesUntilFull()
{
    QVERIFY(!PictureBudget::current());
    // Nothing in force: only the caller's own limits apply.
    QVERIFY(PictureBudget::charge(qint64(1) << 40, QStringLiteral("anything")));
    PictureBudget budget(100);
    // The budget is declared before its Scope and so is destroyed after it: current() hands out
    // its address for as long as the Scope lives.
    PictureBudget::Scope scope(budget);
    QCOMPARE(PictureBudget::current(), &budget);
    QVERIFY(PictureBudget::charge(60, QStringLiteral("first")));
    // 60 + 40 is exactly the limit of 100. Reaching it is allowed and does not count as overdrawn;
    // only the next pixel is refused.
    QVERIFY(PictureBudget::charge(40, QStringLiteral("second")));
    QCOMPARE(budget.spent(), qint64(100));
    QVERIFY(!budget.overdrawn());
    // Refused, said once, and nothing taken.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("would pass 100 pixels.*third")));
    QVERIFY(!PictureBudget::charge(1, QStringLiteral("third")));
    QVERIFY(!PictureBudget::charge(1, QStringLiteral("fourth")));
    QCOMPARE(budget.spent(), qint64(100));
    // overdrawn() tells that a charge was refused, not that more than the limit was spent: spent()
    // still stands at 100.
    QVERIFY(budget.overdrawn());
    // -1 would bring the sum down to 99, within the limit, yet it is refused: a charge cannot be
    // used to win pixels back.
    QVERIFY(!PictureBudget::charge(-1, QStringLiteral("negative")));
}

void TestPictureBudget::scopesNest()
{
    PictureBudget outer(1000);
    PictureBudget inner(10);
    {
        PictureBudget::Scope a(outer);
        QVERIFY(PictureBudget::charge(5, QStringLiteral("outer")));
        {
            // While b lives, charges go to inner alone: its 10 pixels do not show in outer, which
            // ends with 5 + 5.
            PictureBudget::Scope b(inner);
            QVERIFY(PictureBudget::charge(10, QStringLiteral("inner")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("would pass 10 pixels")));
            QVERIFY(!PictureBudget::charge(1, QStringLiteral("inner again")));
        }
        // Leaving the block puts the enclosing budget back in force, and the refusal in inner has
        // not touched it.
        QCOMPARE(PictureBudget::current(), &outer);
        QVERIFY(PictureBudget::charge(5, QStringLiteral("outer again")));
    }
    QVERIFY(!PictureBudget::current());
    QCOMPARE(outer.spent(), qint64(10));
    QVERIFY(!outer.overdrawn());
    QCOMPARE(inner.spent(), qint64(10));
    QVERIFY(inner.overdrawn());
}

void TestPictureBudget::recordFieldsAreCharged_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("pictureRead");
    QTest::addColumn<bool>("textureRead");
    QTest::addColumn<qint64>("spent");
    // 16 + 9 meets the limit of 25 exactly. With 24 the picture leaves 8 pixels, one short of the
    // texture's 9; with 15 the picture itself is one pixel too big and nothing is spent.
    QTest::newRow("room for both") << qint64(25) << true << true << qint64(25);
    QTest::newRow("room for the picture") << qint64(24) << true << false << qint64(16);
    QTest::newRow("room for neither") << qint64(15) << false << false << qint64(0);
}

void TestPictureBudget::recordFieldsAreCharged()
{
    QFETCH(qint64, limit);
    QFETCH(bool, pictureRead);
    QFETCH(bool, textureRead);
    QFETCH(qint64, spent);
    QByteArray bytes = pictureThenTexture();
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    PictureBudget budget(limit);
    PictureBudget::Scope scope(budget);
    // One expected message is enough, because the texture is not tried once the picture has
    // failed. An expected message that does not come fails the test.
    if (!pictureRead || !textureRead)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("would pass")));
    QImage image;
    QCOMPARE(RecordReader::readImage(*in, image), pictureRead);
    QBrush brush;
    if (pictureRead)
        QCOMPARE(RecordReader::readBrush(*in, brush), textureRead);
    QCOMPARE(budget.spent(), spent);
    // A picture refused for lack of budget leaves the stream in the same state as damaged data, so
    // the rest of the record is not read.
    QCOMPARE(in->status(), pictureRead && textureRead ? QDataStream::Ok : QDataStream::ReadCorruptData);
    if (pictureRead)
        QCOMPARE(image.pixelColor(3, 3), QColor(Qt::red));
    if (textureRead)
        QCOMPARE(brush.texture().toImage().pixelColor(2, 2), QColor(Qt::blue));
}

void TestPictureBudget::fileNamedTwiceIsDecodedOnce()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fill.png"));
    QVERIFY(filled(10, 10, Qt::green).save(file));
    // 150 pixels pay for one decode of 100 but not for two, so the second load can only succeed if
    // it costs nothing.
    PictureBudget budget(150);
    {
        PictureBudget::Scope scope(budget);
        const QImage first = RecordReader::loadImageFile(file);
        // The same file, spelled with "/./": recognising it cannot rest on comparing the names as
        // given.
        const QImage second = RecordReader::loadImageFile(dir.path() + QStringLiteral("/./fill.png"));
        QCOMPARE(first.pixelColor(5, 5), QColor(Qt::green));
        // The same decoded picture, shared.
        QCOMPARE(second.cacheKey(), first.cacheKey());
    }
    QCOMPARE(budget.spent(), qint64(100));
    // Without a budget every call decodes.
    QVERIFY(RecordReader::loadImageFile(file).cacheKey() != RecordReader::loadImageFile(file).cacheKey());
}

void TestPictureBudget::framesOfAFileStopAtTheBudget()
{
    // Three frames of 8 x 8: two fit in 150 pixels.
    QVector<QFrameInfo> frames;
    PictureBudget budget(150);
    {
        PictureBudget::Scope scope(budget);
        // Two warnings are due: the budget's for the third frame, 128 + 64 = 192, and the loader's
        // for stopping there.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("would pass 150 pixels")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("stops after 2 frames")));
        loadImageFrames(fixture("anim3.gif"), frames);
    }
    QCOMPARE(frames.size(), 2);
    QCOMPARE(budget.spent(), qint64(128));
    // Outside the scope all frames load, and they replace the earlier two: the vector ends at
    // three, not five.
    loadImageFrames(fixture("anim3.gif"), frames);
    QCOMPARE(frames.size(), 3);
}

void TestPictureBudget::bigPictureRefusedFromItsHeader()
{
    // A real picture, one pixel wider than the limit of one picture allows
    // at its height: refused without being decoded, under a budget or not.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.png"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // 8193 x 8192 is 67117056 pixels, 8192 more than the limit of 67108864, which is 8192 x 8192.
    out.write(blackPng(8193, 8192));
    out.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("larger than 67108864 pixels")));
    QVERIFY(RecordReader::loadImageFile(file).isNull());
    QVector<QFrameInfo> frames;
    // One expected message covers one warning, so the second loader, which has to refuse the
    // picture by itself, needs its own.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("larger than 67108864 pixels")));
    loadImageFrames(file, frames);
    QVERIFY(frames.isEmpty());
}

QTEST_MAIN(TestPictureBudget)
#include "tst_picturebudget.moc"
