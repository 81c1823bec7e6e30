/*
 * Checks pictures in two places: as resources built into the test program, read through ":/"
 * paths, and as entries in the resource lists of the source tree, read as text. A table fixes the
 * size of each picture that the items rely on, and the lists are then used to see that each named
 * picture loads and that host pictures stay out of core. The last test scans source files byte by
 * byte. No test changes anything or depends on another.
 */
#include "content/media/extensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

// Pictures of core's content items and instruments, and the host pictures
// that only tests (and real hosts) supply.
class TestContentResources : public QObject
{
    Q_OBJECT
private slots:
    void picturesHaveTheirSizes_data();
    void picturesHaveTheirSizes();
    void everyListedPictureIsInTheTree();
    void hostPicturesComeFromTheTestTreeOnly();
    void generatorAndTreeAreCommitted();
};

namespace {

// Two folders up from the fixtures. canonicalPath() resolves the dots and links, and returns an
// empty string if the folder does not exist.
QString sourceRoot()
{
    return QDir(QStringLiteral(QB_FIXTURES_DIR "/../..")).canonicalPath();
}

// Pulls the file names out of a resource list with a pattern rather than an XML parser. An entry
// with attributes, such as an alias, does not match. A list that cannot be opened gives an empty
// result.
QStringList listedIn(const QString &qrc)
{
    QFile f(qrc);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    const QRegularExpression file(QStringLiteral("<file>([^<]+)</file>"));
    auto it = file.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

} // namespace

// Names the rows after the pictures, so a failure tells which one is wrong. The sizes are exact,
// because items take their geometry from them.
void TestContentResources::picturesHaveTheirSizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // The mask's hit circles are computed from this size.
    for (int n = 1; n <= 4; ++n)
        QTest::addRow("button%d", n) << QStringLiteral(":/button%1.png").arg(n) << QSize(24, 24);
    // The audio item takes its rectangle from the frame: all alike.
    for (int n = 1; n <= 7; ++n)
        QTest::addRow("audio%d", n) << QStringLiteral(":/audio%1.png").arg(n) << QSize(96, 96);
    QTest::newRow("play icon") << ":/mediaplay.png" << QSize(64, 64);
    for (const char *name : {"text_bold", "text_italic", "text_underline", "color", "change2pinyin", "trackplay",
                             "trackstop", "keyboard", "handwriting", "formula", "superscript", "subscript"})
        QTest::newRow(name) << QStringLiteral(":/%1.png").arg(QLatin1String(name)) << QSize(32, 32);
    for (const char *name : {"close", "mediatool_stop", "mediatool_play", "mediatool_pause", "mediatool_camera"})
        QTest::newRow(name) << QStringLiteral(":/%1.png").arg(QLatin1String(name)) << QSize(28, 28);
    QTest::newRow("slider handle") << ":/mediatool_bar1.png" << QSize(23, 23);
    QTest::newRow("rotate_ruler") << ":/rotate_ruler.png" << QSize(20, 20);
    QTest::newRow("scale_horizon") << ":/scale_horizon.png" << QSize(20, 20);
}

void TestContentResources::picturesHaveTheirSizes()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // size() comes from the image header before anything is decoded, so a wrong size is reported
    // apart from damaged picture data.
    QImageReader reader(path);
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // Something is drawn: the picture is not one flat colour.
    QVERIFY(image.pixel(0, 0) != image.pixel(size.width() / 2, size.height() / 2));
}

void TestContentResources::everyListedPictureIsInTheTree()
{
    const QStringList names = listedIn(sourceRoot() + QStringLiteral("/core/resources/content.qrc"));
    // The size table above has 4 + 7 + 1 + 12 + 5 + 3 = 32 rows, and the list may not fall below
    // that. The bound also catches a list that could not be read, for which the loop would check
    // nothing.
    QVERIFY(names.size() >= 32);
    // The extensions are compared in upper case, hence the toUpper() on each suffix.
    const ExtensionList pictures = Extensions().image();
    for (const QString &name : names) {
        QVERIFY2(!QImage(QLatin1String(":/") + name).isNull(), qPrintable(name));
        // Of a kind the page itself takes as a picture.
        QVERIFY(pictures.contains(QFileInfo(name).suffix().toUpper()));
    }
}

// Core must not bring its own copy of a picture that the host is meant to supply. The first half
// shows that both load here, the second that no resource list in core names them.
void TestContentResources::hostPicturesComeFromTheTestTreeOnly()
{
    // This test's own tree supplies them, as a host does.
    QCOMPARE(QImage(QStringLiteral(":/TOOL_QUIT.png")).size(), QSize(20, 20));
    QVERIFY(!QImage(QStringLiteral(":/quorin.png")).isNull());
    const QDir core(sourceRoot() + QStringLiteral("/core/resources"));
    for (const QString &qrc : core.entryList({QStringLiteral("*.qrc")})) {
        const QStringList names = listedIn(core.filePath(qrc));
        QVERIFY2(!names.contains(QStringLiteral("TOOL_QUIT.png")), qPrintable(qrc));
        QVERIFY2(!names.contains(QStringLiteral("quorin.png")), qPrintable(qrc));
    }
}

// The generator script has to be in the tree beside the pictures, and the content and instrument
// sources must be pure ASCII. A symbol such as alpha is written as an escape with its code point,
// so its meaning does not hang on the compiler's source encoding.
void TestContentResources::generatorAndTreeAreCommitted()
{
    QVERIFY(QFile::exists(sourceRoot() + QStringLiteral("/tools/make_content_icons.py")));
    // Symbols are Unicode text in the sources, never locale bytes.
    for (const char *folder : {"/core/content", "/core/instruments"}) {
        const QDir dir(sourceRoot() + QLatin1String(folder));
        // Looks at the files directly in the folder; subfolders are not entered.
        for (const QString &name : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(!bytes.contains("fromLocal8Bit"), qPrintable(name));
            QVERIFY2(!bytes.contains("setCodecForLocale"), qPrintable(name));
            // The cast to uchar matters: where char is signed, a byte such as 0xCE is negative and
            // would pass a plain comparison with 0x80.
            for (char c : bytes)
                QVERIFY2(uchar(c) < 0x80, qPrintable(name));
        }
    }
}

// A core application is enough, since images are loaded and no window is opened.
QTEST_GUILESS_MAIN(TestContentResources)
#include "tst_contentresources.moc"
