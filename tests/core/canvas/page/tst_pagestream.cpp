/*
 * Checks that a page written to a stream or file comes back the same, and that a load or save
 * which fails leaves the old state untouched. Most tests build a page, turn it into bytes with
 * save(), damage or keep those bytes, read them into a second page with load() and compare the
 * two. richPage() supplies a page that uses every header field and has items both shown and
 * hidden. Expected warnings are announced with QTest::ignoreMessage before the call that raises
 * them; Qt Test fails a test whose announced message never comes, so these are checks too.
 */
#include "canvas/page/pagestream.h"
#include "canvas/page/workspace.h"
#include "items/customgroupitem.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "pagefixture.h"
#include "recordtestkind.h"
#include "testfixtures.h"
#include "testitem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {
// A fixed id keeps the saved bytes repeatable; goldenHeader() spells out the same digits as the
// first 16 bytes it expects.
const QUuid PageId(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

// Returns the page as bytes. With withItems false only tempSave() runs, which writes the page
// header and no item records, so the size of that result is also the offset at which the first
// item record starts in a full save. The stream comes from makeCoreStream because tempSave() warns
// about a bare QDataStream, as versionWarning() shows.
QByteArray save(WorkSpace &page, bool withItems = true)
{
    QByteArray bytes;
    auto s = makeCoreStream(&bytes, QIODevice::WriteOnly);
    if (withItems)
        PageStream::savePage(page, *s);
    else
        page.tempSave(*s);
    return bytes;
}

bool load(WorkSpace &page, const QByteArray &bytes)
{
    // QBuffer takes a pointer to a non-const array, so the caller's bytes are copied; the copy is
    // declared before the buffer and the stream and so outlives both.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    auto s = makeCoreStream(&buffer);
    return page.loadTemp(*s);
}

// Makes a small opaque image whose channels vary with position, so a flipped, shifted or cropped
// picture would not compare equal. Pixel (3, 2), for instance, has red 60, green 60 and blue 50.
// Values wrap at 256: red at x = 13 is 260 % 256 = 4.
QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 20 % 256, y * 30 % 256, (x + y) * 10 % 256, 255));
    return image;
}

// Caps the size of every file the process writes, as a full disk would,
// for as long as it lives; 0 changes nothing. Writes past the cap fail with
// EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        // Counts as set although nothing was changed, so a test row without a limit passes the
        // isSet() check. m_restore stays false and the destructor leaves the process alone.
        if (bytes <= 0) {
            m_set = true;
            return;
        }
        // The signal is ignored before the cap is lowered. In the other order a write past the cap
        // could end the process, since that is the default action of SIGXFSZ.
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        m_set = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit capped = m_old;
        // Only the soft limit is lowered. The hard limit keeps its old value, because an
        // unprivileged process could not raise that again afterwards.
        capped.rlim_cur = rlim_t(bytes);
        m_set = m_set && setrlimit(RLIMIT_FSIZE, &capped) == 0;
        m_restore = true;
    }
    ~FileSizeLimit()
    {
        if (!m_restore)
            return;
        // Undone in reverse order: the cap goes first, so that there is no moment with the cap in
        // force and the old signal action back.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    // The limit and the signal action belong to the whole process, and a copy would restore them a
    // second time, perhaps while another cap is meant to hold.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = SIG_DFL;
    bool m_set = false;
    bool m_restore = false;
};

// Lists the test items directly under the page root, hidden ones included, in Qt's stacking order:
// by z value, then by insertion. Children of other types are left out.
QList<TestItem *> pageItems(WorkSpace &page)
{
    QList<TestItem *> items;
    for (QGraphicsItem *child : page.parentItem()->childItems())
        if (auto *item = dynamic_cast<TestItem *>(child))
            items << item;
    return items;
}

