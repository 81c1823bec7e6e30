#include "platform/coreplatform.h"
#include "pngbytes.h"
#include "records/itemrecord.h"
#include "records/recordreader.h"

#include <QBrush>
#include <QImage>
#include <QtTest>

namespace {
void putBigEndian(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// A texture brush record at stream version 12.
QByteArray textureBrushRecord()
{
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    *makeCoreStream(&bytes, QIODevice::WriteOnly) << QBrush(image);
    return bytes;
}

// Style byte, colour and the image's presence marker come first.
constexpr int PictureOffset = 1 + 11 + 4;
} // namespace

// The texture of a stored brush is checked by its header before Qt decodes
// it: a record that claims a picture of gigabytes is corrupt.
class TestBrushTextureSize : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void claimedSize_data();
    void claimedSize();
};

void TestBrushTextureSize::layout()
{
    const QByteArray bytes = textureBrushRecord();
    QCOMPARE(quint8(bytes.at(0)), quint8(Qt::TexturePattern));
    QCOMPARE(bytes.mid(PictureOffset - 4, 4), QByteArray::fromHex("00000001"));
    QCOMPARE(bytes.mid(PictureOffset, 8), QByteArray::fromHex("89504e470d0a1a0a"));
    QCOMPARE(bytes.mid(PictureOffset + 12, 4), QByteArray("IHDR"));
}

void TestBrushTextureSize::claimedSize_data()
{
    QTest::addColumn<quint32>("width");
    QTest::addColumn<quint32>("height");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as written") << 16u << 8u << true;
    QTest::newRow("gigabytes") << 40000u << 40000u << false;
    QTest::newRow("one huge side") << 0x7fffffffu << 1u << false;
    QTest::newRow("just above the limit") << 8193u << 8192u << false;
}

void TestBrushTextureSize::claimedSize()
{
    QFETCH(quint32, width);
    QFETCH(quint32, height);
    QFETCH(bool, accepted);
    QByteArray bytes = textureBrushRecord();
    // IHDR: length, name, width, height, five bytes, then the checksum of
    // name and data, kept right so that only the size is a lie.
    const int ihdr = PictureOffset + 8;
    putBigEndian(bytes, ihdr + 8, width);
    putBigEndian(bytes, ihdr + 12, height);
    putBigEndian(bytes, ihdr + 8 + 13, pngCrc(bytes.mid(ihdr + 4, 4 + 13)));
    bytes.append(QByteArray::fromHex("00000004")); // a field after the brush

    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    QBrush brush(Qt::red);
    QCOMPARE(RecordReader::readBrush(*in, brush), accepted);
    if (accepted) {
        QCOMPARE(in->status(), QDataStream::Ok);
        QCOMPARE(brush.style(), Qt::TexturePattern);
        QCOMPARE(brush.textureImage().size(), QSize(16, 8));
        qint32 next = 0;
        *in >> next;
        QCOMPARE(next, 4);
    } else {
        QCOMPARE(in->status(), QDataStream::ReadCorruptData);
        QCOMPARE(brush, QBrush(Qt::red));
    }
}

QTEST_MAIN(TestBrushTextureSize)
#include "tst_brushtexturesize.moc"
