// Prepared text put on a page: the HTML page (decoding without touching the
// process's codec, picture references against an escaped folder, a missing
// file), rich text with the letterbox shift, plain text, the empty-text
// bookkeeping, removeInsertText, locked pages and paste's text fallback.
#include "canvas/page/textinsertion.h"
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "commands/removeitemcommand.h"
#include "content/text/customtextitem.h"
#include "content/text/texttool.h"
#include "pagefixture.h"
#include "platform/corerandom.h"
#include "state/boardcontext.h"
#include "toolrecorder.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QtTest>

namespace {
// Walks the page's own children and keeps those that really are text items; the cast gives null
// for any other kind, which is skipped. A test can therefore count texts even when the page holds
// other items.
QList<CustomTextItem *> texts(WorkSpace *page)
{
    QList<CustomTextItem *> found;
    for (CustomAbstractItem *item : page->childItems()) {
        if (auto *text = dynamic_cast<CustomTextItem *>(item))
            found << text;
    }
    return found;
}

// The names of the pictures a text's document refers to, in order.
QStringList pictureNames(const QTextDocument *document)
{
    // Pictures sit in the document as fragments whose format is an image format, so the blocks are
    // walked in order and the fragments inside each one. Names come back as the parser stored
    // them, with entities already resolved.
    QStringList names;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                names << format.toImageFormat().name();
        }
    }
    return names;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening for writing truncates, so a data row can reuse a file name. The length check catches
    // a short write, and the file is closed on return, before the page reads it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// Each test inserts through the page and then checks three traces that must agree: the text among
// the page's children, the recorder's log and the undo stack. Where typed or plain text is
// concerned, the board context's pending text is checked as a fourth. Page, stack and log are new
// for every data row, while the temporary folder and the static tools are shared by the whole run.
class TestTextInsertion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void htmlPictureReferences_data();
    void htmlPictureReferences();
    void htmlFolderCannotInjectMarkup();
    void htmlDecoding_data();
    void htmlDecoding();
    void htmlMissingFileInsertsNothing();
    void htmlOnALockedPage();
    void richTextPlacement_data();
    void richTextPlacement();
    void richTextKeepsTheCallersDocument();
    void plainTextTwiceTakesBackTheEmptyOne();
    void lockedPageTakesNoText();
    void removeInsertText_data();
    void removeInsertText();
    void pasteFallsBackToClipboardText();

private:
    // Lives as long as the test object, so files written by one test are still there for the next;
    // names must not clash with absent.html, which has to stay missing.
    QTemporaryDir m_dir;
    std::unique_ptr<PageFixture> m_fixture;
    ToolRecorder *m_log = nullptr;
};

void TestTextInsertion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Must come before any test that asks for the shared text tool, as removeInsertText does.
    WorkSpace::initializeStaticTool();
}

void TestTextInsertion::init()
{
    // Seeded before the page is built. plainTextTwiceTakesBackTheEmptyOne seeds with 7 again and
    // expects the first two numbers to be the position, so nothing in between may draw a random
    // number.
    CoreRandom::seed(7);
    m_fixture = std::make_unique<PageFixture>();
    m_log = new ToolRecorder(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
}

void TestTextInsertion::cleanup()
{
    m_fixture.reset();
    CoreRandom::reset();
    // The page's own clipboard is static and would otherwise carry over into the next test.
    WorkSpace::clearOwnClipboard();
}

// Both columns are equal in these rows: whatever the folder is called, it has to come back
// unchanged from the parsed document. The ampersand row is the one that needs escaping on the way
// in.
void TestTextInsertion::htmlPictureReferences_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("expectedFolder");

    QTest::newRow("plain") << QStringLiteral("lesson") << QStringLiteral("lesson");
    QTest::newRow("space") << QStringLiteral("my lesson") << QStringLiteral("my lesson");
    QTest::newRow("ampersand") << QStringLiteral("a&b") << QStringLiteral("a&b");
}

