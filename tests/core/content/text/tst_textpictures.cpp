// Pictures a text names. A text read from a page shows only what the page
// carries (data: URLs), never a file of this machine; an HTML page inserted
// from a folder shows the pictures inside that folder, within the limit of
// one picture; nothing else is read, and a refused picture is not fetched
// by Qt behind the document's back. Checked on rendered pixels.
#include "canvas/page/pagestream.h"
#include "canvas/page/textinsertion.h"
#include "canvas/page/workspace.h"
#include "content/text/customtextitem.h"
#include "content/text/textitemdocument.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "records/picturelimits.h"
#include "pagefixture.h"
#include "pngbytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>
#include <memory>

namespace {
// QImage leaves the pixels of a new image uninitialised, so the fill is what gives every pixel the
// colour.
QImage filled(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString dataUrl(const QByteArray &png)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// True only when the file opened and every byte was accepted. Truncate drops older content:
// lesson/index.html is written again by several tests, and a shorter page must not keep the tail
// of a longer one.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Pixels of the page as shown that are (nearly) pure red.
int redPixels(WorkSpace &page)
{
    const QImage shown = renderPage(page);
    int n = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // The comparison is a bool that adds 0 or 1. The limits are strict: (255, 0, 0)
            // counts, (240, 0, 0) does not, nor does an edge pixel half blended with white.
            n += c.alpha() > 250 && c.red() > 240 && c.green() < 15 && c.blue() < 15;
        }
    }
    return n;
}

// Gives null for no visible text and also for two or more, so a test does not check one picked at
// random. Hidden texts are passed over because loading a page can leave the text it read hidden
// beside a visible copy.
CustomTextItem *onlyText(WorkSpace &page)
{
    CustomTextItem *found = nullptr;
    for (QGraphicsItem *child : page.parentItem()->childItems()) {
        auto *text = dynamic_cast<CustomTextItem *>(child);
        if (text && text->isVisible()) {
            if (found)
                return nullptr;
            found = text;
        }
    }
    return found;
}

// Lets null through, so one QVERIFY on the result covers a missing text, several visible texts and
// a document that is not a TextItemDocument.
TextItemDocument *documentOf(CustomTextItem *text)
{
    return text ? qobject_cast<TextItemDocument *>(text->document()) : nullptr;
}

// A saved page holding one HTML text, then opened again into a new page.
std::unique_ptr<WorkSpace> reopened(const QString &html)
{
    // Declared outside the block so the bytes outlive the page that wrote them. The new page can
    // take the text only from these bytes.
    QByteArray bytes;
    {
        WorkSpace page(0, 0, 800, 600);
        auto *text = new CustomTextItem(page.parentItem());
        text->setHtmlType();
        text->setHtml(html);
        text->setPos(20, 20);
        PageStream::savePage(page, *makeCoreStream(&bytes, QIODevice::WriteOnly));
    }
    auto page = std::make_unique<WorkSpace>(0, 0, 800, 600);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!page->loadTemp(*makeCoreStream(&buffer)))
        return nullptr;
    return page;
}
} // namespace

// Qt Test runs the private slots in the order declared, with initTestCase() first. The lesson
// folder is shared, so each test that inserts its index.html writes that file first and does not
// rely on what an earlier test left there.
class TestTextPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageTextShowsNoFileOfThisMachine_data();
    void pageTextShowsNoFileOfThisMachine();
    void pageTextShowsWhatItCarries();
    void richTextRecordNamesNoFile();
    void insertedPageShowsPicturesBesideIt();
    void insertedPageReadsNothingOutsideItsFolder_data();
    void insertedPageReadsNothingOutsideItsFolder();
    void insertedPictureAboveTheLimitIsRefused();
    void copyShowsTheSamePictures();

private:
    QTemporaryDir m_dir;
    QString m_red;
};

void TestTextPictures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_red = m_dir.filePath(QStringLiteral("red.png"));
    QVERIFY(filled(30, 20, Qt::red).save(m_red));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("lesson/images"))));
    QVERIFY(filled(30, 20, Qt::red).save(m_dir.filePath(QStringLiteral("lesson/images/red.png"))));
    // The link has a name inside lesson but leads to the red.png above it. m_red is a full path,
    // so the link resolves from there.
    QVERIFY(QFile::link(m_red, m_dir.filePath(QStringLiteral("lesson/link.png"))));
}