// A page with a colour, a texture, a picture and three items, one hidden.
std::unique_ptr<WorkSpace> richPage()
{
    auto page = std::make_unique<WorkSpace>(0, 0, 800, 600);
    page->setId(PageId);
    page->setIndex(4);
    page->setBackgroundColor(QColor(200, 220, 240));
    page->setBackgroundTexture(pattern(8, 8));
    page->setBackgroundImage(pattern(40, 30), 0);
    int i = 0;
    for (const QPointF &pos : {QPointF(10, 20), QPointF(300, 200), QPointF(500, 100)}) {
        auto *item = new TestItem(QRectF(0, 0, 100, 50), page->parentItem());
        item->setPos(pos);
        // The z values 0, 1 and 2 agree with the insertion order, so the item hidden below is the
        // last one made, at (500, 100), and the two shown items keep indexes 0 and 1.
        item->setZValue(i);
        item->setBrush(QColor::fromHsv(i * 100, 200, 200));
        ++i;
    }
    pageItems(*page).last()->setVisible(false);
    return page;
}
} // namespace

// Qt Test runs each private slot as a test, and one with a partner ending in _data once per row of
// it. The class is declared in a .cpp file, so the moc output has to be included at the end of
// this file.
class TestPageStream : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void goldenHeader();
    void roundTrip();
    void brushOnLoad_data();
    void brushOnLoad();
    void loadIsRecorded();
    void fileRoundTrip();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void openRefusesWhatIsNoPage_data();
    void openRefusesWhatIsNoPage();
    void badStreamLeavesPageAlone_data();
    void badStreamLeavesPageAlone();
    void versionWarning();
    void corpusPagesLoad();
    void largestPageLoads();
    void refusedCorpusPages_data();
    void refusedCorpusPages();
};