void TestTextInsertion::htmlPictureReferences()
{
    QFETCH(QString, folderName);
    QFETCH(QString, expectedFolder);

    const QString folder = m_dir.filePath(folderName);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/page.html"),
                      "<html><body><p>x<img src=\"images/a.png\"></p><p><img src=\"b.png\"></p></body></html>"));
    m_fixture->page->insertHTML(folder, QStringLiteral("page.html"), 7, 300, 120, 9);

    const QList<CustomTextItem *> made = texts(m_fixture->page);
    QCOMPARE(made.size(), 1);
    CustomTextItem *text = made.first();
    QVERIFY(text->isHtmlType());
    QCOMPARE(text->getHtmlName(), QStringLiteral("page.html"));
    QCOMPARE(text->getHtmlPath(), folder);
    const QString base = m_dir.path() + QLatin1Char('/') + expectedFolder;
    // The picture names are resolved against the folder and keep document order. For "a&b" the
    // markup has to carry an escaped ampersand, which the parser turns back into a plain one.
    QCOMPARE(pictureNames(text->document()),
             (QStringList{base + QStringLiteral("/images/a.png"), base + QStringLiteral("/b.png")}));
    QCOMPARE(text->textWidth(), 420.0);
    QCOMPARE(text->scenePos(), QPointF(350, 10));
    QCOMPARE(text->zValue(), 0.0);
    // The whole log is compared, so a second entry for the same insertion would fail here too.
    QCOMPARE(m_log->log, QStringList{QStringLiteral("createItem 24 %1").arg(ToolRecorder::name(text->id()))});
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));
    // Not the last text: an HTML page is never taken back as empty text.
    QVERIFY(BoardContext::instance().pendingText() != text);
}

void TestTextInsertion::htmlFolderCannotInjectMarkup()
{
    // A folder name that would end the attribute and open markup of its own.
    const QString hostile = QStringLiteral("x\"><b>bold</b><img src=\"evil.png");
    // Called directly, without a page, because only the rewritten markup matters.
    const QString html = TextInsertion::htmlWithFolder("<p>a<img src=\"pic.png\"></p>", hostile);
    QTextDocument document;
    document.setHtml(html);
    // Two characters: the "a" and the one object character that stands for the picture. Were the
    // folder put in raw, the text would be "a", a picture, "bold" and another picture, which makes
    // seven.
    QCOMPARE(document.toPlainText().size(), 2);
    QCOMPARE(pictureNames(&document), QStringList{hostile + QStringLiteral("/pic.png")});
    // The source markup has no bold tag, so one found here could only have come from the folder
    // name.
    QVERIFY(!html.contains(QStringLiteral("<b>")));

    // Already looks escaped, yet is a literal name. Its ampersand must be escaped again, or the
    // parser would shorten "&amp;" to "&" and the path would no longer match.
    const QString angles = QStringLiteral("<script>&amp;");
    document.setHtml(TextInsertion::htmlWithFolder("<img src=\"p.png\">", angles));
    QCOMPARE(pictureNames(&document), QStringList{angles + QStringLiteral("/p.png")});
}

void TestTextInsertion::htmlDecoding_data()
{
    // Raw bytes rather than a string, since the decoding is what is tested. The first two rows
    // reach the same two characters from four bytes and from six; in the last, the byte order mark
    // must not show up in the text.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // "Ni hao" in GB2312, without any charset: GB2312 is the default.
    QTest::newRow("gb2312") << QByteArray("<p>\xc4\xe3\xba\xc3</p>") << QStringLiteral("\u4f60\u597d");
    // clang-format off
    QTest::newRow("meta utf-8") << QByteArray("<html><head><meta charset=\"utf-8\"></head><body><p>\xe4\xbd\xa0\xe5\xa5\xbd</p>"
                                              "</body></html>")
                                << QStringLiteral("\u4f60\u597d");
    // clang-format on
    QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbf<p>\xc3\xa9t\xc3\xa9</p>") << QStringLiteral("\u00e9t\u00e9");
}

void TestTextInsertion::htmlDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    // Taken before the insertion and compared by pointer afterwards, so a locale codec that was
    // switched and left that way is noticed.
    QTextCodec *locale = QTextCodec::codecForLocale();
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("decode.html")), bytes));
    m_fixture->page->insertHTML(m_dir.path(), QStringLiteral("decode.html"), 0, 100, 100, 0);
    const QList<CustomTextItem *> made = texts(m_fixture->page);
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first()->toPlainText(), text);
    // File names keep their encoding: the process's codec is untouched.
    QCOMPARE(QTextCodec::codecForLocale(), locale);
}