void TestTextPictures::pageTextShowsNoFileOfThisMachine_data()
{
    QTest::addColumn<QString>("source");
    // As Qt's picture handler asks the document for it.
    QTest::addColumn<QString>("asked");
    QTest::newRow("absolute path") << m_red << m_red;
    // The one row where the two columns differ: the HTML holds a file: address, while the refusal
    // is looked up under the bare path.
    QTest::newRow("file URL") << QUrl::fromLocalFile(m_red).toString() << m_red;
    QTest::newRow("relative path") << QStringLiteral("red.png") << QStringLiteral("red.png");
    QTest::newRow("a network address") << QStringLiteral("http://127.0.0.1:9/red.png")
                                       << QStringLiteral("http://127.0.0.1:9/red.png");
}

void TestTextPictures::pageTextShowsNoFileOfThisMachine()
{
    QFETCH(QString, source);
    QFETCH(QString, asked);
    const QString html = QStringLiteral("<p><img src=\"%1\"></p>").arg(source.toHtmlEscaped());
    // Each call expects one warning, and the test fails if it does not come. reopened() sets the
    // HTML on the page it saves and loads it again into a second page, so two refusals are
    // announced before either happens.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Text picture refused")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Text picture refused")));
    auto page = reopened(html);
    QVERIFY(page);
    TextItemDocument *doc = documentOf(onlyText(*page));
    QVERIFY(doc);
    QVERIFY(doc->isRefused(QUrl(asked)));
    QCOMPARE(doc->picturePixels(), qint64(0));
    // Drawn, the file still stays unread: no red anywhere.
    QCOMPARE(redPixels(*page), 0);
}

void TestTextPictures::pageTextShowsWhatItCarries()
{
    const QString html = QStringLiteral("<p><img src=\"%1\"></p>").arg(dataUrl(pngOf(filled(30, 20, Qt::red))));
    auto page = reopened(html);
    QVERIFY(page);
    TextItemDocument *doc = documentOf(onlyText(*page));
    QVERIFY(doc);
    // 30 x 20 gives 600, once as the count kept by the document and once on the page. Equal
    // numbers also show that the picture is drawn at its own size.
    QCOMPARE(doc->picturePixels(), qint64(600));
    QCOMPARE(redPixels(*page), 600);
}

void TestTextPictures::richTextRecordNamesNoFile()
{
    // A rich text whose one character is a picture naming a file here.
    QByteArray bytes;
    {
        WorkSpace page(0, 0, 800, 600);
        auto *text = new CustomTextItem(page.parentItem());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Text picture refused")));
        QTextCursor cursor(text->document());
        QTextImageFormat picture;
        picture.setName(m_red);
        cursor.insertText(QStringLiteral("before "));
        cursor.insertImage(picture);
        cursor.insertText(QStringLiteral(" after"));
        // The picture came in through a cursor and not through setHtml(), so the document is asked
        // here to settle its pictures before the save. The warning has to be announced by then;
        // the load below needs an announcement of its own.
        text->resolvePictures();
        PageStream::savePage(page, *makeCoreStream(&bytes, QIODevice::WriteOnly));
    }
    WorkSpace page(0, 0, 800, 600);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Text picture refused")));
    QVERIFY(page.loadTemp(*makeCoreStream(&buffer)));
    TextItemDocument *doc = documentOf(onlyText(page));
    QVERIFY(doc);
    QVERIFY(doc->isRefused(QUrl(m_red)));
    QCOMPARE(redPixels(page), 0);
}

void TestTextPictures::insertedPageShowsPicturesBesideIt()
{
    const QString folder = m_dir.filePath(QStringLiteral("lesson"));
    QVERIFY(writeFile(folder + QStringLiteral("/index.html"),
                      "<html><body><p>Lesson</p><img src=\"images/red.png\"></body></html>"));
    PageFixture host;
    TextInsertion::insertHTML(host.page, folder, QStringLiteral("index.html"), 200, 200);
    TextItemDocument *doc = documentOf(onlyText(*host.page));
    QVERIFY(doc);
    QCOMPARE(doc->picturePixels(), qint64(600));
    QCOMPARE(redPixels(*host.page), 600);
}

