// The formula editor window: source and formula round trip, live preview,
// template inserts, errors with line and column that keep the last good
// preview, refusals, and the picture on opaque white.
#include "content/formula/mathml/mathmlrenderer.h"
#include "content/formula/mathml/qformulatormainwindow.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Plain source that several tests count positions in: <math> fills 0 to 5, <mi> starts at 6, x is
// at 10, </mi> starts at 11, </math> starts at 16, and the size is 23. Changing this string shifts
// the cursor rows of templatesInsertAtTheCursor_data() and their expected texts.
const QString X = QStringLiteral("<math><mi>x</mi></math>");
const QString Fraction = QStringLiteral("<math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>");

// Counts pixels whose grey value is under 128, so the paler edges of antialiased glyphs are left
// out. A null image has no rows and gives 0.
int darkPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
        }
    }
    return n;
}

// Reads what the label really shows, not what the window would answer through image(). A label
// without a pixmap gives a null image, which is how the tests recognise an empty preview.
QImage previewImage(const QFormulatorMainWindow &window)
{
    return window.previewLabel()->pixmap(Qt::ReturnByValue).toImage();
}

// Finds the label by its object name anywhere below the window. The fallback is deliberately not
// empty: a missing label then fails both the comparison with errorText() and the check that the
// status has been cleared.
QString statusText(const QFormulatorMainWindow &window)
{
    auto *status = window.findChild<QLabel *>(QStringLiteral("status"));
    return status ? status->text() : QStringLiteral("<no status label>");
}

} // namespace

// QtTest runs the private slots in the order declared and calls a test once per row of the slot
// with the same name plus _data. Apart from the font set in initTestCase(), no state passes
// between slots: each test that needs a window makes its own.
class TestFormulatorMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sitsInALayoutAsAWidget();
    void mathMLRoundTrip_data();
    void mathMLRoundTrip();
    void emptyFormulaHasNoPicture_data();
    void emptyFormulaHasNoPicture();
    void typingUpdatesThePreview();
    void templatesInsertAtTheCursor_data();
    void templatesInsertAtTheCursor();
    void templateButtonsInsertTheirSnippet();
    void invalidTextKeepsTheLastGoodFormula_data();
    void invalidTextKeepsTheLastGoodFormula();
    void loadingInvalidTextLeavesNoEarlierFormula();
    void badTextDrawsNothing_data();
    void badTextDrawsNothing();
    void tooLargeFormulaIsRefused();
    void imageIsOnOpaqueWhite();
    void sizesFollowTheFormula();
};

void TestFormulatorMainWindow::initTestCase()
{
    // Runs once before the other slots, so widgets created later start from this font. A pixel
    // size, unlike a point size, does not vary with the screen's resolution.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    QApplication::setFont(font);
}

void TestFormulatorMainWindow::sitsInALayoutAsAWidget()
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(new QLabel(QStringLiteral("below")));
    // Created without a parent and without window flags, so at first it counts as a window of its
    // own. That makes the later check meaningful: only the layout's taking it in turns it into a
    // child.
    auto *window = new QFormulatorMainWindow(true, nullptr, Qt::WindowFlags());
    QVERIFY(window->isWindow());
    // Inserting reparents the widget to host, which then owns it and deletes it together with the
    // layout and the label. Index 0 puts it ahead of the label already added.
    layout->insertWidget(0, window);
    QCOMPARE(layout->indexOf(window), 0);
    QCOMPARE(window->parentWidget(), &host);
    QVERIFY(!window->isWindow());
    QVERIFY(window->isEmbedded());
    QVERIFY(window->windowTitle().isEmpty());
    // The argument true gives an embedded editor without a title, and false a standalone one that
    // must have a title.
    QVERIFY(!QFormulatorMainWindow(false).windowTitle().isEmpty());
}

void TestFormulatorMainWindow::mathMLRoundTrip_data()
{
    QTest::addColumn<QString>("mathML");
    QTest::newRow("identifier") << X;
    QTest::newRow("fraction") << Fraction;
    // Line breaks and indents have to come back unchanged, so this row fails if the window hands
    // out a reformatted or reserialised source.
    QTest::newRow("lines and indents") << QStringLiteral("<math>\n  <mrow>\n    <mi>y</mi>\n  </mrow>\n</math>");
    // clang-format off
    QTest::newRow("namespace") << QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mn>2</mn></math>");
    // clang-format on
    QTest::newRow("greek letter") << QStringLiteral("<math><mi>") + QChar(0x03C0) + QStringLiteral("</mi></math>");
    QTest::newRow("the empty formula") << QFormulatorMainWindow::EmptyFormula;
}