void TestTextInsertion::htmlMissingFileInsertsNothing()
{
    // Said in the library's category, once it is turned on.
    QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    // Has to be announced before the call. It also makes the message compulsory: the test fails if
    // it never arrives.
    QTest::ignoreMessage(QtDebugMsg, "Open html failed!");
    m_fixture->page->insertHTML(m_dir.path(), QStringLiteral("absent.html"), 0, 100, 100, 0);
    // Filter rules hold for the whole process. They are reset before the checks, because a failing
    // check leaves the function at once.
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(m_fixture->page->childItems().isEmpty());
    // Trying to read the file must not create it.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("absent.html"))));
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
}

// Unlike insertText, which lockedPageTakesNoText shows being refused, insertHTML still adds its
// text when the page is locked.
void TestTextInsertion::htmlOnALockedPage()
{
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("locked.html")), "<p>on</p>"));
    m_fixture->page->lock(true);
    m_fixture->page->insertHTML(m_dir.path(), QStringLiteral("locked.html"), 0, 100, 100, 0);
    QCOMPARE(texts(m_fixture->page).size(), 1);
}

// Every row asks for position (50, 20) and width 250. The expected position is that point plus the
// shift, for example 50 + 400 and 20 + 300 without a picture. The width is kept when there is
// text, while an empty document gets a third of the 800 wide page instead.
void TestTextInsertion::richTextPlacement_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QImage>("background");
    QTest::addColumn<QPointF>("scenePos");
    QTest::addColumn<double>("width");

    QImage wide(1600, 600, QImage::Format_ARGB32);
    wide.fill(Qt::gray);
    QImage tall(400, 600, QImage::Format_ARGB32);
    tall.fill(Qt::gray);
    // No picture: the shift is half the page.
    QTest::newRow("empty, no picture") << QString() << QImage() << QPointF(450, 320) << 800.0 / 3;
    QTest::newRow("text, no picture") << QStringLiteral("<b>hi</b>") << QImage() << QPointF(450, 320) << 250.0;
    // 1600 x 600 fits 800 x 300: margins of 150 above and below.
    QTest::newRow("text, wide picture") << QStringLiteral("<b>hi</b>") << wide << QPointF(50, 170) << 250.0;
    // 400 x 600 fits as it is: margins of 200 left and right.
    QTest::newRow("empty, tall picture") << QString() << tall << QPointF(250, 20) << 800.0 / 3;
}

void TestTextInsertion::richTextPlacement()
{
    QFETCH(QString, html);
    QFETCH(QImage, background);
    QFETCH(QPointF, scenePos);
    QFETCH(double, width);

    if (!background.isNull())
        m_fixture->page->setBackgroundImage(background, 0);
    // Drops whatever setting the background recorded, so that the log below holds the insertion
    // alone.
    m_log->log.clear();
    QTextDocument document;
    if (!html.isEmpty())
        document.setHtml(html);
    m_fixture->page->insertText(&document, QPointF(50, 20), 250);

    const QList<CustomTextItem *> made = texts(m_fixture->page);
    QCOMPARE(made.size(), 1);
    CustomTextItem *text = made.first();
    QCOMPARE(text->scenePos(), scenePos);
    QCOMPARE(text->textWidth(), width);
    QCOMPARE(text->toPlainText(), html.isEmpty() ? QString() : QStringLiteral("hi"));
    QVERIFY(text->flags() & QGraphicsItem::ItemIsFocusable);
    QCOMPARE(BoardContext::instance().pendingText(), text);
    QCOMPARE(m_log->log, QStringList{QStringLiteral("createItem 24 %1").arg(ToolRecorder::name(text->id()))});
    // Also shows that setting the background added no undo step.
    QCOMPARE(m_fixture->stack.count(), 1);
}

void TestTextInsertion::richTextKeepsTheCallersDocument()
{
    // On the heap and without a parent, so the test can delete it while the page's text is still
    // in use.
    auto *document = new QTextDocument;
    document->setPlainText(QStringLiteral("shared"));
    m_fixture->page->insertText(document, QPointF(10, 10), 200);
    CustomTextItem *text = BoardContext::instance().pendingText();
    QVERIFY(text);
    // Each keeps its own: deleting the caller's changes nothing on the page.
    delete document;
    QCOMPARE(text->toPlainText(), QStringLiteral("shared"));
    QVERIFY(text->document()->parent() != nullptr);
}