void TestTextPictures::insertedPageReadsNothingOutsideItsFolder_data()
{
    // Four ways to miss: ../red.png climbs out of lesson to m_red, the full path names the same
    // file directly, link.png passes by name but not by its target, and images/none.png is in the
    // right place but does not exist.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("refusal");
    // clang-format off
    QTest::newRow("the folder above") << "../red.png" << "Text picture refused";
    QTest::newRow("an absolute path outside") << m_red << "Text picture refused";
    QTest::newRow("a link inside to a file outside") << "link.png" << "Text picture refused";
    QTest::newRow("a missing file inside") << "images/none.png" << "Text picture refused";
    // clang-format on
}

void TestTextPictures::insertedPageReadsNothingOutsideItsFolder()
{
    QFETCH(QString, source);
    QFETCH(QString, refusal);
    const QString folder = m_dir.filePath(QStringLiteral("lesson"));
    QVERIFY(writeFile(folder + QStringLiteral("/index.html"),
                      QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"></head>"
                                     "<body><p>Lesson</p><img src=\"%1\"></body></html>")
                          .arg(source)
                          .toUtf8()));
    // Were the sheet read, the word Lesson would be drawn in large pure red letters and raise the
    // count of red pixels above zero.
    QVERIFY(writeFile(folder + QStringLiteral("/style.css"), "p { color: #ff0000; font-size: 60pt }"));
    PageFixture host;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("only pictures are loaded")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(refusal));
    TextInsertion::insertHTML(host.page, folder, QStringLiteral("index.html"), 200, 200);
    TextItemDocument *doc = documentOf(onlyText(*host.page));
    QVERIFY(doc);
    QCOMPARE(doc->picturePixels(), qint64(0));
    // Neither the picture nor the style sheet's red text shows.
    QCOMPARE(redPixels(*host.page), 0);
}

void TestTextPictures::insertedPictureAboveTheLimitIsRefused()
{
    QTemporaryDir folder;
    // The limit is 8192 x 8192 = 67108864 pixels. One more column makes 8193 x 8192 = 67117056,
    // just over it, so this tests the boundary and not merely a huge picture.
    QVERIFY(writeFile(folder.filePath(QStringLiteral("big.png")), blackPng(8193, 8192)));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("index.html")), "<p><img src=\"big.png\"></p>"));
    PageFixture host;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Picture refused, larger than 67108864")));
    TextInsertion::insertHTML(host.page, folder.path(), QStringLiteral("index.html"), 200, 200);
    TextItemDocument *doc = documentOf(onlyText(*host.page));
    QVERIFY(doc);
    // The refusal is kept under the full path, not under big.png as the HTML wrote it.
    QVERIFY(doc->isRefused(QUrl(folder.filePath(QStringLiteral("big.png")))));
    QCOMPARE(doc->picturePixels(), qint64(0));
}

void TestTextPictures::copyShowsTheSamePictures()
{
    const QString folder = m_dir.filePath(QStringLiteral("lesson"));
    QVERIFY(writeFile(folder + QStringLiteral("/index.html"), "<p><img src=\"images/red.png\"></p>"));
    PageFixture host;
    TextInsertion::insertHTML(host.page, folder, QStringLiteral("index.html"), 200, 200);
    CustomTextItem *text = onlyText(*host.page);
    QVERIFY(text);
    // The copy has no parent yet, so the unique_ptr owns it and frees it if a check below returns
    // early.
    std::unique_ptr<CustomAbstractItem> copy(copyCustomItem(text));
    auto *copied = qobject_cast<CustomTextItem *>(copy.get());
    TextItemDocument *doc = documentOf(copied);
    QVERIFY(doc);
    QCOMPARE(doc->pictureFolder(), folder);
    QCOMPARE(doc->picturePixels(), qint64(600));
    // Shown alone, the copy draws the same red picture.
    text->setVisible(false);
    // With the original still visible, its own 600 red pixels could hide a copy that draws
    // nothing. The new parent deletes the copy, so the unique_ptr must let go or the item would be
    // deleted twice.
    copied->setParentItem(host.page->parentItem());
    copy.release();
    QCOMPARE(redPixels(*host.page), 600);
}

QTEST_MAIN(TestTextPictures)
#include "tst_textpictures.moc"