void TestPageStream::initTestCase()
{
    // Runs before all tests and data functions, so pages saved while rows are being built already
    // have the test kind registered. The filter below silences debug output only; warnings must
    // still come through, because tests wait for them.
    registerRecordTestKind();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

// Pins the header's layout byte by byte, so a change of field order, width or stream version shows
// up even if saving and loading still agree with each other.
void TestPageStream::goldenHeader()
{
    WorkSpace page(0, 0, 800, 600);
    page.setId(PageId);
    page.setIndex(3);
    page.setBackgroundColor(QColor(255, 0, 0));
    const QByteArray header = save(page, false);
    // 16 bytes of id, 4 of index, 32 for four doubles of the rect, 84 of brush and 4 each for
    // texture and picture make 144. The brush is 1 byte of style, 11 of colour and 72 for the nine
    // doubles of its transform.
    QCOMPARE(header.size(), 144);
    // clang-format off
    const QByteArray identity = "3ff0000000000000" "0000000000000000" "0000000000000000"
                                "0000000000000000" "3ff0000000000000" "0000000000000000"
                                "0000000000000000" "0000000000000000" "3ff0000000000000";
    const QByteArray expected = "00112233445566778899aabbccddeeff" // page id
                                "00000003"                         // index
                                "0000000000000000" "0000000000000000" "4089000000000000" "4082c00000000000"
                                "01" "01ffffffff000000000000" + identity // solid red brush
                                + "00000000" "00000000";                 // no texture, no picture
    // clang-format on
    QCOMPARE(header.toHex(), expected);
}

void TestPageStream::roundTrip()
{
    auto source = richPage();
    const QByteArray bytes = save(*source);

    WorkSpace copy;
    QVERIFY(load(copy, bytes));
    QCOMPARE(copy.id(), PageId);
    QCOMPARE(copy.index(), 4);
    QCOMPARE(copy.sceneRect(), QRectF(0, 0, 800, 600));
    QCOMPARE(copy.backgroundBrush(), QBrush(QColor(200, 220, 240)));
    // Images are brought to one format first, because QImage counts images of different formats as
    // unequal and the loaded one may have another format than the pattern.
    QCOMPARE(copy.backgroundTexture().convertToFormat(QImage::Format_ARGB32), pattern(8, 8));
    QCOMPARE(copy.backgroundImage().convertToFormat(QImage::Format_ARGB32), pattern(40, 30));

    // The hidden item was not saved; the others come back in their order.
    const QList<TestItem *> was = pageItems(*source);
    // The source list still holds three items and the copy only two. The hidden one stacks last,
    // so equal indexes below mean the same item.
    const QList<TestItem *> now = pageItems(copy);
    QCOMPARE(now.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(now[i]->id(), was[i]->id());
        QCOMPARE(now[i]->pos(), was[i]->pos());
        QCOMPARE(now[i]->zValue(), was[i]->zValue());
        QVERIFY(now[i]->isVisible());
        QVERIFY(now[i]->toolItemPrivate());
    }
    // The two pages look the same, pixel for pixel (brush colours are not in
    // the test record, so both are drawn in the class's default).
    QVERIFY(renderPage(copy) != renderPage(*source));
    // The pages had to differ before this point, which shows that rendering really takes in the
    // items' colours; the equality that follows is therefore no match of two empty pictures.
    for (TestItem *item : was)
        item->setBrush(QColor(Qt::red));
    QCOMPARE(renderPage(copy), renderPage(*source));

    // Saving the loaded page gives the same bytes.
    QCOMPARE(save(copy).toHex(), bytes.toHex());
}

void TestPageStream::brushOnLoad_data()
{
    QTest::addColumn<QBrush>("saved");
    QTest::addColumn<QBrush>("loaded");
    QTest::newRow("solid") << QBrush(QColor(1, 2, 3)) << QBrush(QColor(1, 2, 3));
    QTest::newRow("pattern becomes solid") << QBrush(QColor(9, 8, 7), Qt::Dense3Pattern) << QBrush(QColor(9, 8, 7));
    QTest::newRow("texture becomes solid")
        << QBrush(QColor(4, 5, 6), QPixmap::fromImage(pattern(4, 4))) << QBrush(QColor(Qt::black));
    // A page whose colour was never set does not come back black.
    QTest::newRow("no brush stays") << QBrush(Qt::NoBrush) << QBrush(Qt::NoBrush);
}

void TestPageStream::brushOnLoad()
{
    QFETCH(QBrush, saved);
    QFETCH(QBrush, loaded);
    WorkSpace source(0, 0, 400, 300);
    source.setBackgroundBrush(saved);
    WorkSpace copy;
    // The copy starts green, so a load that left its brush alone would be noticed in every row,
    // the one without a brush included.
    copy.setBackgroundBrush(QColor(Qt::green));
    QVERIFY(load(copy, save(source)));
    QCOMPARE(copy.backgroundBrush().style(), loaded.style());
    // The colour is compared only where there is a brush to paint with; without one it has no
    // meaning on screen.
    if (loaded.style() != Qt::NoBrush)
        QCOMPARE(copy.backgroundBrush().color(), source.backgroundBrush().color());
}

void TestPageStream::loadIsRecorded()
{
    auto source = richPage();
    const QByteArray bytes = save(*source);
    PageFixture host(true);
    QVERIFY(load(*host.page, bytes));
    // Colour, picture and texture are steps; the copies are one record.
    QCOMPARE(host.recorder->recordCount(), 3);
    const QStringList log = host.recorded();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().startsWith(QStringLiteral("copyItems ")), qPrintable(log.first()));
    // One comma separates two ids: the two shown items arrive together in a single record, which
    // is not among the three steps counted above.
    QCOMPARE(log.first().count(QLatin1Char(',')), 1);
}