// The second insertion finds the first text still empty and removes it through an undoable command
// before adding its own. The stack then holds add, remove, add, which is why two undos bring the
// first text back.
void TestTextInsertion::plainTextTwiceTakesBackTheEmptyOne()
{
    m_fixture->page->insertText(QString());
    CustomTextItem *first = BoardContext::instance().pendingText();
    QVERIFY(first);
    QVERIFY(first->scenePos().x() >= 100 && first->scenePos().x() < 200);
    QVERIFY(first->scenePos().y() >= 100 && first->scenePos().y() < 200);
    QCOMPARE(first->textWidth(), 800.0 / 3);
    m_log->log.clear();

    m_fixture->page->insertText(QStringLiteral("second"));
    CustomTextItem *second = BoardContext::instance().pendingText();
    QVERIFY(second && second != first);
    QCOMPARE(second->toPlainText(), QStringLiteral("second"));
    // The first text is hidden, not destroyed; it must stay alive for the undo and for the checks
    // on it below.
    QVERIFY(!first->isVisible());
    QCOMPARE(m_log->log.at(1), QStringLiteral("removeItem %1").arg(ToolRecorder::name(first->id())));
    QCOMPARE(m_log->log.last(), QStringLiteral("createItem 24 %1").arg(ToolRecorder::name(second->id())));
    QCOMPARE(m_fixture->stack.count(), 3);
    QVERIFY(dynamic_cast<const RemoveItemCommand *>(m_fixture->stack.command(1)));
    // This undo takes the second text away, the next one restores the first.
    m_fixture->stack.undo();
    m_fixture->stack.undo();
    QVERIFY(first->isVisible());
    QVERIFY(!second->isVisible());

    // The same seed gives the same place.
    CoreRandom::seed(7);
    // Drawn in two statements because the order counts: x takes the first number and y the second,
    // each brought into 100 to 199.
    const int x = CoreRandom::next() % 100 + 100;
    const int y = CoreRandom::next() % 100 + 100;
    QCOMPARE(first->scenePos(), QPointF(x, y));
}

void TestTextInsertion::lockedPageTakesNoText()
{
    m_fixture->page->lock(true);
    QTextDocument document;
    m_fixture->page->insertText(&document, QPointF(10, 10), 100);
    // Both overloads have to refuse, and do so before a command reaches the stack.
    m_fixture->page->insertText(QStringLiteral("no"));
    QVERIFY(texts(m_fixture->page).isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
}

void TestTextInsertion::removeInsertText_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("removed");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("with characters") << QStringLiteral("kept") << false;
}

void TestTextInsertion::removeInsertText()
{
    QFETCH(QString, content);
    QFETCH(bool, removed);

    m_fixture->page->insertText(content);
    CustomTextItem *text = BoardContext::instance().pendingText();
    // Puts the format bar on the text first, so that its being hidden at the end means something.
    WorkSpace::textTool()->setTextItem(text);
    QVERIFY(WorkSpace::textTool()->isVisible());
    m_log->log.clear();

    m_fixture->page->removeInsertText();
    QCOMPARE(text->isVisible(), !removed);
    // Text with characters stays pending; only a removed one is forgotten.
    QCOMPARE(BoardContext::instance().pendingText(), removed ? nullptr : text);
    // Taken back without an undo step, but recorded.
    QCOMPARE(m_fixture->stack.count(), 1);
    QCOMPARE(m_log->log.contains(QStringLiteral("removeItem %1").arg(ToolRecorder::name(text->id()))), removed);
    // The bar goes in both rows, even when the text itself stays.
    QVERIFY(!WorkSpace::textTool()->isVisible());
}

void TestTextInsertion::pasteFallsBackToClipboardText()
{
    // The page's own clipboard has to be empty for paste to fall back to the system's.
    WorkSpace::clearOwnClipboard();
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    m_fixture->page->paste();
    const QList<CustomTextItem *> made = texts(m_fixture->page);
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first()->toPlainText(), QStringLiteral("from elsewhere"));
    // The pasted text becomes the pending one, just as text given to insertText does.
    QCOMPARE(BoardContext::instance().pendingText(), made.first());
    QCOMPARE(m_fixture->stack.count(), 1);
}

QTEST_MAIN(TestTextInsertion)
#include "tst_textinsertion.moc"