void TestFormulatorMainWindow::mathMLRoundTrip()
{
    QFETCH(QString, mathML);
    QFormulatorMainWindow window(true);
    window.setMathML(mathML);
    // Compared as exact text, once through the formula accessor and once in the editor, since the
    // two can differ when the source is invalid.
    QCOMPARE(window.mathML(), mathML);
    QCOMPARE(window.sourceEdit()->toPlainText(), mathML);
    QVERIFY(window.sourceIsValid());
    QVERIFY(window.errorText().isEmpty());
}

void TestFormulatorMainWindow::emptyFormulaHasNoPicture_data()
{
    QTest::addColumn<QString>("mathML");
    QTest::newRow("empty string") << QString();
    QTest::newRow("white space") << QStringLiteral("  \n\t ");
    QTest::newRow("the empty formula") << QFormulatorMainWindow::EmptyFormula;
}

void TestFormulatorMainWindow::emptyFormulaHasNoPicture()
{
    QFETCH(QString, mathML);
    QFormulatorMainWindow window(true);
    // Load a real formula first. On a fresh window the null picture below would prove nothing;
    // here it shows that the earlier picture was removed.
    window.setMathML(X);
    QVERIFY(!window.image().isNull());
    window.setMathML(mathML);
    QVERIFY(window.image().isNull());
    // Empty and blank input both read back as the one canonical empty formula, so callers need not
    // tell the variants apart. It counts as valid, not as an error.
    QCOMPARE(window.mathML(), QFormulatorMainWindow::EmptyFormula);
    QVERIFY(previewImage(window).isNull());
    QVERIFY(window.sourceIsValid());
}