void TestPageStream::fileRoundTrip()
{
    auto source = richPage();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rich.page"));
    QString error;
    QVERIFY2(PageStream::save(*source, file, &error), qPrintable(error));
    // The file holds the page stream at the version the pages share.
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().toHex(), save(*source).toHex());
    // Three routes must agree to the byte: the file, pageBytes() and the plain stream.
    QCOMPARE(PageStream::pageBytes(*source).toHex(), save(*source).toHex());

    WorkSpace copy;
    QVERIFY2(PageStream::open(copy, file, &error), qPrintable(error));
    QCOMPARE(copy.id(), PageId);
    QCOMPARE(copy.sceneRect(), QRectF(0, 0, 800, 600));
    QCOMPARE(pageItems(copy).size(), 2);
    QCOMPARE(save(copy).toHex(), save(*source).toHex());
}

// Both rows save over an existing good file. The long name of 250 characters is within the usual
// limit of 255 bytes for a file name, so the old file can exist, but a longer name derived from it
// has only five bytes to spare.
void TestPageStream::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    // In bytes. 0 means no cap, so that row fails through its name alone.
    QTest::addColumn<qint64>("sizeLimit");
    // The disk fills up part way through the new page: the process may
    // write no file beyond the limit, which the old page is below and the
    // new one above.
    QTest::newRow("disk full while writing") << QStringLiteral("lesson.page") << qint64(2000);
    // The new page is written beside the old file first, under a name
    // longer than the file system takes.
    QTest::newRow("no room for the new file's name") << QString(250, QLatin1Char('p')) << qint64(0);
}

void TestPageStream::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(qint64, sizeLimit);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    WorkSpace old(0, 0, 400, 300);
    old.setBackgroundColor(QColor(Qt::yellow));
    QVERIFY(PageStream::save(old, file));
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = before.readAll();
    before.close();

    // Large enough to pass the limit: a picture of noise, which PNG cannot
    // shrink.
    auto page = richPage();
    QImage noise(200, 200, QImage::Format_ARGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgba((x * 7919 + y * 104729) % 251, (x * 31 + y * 17) % 253, (x ^ y) % 255, 255));
    page->setBackgroundImage(noise, 0);
    // These two checks guard the setup: the old page has to fit under the cap and the new one has
    // to pass it, or the failure wanted here would not happen. A limit of 0 skips the first check.
    QVERIFY(oldBytes.size() < sizeLimit || sizeLimit == 0);
    QVERIFY(PageStream::pageBytes(*page).size() > sizeLimit);

    QString error;
    bool saved = false;
    {
        // The inner scope lifts the cap before results are checked and files read. QVERIFY returns
        // from the function on failure, and the destructor restores the limit on that path too.
        FileSizeLimit limit(sizeLimit);
        QVERIFY(limit.isSet());
        saved = PageStream::save(*page, file, &error);
    }
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll().toHex(), oldBytes.toHex());
    // Nothing of the new page is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
}

void TestPageStream::openRefusesWhatIsNoPage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("error");

    auto source = richPage();
    // Dropping the last 5 bytes of this damages only the second item record, so the reader has
    // already met a whole header and a whole first item when it fails.
    const QByteArray good = save(*source);
    QTest::newRow("missing file") << QByteArray() << false << QString() << QStringLiteral("No such file or directory");
    QTest::newRow("last item cut short") << good.left(good.size() - 5) << true << QStringLiteral("item record 2")
                                         << QStringLiteral("The file is not a whole page");
    QTest::newRow("empty file") << QByteArray() << true << QStringLiteral("loadTemp")
                                << QStringLiteral("The file is not a whole page");
}

void TestPageStream::openRefusesWhatIsNoPage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(QString, warning);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.page"));
    if (exists) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    WorkSpace page(0, 0, 400, 300);
    const QUuid id = page.id();
    page.setBackgroundColor(QColor(Qt::yellow));
    // An empty warning column means that none is expected, as for the missing file, which is
    // reported through the error text only.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QString said;
    QVERIFY(!PageStream::open(page, file, &said));
    QCOMPARE(said, error);
    QCOMPARE(page.id(), id);
    QCOMPARE(page.backgroundBrush(), QBrush(QColor(Qt::yellow)));
    // The cut file holds one whole item before the break, so an empty root shows that items read
    // before a failure are not left on the page.
    QVERIFY(page.parentItem()->childItems().isEmpty());
}