void TestFormulatorMainWindow::typingUpdatesThePreview()
{
    QFormulatorMainWindow window(true);
    window.show();
    // The spy is attached before typing, so it would also record any signal sent for a half-typed
    // source.
    QSignalSpy changed(&window, &QFormulatorMainWindow::formulaChanged);
    QVERIFY(previewImage(window).isNull());

    window.sourceEdit()->setFocus();
    // Sends 23 separate key strokes, of which all but the last leave an incomplete element. The
    // single signal awaited below therefore stands for the whole burst.
    QTest::keyClicks(window.sourceEdit(), X);
    // The preview follows by itself once typing pauses, with one render.
    QTRY_COMPARE(changed.count(), 1);
    // Images in different pixel formats may compare unequal even when they look the same, so both
    // sides are brought to ARGB32, the format the comparison with the renderer uses.
    const QImage first = previewImage(window).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(first, MathMLRenderer::render(X, MathMLRenderer::formulaFont()));
    QCOMPARE(first, window.image().toImage().convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(window.mathML(), X);

    // More letters: a wider formula. The accessors answer at once, without
    // waiting for the preview.
    QTextCursor cursor = window.sourceEdit()->textCursor();
    // Index 11, directly after the x, so that typing yz turns the identifier into xyz.
    // textCursor() returns a copy, and the move takes effect only through setTextCursor().
    cursor.setPosition(X.indexOf(QLatin1String("</mi>")));
    window.sourceEdit()->setTextCursor(cursor);
    QTest::keyClicks(window.sourceEdit(), QStringLiteral("yz"));
    const QString xyz = QStringLiteral("<math><mi>xyz</mi></math>");
    QCOMPARE(window.mathML(), xyz);
    const QImage wider = window.image().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(wider, MathMLRenderer::render(xyz, MathMLRenderer::formulaFont()));
    QVERIFY(wider.width() > first.width() + 8);
    // Nothing since the typing has waited for the pause, so the label can match only if asking the
    // window for its formula or image also brought the preview up to date.
    QCOMPARE(previewImage(window).convertToFormat(QImage::Format_ARGB32), wider);
}

void TestFormulatorMainWindow::templatesInsertAtTheCursor_data()
{
    // Each row gives a source, a cursor position in it and the text expected after the insert.
    // Positions outside the math element must be moved inside, or the result would have text
    // beside the root and be invalid.
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("expectedWithSnippet");

    // %1 stands for the snippet.
    QTest::newRow("blank source gets a math element") << QString() << 0 << QStringLiteral("<math>%1</math>");
    QTest::newRow("cursor before <math> goes before </math>")
        << QFormulatorMainWindow::EmptyFormula << 0 << QStringLiteral("<math><mrow><mi></mi></mrow>%1</math>");
    // Position 23 is the end of X. The insert must land at 16 instead, before </math>, giving the
    // identifier followed by the snippet.
    QTest::newRow("cursor after </math> goes before </math>")
        << X << X.size() << QStringLiteral("<math><mi>x</mi>%1</math>");
    // Positions 6 and 16 are the first and last places inside the element, so these two rows pin
    // down the limits within which the cursor is respected.
    QTest::newRow("cursor inside stays") << X << 6 << QStringLiteral("<math>%1<mi>x</mi></math>");
    QTest::newRow("cursor at </math> stays") << X << 16 << QStringLiteral("<math><mi>x</mi>%1</math>");
}

void TestFormulatorMainWindow::templatesInsertAtTheCursor()
{
    QFETCH(QString, source);
    QFETCH(int, cursor);
    QFETCH(QString, expectedWithSnippet);
    const QList<QFormulatorMainWindow::Template> templates = QFormulatorMainWindow::templates();
    QVERIFY(templates.size() >= 8);
    for (const QFormulatorMainWindow::Template &t : templates) {
        // A new window per template keeps one insert from becoming the source of the next.
        QFormulatorMainWindow window(true);
        window.setMathML(source);
        QTextCursor c = window.sourceEdit()->textCursor();
        c.setPosition(cursor);
        window.sourceEdit()->setTextCursor(c);
        window.insertSnippet(t.snippet);
        const QString expected = expectedWithSnippet.arg(t.snippet);
        QCOMPARE(window.sourceEdit()->toPlainText(), expected);
        // Checks that each snippet is well formed in every cursor position of the table; the
        // template's name in the message tells which one failed.
        QVERIFY2(window.sourceIsValid(), qPrintable(t.name + QLatin1Char(' ') + window.errorText()));
        QCOMPARE(window.mathML(), expected);
        QVERIFY2(!window.image().isNull(), qPrintable(t.name));
    }
}

void TestFormulatorMainWindow::templateButtonsInsertTheirSnippet()
{
    QFormulatorMainWindow window(true);
    // The search covers the whole tree of children, so actions inside a menu are found as well as
    // those on the bar.
    const QList<QAction *> actions = window.findChildren<QAction *>();
    const QList<QFormulatorMainWindow::Template> templates = QFormulatorMainWindow::templates();
    QStringList snippets;
    for (const QFormulatorMainWindow::Template &t : templates)
        snippets.append(t.snippet);
    // Each part has to occur in at least one snippet. Matching on a fragment leaves names, order
    // and the rest of the snippet free to change.
    const QStringList wanted{QStringLiteral("<mfrac>"),
                             QStringLiteral("<msup>"),
                             QStringLiteral("<msub>"),
                             QStringLiteral("<msqrt>"),
                             QStringLiteral("<mroot>"),
                             QStringLiteral("<munderover>"),
                             QStringLiteral("<msubsup>"),
                             QStringLiteral("<mo>(</mo>"),
                             QStringLiteral("<mi>") + QChar(0x03B1) + QStringLiteral("</mi>")};
    for (const QString &part : wanted) {
        bool found = false;
        for (const QString &snippet : snippets)
            found = found || snippet.contains(part);
        QVERIFY2(found, qPrintable(part));
    }

    int triggered = 0;
    for (QAction *action : actions) {
        const QString snippet = action->data().toString();
        // Actions that carry no snippet in their data are not template actions and must not be
        // triggered here.
        if (snippet.isEmpty())
            continue;
        // Starting from blank text, the insert adds its own math element, so the expected result
        // is the same simple wrapping for every action.
        window.setMathML(QString());
        action->trigger();
        QCOMPARE(window.mathML(), QStringLiteral("<math>") + snippet + QStringLiteral("</math>"));
        ++triggered;
    }
    // Without this count the loop would also pass if no action carried a snippet.
    QCOMPARE(triggered, templates.size());
    // The structures sit on the bar; the letters behind one button.
    QCOMPARE(window.templateBar()->actions().first()->data().toString(), templates.first().snippet);
}

void TestFormulatorMainWindow::invalidTextKeepsTheLastGoodFormula_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");

    // Lines and columns count from 1, and the column is that of the last character read on the
    // line: </mo> is five characters long, hence column 5.
    QTest::newRow("tag mismatch on line 3")
        << QStringLiteral("<math>\n<mi>x\n</mo></math>") << 3 << 5 << QStringLiteral("tag mismatch");
    QTest::newRow("not closed") << QStringLiteral("<math><mi>x</mi>") << 1 << 16 << QStringLiteral("end of document");
    // The reader places a fault at the end of what it had read.
    QTest::newRow("root is not math") << QStringLiteral("<mrow>\n  <mi>x</mi>\n</mrow>") << 1 << 6
                                      << QStringLiteral("<math>");
    // The first element takes 23 characters and <math/> another 7, so the fault is reported at
    // column 30, after the second root.
    QTest::newRow("two roots") << QStringLiteral("<math><mi>a</mi></math><math/>") << 1 << 30
                               << QStringLiteral("Extra content");
    // A document type is refused even though the entity it declares would make the text well
    // formed. Its declaration ends at column 33.
    QTest::newRow("document type") << QStringLiteral("<!DOCTYPE math [<!ENTITY e \"x\">]><math><mi>&e;</mi></math>")
                                   << 1 << 33 << QStringLiteral("document type");
}