void TestPageStream::badStreamLeavesPageAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("readerWarning");

    auto source = richPage();
    const QByteArray good = save(*source);
    const QByteArray header = save(*source, false);
    QTest::newRow("empty") << QByteArray() << "header" << QString();
    // Byte 100 of 144 lies inside the brush's transform, after the id, index and rect were read
    // whole.
    QTest::newRow("header cut short") << header.left(100) << "header" << QString();
    QTest::newRow("item record cut short") << good.left(good.size() - 5) << "item record 2" << QString();
    // An item type without a reader: the body's length is unknown, so the
    // rest cannot be read.
    QByteArray unknown = good;
    // clang-format off
    unknown.insert(header.size(), QByteArray::fromHex("0001fff0" "00000000"));
    QTest::newRow("unknown type") << unknown << "item record 1" << "unknown item type";
    // clang-format on

    QByteArray badRect = header;
    // Byte 20 follows the 16 bytes of id and 4 of index, so this puts a NaN into the rect's x.
    badRect.replace(20, 8, QByteArray::fromHex("7ff8000000000000"));
    QTest::newRow("non-finite rect") << badRect << "header" << QString();
    // The rect is x, y, width, height from byte 20; the page turns its size
    // into whole numbers and fits its background picture to it.
    const auto rectField = [&header](int field, double value) {
        // Overwrites one double of an intact header. Field 3, the height, starts at byte 20 + 8 *
        // 3 = 44. The value goes through the same kind of stream as the page, so its byte order
        // and width match.
        QByteArray bytes = header;
        QByteArray real;
        *makeCoreStream(&real, QIODevice::WriteOnly) << value;
        bytes.replace(20 + 8 * field, 8, real);
        return bytes;
    };
    // 3e9 is above the largest 32-bit int, 2147483647, while 1e9 in the next row is below it: a
    // height that fits an int is still refused when it passes the page's own limit.
    QTest::newRow("rect height 3e9") << rectField(3, 3e9) << "header" << QString();
    QTest::newRow("rect height 1e9") << rectField(3, 1e9) << "header" << QString();
    QTest::newRow("rect height 1e80") << rectField(3, 1e80) << "header" << QString();
    QTest::newRow("rect height one beyond the largest side")
        << rectField(3, PageStream::MaxPageSide + 1) << "header" << QString();
    QTest::newRow("rect width -10") << rectField(2, -10) << "header" << QString();
    QTest::newRow("rect corner at x 1e9") << rectField(0, 1e9) << "header" << QString();

    // A picture whose header claims 100000 x 100000 pixels.
    QImage tiny(1, 1, QImage::Format_ARGB32);
    tiny.fill(Qt::white);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    tiny.save(&pngBuffer, "PNG");
    // In a PNG, width and height are 4 bytes each from byte 16, after the 8-byte signature and the
    // length and type of the first chunk. Hex 000186a0 is 100000.
    png.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
    WorkSpace plain(0, 0, 10, 10);
    QByteArray huge = save(plain, false);
    // The last 8 bytes are the two empty image fields. In their place go a mark that a texture
    // follows, the altered PNG, and an empty picture field.
    huge.chop(8);
    huge += QByteArray::fromHex("00000001") + png + QByteArray::fromHex("00000000");
    // clang-format off
    QTest::newRow("huge texture") << huge << "header" << "refused";
    // clang-format on
}