void TestFormulatorMainWindow::invalidTextKeepsTheLastGoodFormula()
{
    QFETCH(QString, bad);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, message);

    QFormulatorMainWindow window(true);
    window.setMathML(Fraction);
    // Keep both the formula's picture and the label's content, because the two are compared
    // separately after the bad text.
    const QImage good = window.image().toImage();
    const QImage shown = previewImage(window);
    QVERIFY(!good.isNull());
    // Attached after the first load, so the count covers only what the bad text causes; it must
    // still be 0 after the accessors have been called.
    QSignalSpy changed(&window, &QFormulatorMainWindow::formulaChanged);

    // Typed over, as a user would.
    window.sourceEdit()->setPlainText(bad);
    QVERIFY(!window.sourceIsValid());
    QCOMPARE(window.errorLine(), line);
    QCOMPARE(window.errorColumn(), column);
    const QString where = QStringLiteral("Line %1, column %2: ").arg(line).arg(column);
    QVERIFY2(window.errorText().startsWith(where), qPrintable(window.errorText()));
    QVERIFY2(window.errorText().contains(message), qPrintable(window.errorText()));
    QCOMPARE(statusText(window), window.errorText());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(window.mathML(), Fraction);
    QCOMPARE(window.image().toImage(), good);
    QCOMPARE(previewImage(window), shown);
    QCOMPARE(window.sourceEdit()->toPlainText(), bad);

    // Mended: the error goes, the new formula shows.
    window.sourceEdit()->setPlainText(X);
    QVERIFY(window.sourceIsValid());
    QVERIFY(window.errorText().isEmpty());
    QVERIFY(statusText(window).isEmpty());
    QCOMPARE(window.mathML(), X);
    QVERIFY(window.image().toImage() != good);
}

void TestFormulatorMainWindow::loadingInvalidTextLeavesNoEarlierFormula()
{
    QFormulatorMainWindow window(true);
    window.setMathML(Fraction);
    // The counterpart to typing: a load that fails must not leave the earlier fraction behind, or
    // the caller would read back a formula that does not belong to the text it passed in.
    window.setMathML(QStringLiteral("<math><mi>x</math>"));
    QVERIFY(!window.sourceIsValid());
    QCOMPARE(window.mathML(), QFormulatorMainWindow::EmptyFormula);
    QVERIFY(window.image().isNull());
    QVERIFY(previewImage(window).isNull());
}

void TestFormulatorMainWindow::badTextDrawsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("not closed") << QStringLiteral("<math><mi>x</math>");
    QTest::newRow("no math root") << QStringLiteral("<mi>x</mi>");
    QTest::newRow("plain words") << QStringLiteral("plain words");
    QTest::newRow("cut short") << QStringLiteral("<math><mi>x</mi>");
    QTest::newRow("open attribute") << QStringLiteral("<math attr=\"1><mi>y</mi></math>");
    // Well formed, with as many closing as opening tags, but 100 levels of mrow are more than the
    // check accepts.
    QTest::newRow("nested too deeply") << QStringLiteral("<math>") + QStringLiteral("<mrow>").repeated(100)
                                              + QStringLiteral("</mrow>").repeated(100) + QStringLiteral("</math>");
}