void TestPageStream::badStreamLeavesPageAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);
    QFETCH(QString, readerWarning);
    PageFixture host(true);
    WorkSpace &page = *host.page;
    const QUuid id = page.id();
    auto *mine = new TestItem(QRectF(0, 0, 10, 10), page.parentItem());
    page.setBackgroundColor(QColor(Qt::yellow));
    // Counted after the setup, so a step recorded for the colour set above is not taken for one
    // made by the load.
    const int steps = host.recorder->recordCount();

    if (!readerWarning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(readerWarning));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QVERIFY(!load(page, bytes));
    QCOMPARE(page.id(), id);
    QCOMPARE(page.index(), 0);
    QCOMPARE(page.sceneRect(), QRectF(0, 0, 800, 600));
    QCOMPARE(page.backgroundBrush(), QBrush(QColor(Qt::yellow)));
    QVERIFY(page.backgroundImage().isNull());
    // The same object must still be there and alone: neither removed, nor replaced, nor joined by
    // items from the stream.
    QCOMPARE(page.parentItem()->childItems(), QList<QGraphicsItem *>({mine}));
    QCOMPARE(host.recorder->recordCount(), steps);
    QVERIFY(host.recorded().isEmpty());
}

void TestPageStream::versionWarning()
{
    WorkSpace page(0, 0, 100, 100);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("tempSave.*version")));
    page.tempSave(out);
    // tempSave() warns about the version but leaves the caller's stream at the one it had.
    QCOMPARE(out.version(), int(QDataStream::Qt_DefaultCompiledVersion));
}

void TestPageStream::corpusPagesLoad()
{
    // The fuzz seeds are real saved pages, and each of them loads.
    const QDir dir(QStringLiteral(QB_FIXTURES_DIR "/../fuzz/corpus/core_pagestream"));
    const QStringList files = dir.entryList(QDir::Files);
    // Without a minimum count, a wrong path would give an empty list and the loop would pass
    // having tested nothing. The listing does not enter subdirectories, so the refused pages below
    // this folder are not tried here.
    QVERIFY(files.size() >= 6);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        WorkSpace page;
        QVERIFY2(load(page, bytes), qPrintable(name));
        QVERIFY(!page.parentItem()->childItems().isEmpty());
    }
}

void TestPageStream::largestPageLoads()
{
    // A page of the largest side, its corner as far as it may lie.
    WorkSpace source(-PageStream::MaxPageSide, 0, PageStream::MaxPageSide, PageStream::MaxPageSide);
    // Starts with another rect, so the comparison below can hold only if the load replaced it.
    // Both limits are inclusive; one unit more of height is refused in badStreamLeavesPageAlone().
    WorkSpace page(0, 0, 800, 600);
    QVERIFY(load(page, save(source)));
    QCOMPARE(page.sceneRect(), QRectF(-PageStream::MaxPageSide, 0, PageStream::MaxPageSide, PageStream::MaxPageSide));
}

void TestPageStream::refusedCorpusPages_data()
{
    // The fuzz findings that are no page: each is refused.
    QTest::addColumn<QByteArray>("bytes");
    const QDir dir(QStringLiteral(QB_FIXTURES_DIR "/../fuzz/corpus/core_pagestream/refused"));
    const QStringList files = dir.entryList(QDir::Files);
    QVERIFY(files.size() >= 5);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable(name)) << f.readAll();
    }
}

void TestPageStream::refusedCorpusPages()
{
    QFETCH(QByteArray, bytes);
    PageFixture host(true);
    WorkSpace &page = *host.page;
    auto *mine = new TestItem(QRectF(0, 0, 10, 10), page.parentItem());
    // Comparing whole saves covers id, index, rect, background and items at once. It could not
    // tell an item from an equal copy, which is why the child list is compared by pointer as well.
    const QByteArray before = save(page);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("loadTemp: ")));
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // Calls PageStream::load() directly, since its result names the outcome where loadTemp() gives
    // only true or false.
    QCOMPARE(PageStream::load(page, *makeCoreStream(&buffer)), PageStream::LoadResult::Unreadable);
    QCOMPARE(save(page), before);
    QCOMPARE(page.parentItem()->childItems(), QList<QGraphicsItem *>({mine}));
    QVERIFY(host.recorded().isEmpty());
}

QTEST_MAIN(TestPageStream)
#include "tst_pagestream.moc"