void TestFormulatorMainWindow::badTextDrawsNothing()
{
    QFETCH(QString, text);
    QVERIFY(!MathMLRenderer::check(text).valid);
    MathMLRenderer::Check checked;
    // Set to true beforehand, so that finding false afterwards proves render() filled in the
    // result instead of leaving it untouched.
    checked.valid = true;
    QVERIFY(MathMLRenderer::render(text, MathMLRenderer::formulaFont(), &checked).isNull());
    QVERIFY(!checked.valid);
    QVERIFY(!checked.message.isEmpty());

    QFormulatorMainWindow window(true);
    window.setMathML(X);
    const QImage good = window.image().toImage();
    window.sourceEdit()->setPlainText(text);
    QVERIFY(!window.sourceIsValid());
    QCOMPARE(window.mathML(), X);
    QCOMPARE(window.image().toImage(), good);
}

void TestFormulatorMainWindow::tooLargeFormulaIsRefused()
{
    QFormulatorMainWindow window(true);
    window.setMathML(X);
    const QImage good = window.image().toImage();
    // Well formed, but wider than any picture may be.
    const QString wide = QStringLiteral("<math><mtext>") + QString(4000, QLatin1Char('W'))
                         + QStringLiteral("</mtext></math>");
    // The check looks at the text alone and passes it; the refusal comes only when the window
    // tries to make a picture. A valid check is thus no promise of a picture.
    QVERIFY(MathMLRenderer::check(wide).valid);
    window.sourceEdit()->setPlainText(wide);
    QVERIFY(!window.sourceIsValid());
    QVERIFY2(window.errorText().contains(QLatin1String("too large")), qPrintable(window.errorText()));
    QCOMPARE(window.errorLine(), 0);
    QCOMPARE(window.mathML(), X);
    QCOMPARE(window.image().toImage(), good);
}

void TestFormulatorMainWindow::imageIsOnOpaqueWhite()
{
    QFormulatorMainWindow window(true);
    window.setMathML(
        QStringLiteral("<math><mfrac><mi>y</mi><mn>2</mn></mfrac><mo>+</mo><msqrt><mn>1</mn></msqrt></math>"));
    const QImage image = window.image().toImage().convertToFormat(QImage::Format_ARGB32);
    // Larger than the two margins together in both directions, so there is an inner area left for
    // the formula.
    QVERIFY(image.width() > 2 * MathMLRenderer::Margin && image.height() > 2 * MathMLRenderer::Margin);
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            QCOMPARE(qAlpha(p), 255);
            if (p == 0xFFFFFFFFu)
                ++white;
            // True for the outermost Margin columns and rows on all four sides, where not even a
            // faint glyph edge may fall.
            const bool margin = x < MathMLRenderer::Margin || y < MathMLRenderer::Margin
                                || x >= image.width() - MathMLRenderer::Margin
                                || y >= image.height() - MathMLRenderer::Margin;
            if (margin)
                QCOMPARE(p, QRgb(0xFFFFFFFFu));
        }
    }
    // Guards against a blank white picture, which would pass every check in the loop.
    QVERIFY(darkPixels(image) > 20);
    QVERIFY(white > image.width() * image.height() / 2);
}

void TestFormulatorMainWindow::sizesFollowTheFormula()
{
    const QFont font = MathMLRenderer::formulaFont();
    const QSize x = MathMLRenderer::render(X, font).size();
    const QSize numerator = MathMLRenderer::render(QStringLiteral("<math><mi>a</mi></math>"), font).size();
    const QSize fraction = MathMLRenderer::render(Fraction, font).size();
    const QSize longer = MathMLRenderer::render(
                             QStringLiteral("<math><mi>a</mi><mo>+</mo><mi>b</mi><mo>+</mo><mi>c</mi></math>"), font)
                             .size();
    // Both heights include the same margins, which cancel out, so the 4 pixels are a difference
    // between the formulas themselves.
    QVERIFY(fraction.height() > numerator.height() + 4);
    // Doubling x also doubles its margins, so the longer formula has to exceed twice the letter's
    // own width by two further margins.
    QVERIFY(longer.width() > x.width() * 2);
}

// Supplies main(), which creates the application object that widgets need and runs the slots. The
// moc output is included after it because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_MAIN(TestFormulatorMainWindow)
#include "tst_formulatormainwindow.moc"
