// The formula editor dialog: its form, OK and Cancel with exec(), the
// keyboard request, its texts, the picture with exactly opaque white made
// transparent, and its place among the page's shared tools.
#include "canvas/page/workspace.h"
#include "content/formula/formulatoreditor.h"
#include "content/formula/mathml/qformulatormainwindow.h"
#include "content/formula/ui_formulatoreditor.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Written without blanks or line breaks, so the tests can compare the text that comes back
// character for character.
const QString Fraction = QStringLiteral("<math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>");

// Runs the dialog and, once it is up, does what the user does.
int execAnd(FormulatorEditor &editor, const std::function<void()> &userAction)
{
    // A zero timer fires only once an event loop runs, here the one inside exec(), which shows the
    // dialog first. If the visibility check fails, it returns from this lambda only and the user
    // action is skipped; the second timer then ends the dialog.
    QTimer::singleShot(0, &editor, [&editor, userAction] {
        QVERIFY(editor.isVisible());
        userAction();
    });
    // A dialog the user's action failed to close must not hang the test.
    QTimer::singleShot(5000, &editor, [&editor] {
        // The result -1 differs from both Accepted and Rejected, so a forced close also fails the
        // caller's check of the result. With the editor as context object, the timer dies with the
        // dialog when a test finishes sooner.
        if (editor.isVisible())
            editor.done(-1);
    });
    return editor.exec();
}

} // namespace

// Apart from the last test, each one builds its own editor on the stack, so no text or signal
// connection carries over. The last uses the static editor of WorkSpace, whose state lasts for the
// whole program.
class TestFormulatorEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formHasItsWidgets();
    void textGoesToTheEditorWindow();
    void okEmitsTheFormulaThenAccepts();
    void cancelAndCloseRejectSilently_data();
    void cancelAndCloseRejectSilently();
    void keyboardButtonAsksForAKeyboard();
    void retranslateUiSetsTheTexts();
    void onlyOpaqueWhiteBecomesTransparent_data();
    void onlyOpaqueWhiteBecomesTransparent();
    void imageIsTheFormulaOnTransparency();
    void emptyFormulaGivesANullImage();
    void pageMakesOneEditor();
};

void TestFormulatorEditor::initTestCase()
{
    // Qt Test runs this once before the other tests. Setting family and pixel size keeps widgets
    // created later from taking the desktop's default font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    QApplication::setFont(font);
}

void TestFormulatorEditor::formHasItsWidgets()
{
    FormulatorEditor editor(nullptr);
    QCOMPARE(editor.objectName(), QStringLiteral("FormulatorEditor"));
    QCOMPARE(editor.size(), QSize(510, 392));
    // Only the close button; Qt adds the title and menu a dialog needs.
    QVERIFY(editor.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // WindowMinMaxButtonsHint combines two flags, so masking and negating demands that neither of
    // them nor the help button is set; testFlag would only tell whether both are.
    QVERIFY(!(editor.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
    QCOMPARE(editor.windowTitle(), QStringLiteral("Formula Editor"));

    const Ui_FormulatorEditor *ui = editor.form();
    QCOMPARE(ui->verticalLayout->objectName(), QStringLiteral("verticalLayout"));
    QCOMPARE(ui->horizontalLayout->objectName(), QStringLiteral("horizontalLayout"));
    // The editor window above the button row.
    QCOMPARE(ui->verticalLayout->count(), 2);
    QCOMPARE(ui->verticalLayout->itemAt(0)->widget(), editor.formulator());
    QCOMPARE(ui->verticalLayout->itemAt(1)->layout(), ui->horizontalLayout);
    QVERIFY(editor.formulator()->isEmbedded());
    // The parent also owns the window: it is deleted together with the dialog.
    QCOMPARE(editor.formulator()->parentWidget(), &editor);

    QCOMPARE(ui->horizontalLayout->count(), 4);
    QCOMPARE(ui->horizontalLayout->itemAt(0)->widget(), ui->keyboardButton);
    // The spacer stands between the keyboard button and the other two and grows only sideways,
    // which keeps Ok and Cancel together at the far end of the row.
    QVERIFY(ui->horizontalLayout->itemAt(1)->spacerItem());
    QCOMPARE(ui->horizontalLayout->itemAt(1)->spacerItem()->sizeHint(), QSize(40, 20));
    QCOMPARE(ui->horizontalLayout->itemAt(1)->expandingDirections(), Qt::Horizontal);
    QCOMPARE(ui->horizontalLayout->itemAt(2)->widget(), ui->okButton);
    QCOMPARE(ui->horizontalLayout->itemAt(3)->widget(), ui->cancelButton);

    QCOMPARE(ui->keyboardButton->objectName(), QStringLiteral("keyboardButton"));
    QCOMPARE(ui->keyboardButton->iconSize(), QSize(32, 32));
    QVERIFY(!ui->keyboardButton->icon().isNull());
    QVERIFY(ui->keyboardButton->text().isEmpty());
    QCOMPARE(ui->okButton->objectName(), QStringLiteral("okButton"));
    QCOMPARE(ui->okButton->minimumHeight(), 32);
    QCOMPARE(ui->okButton->text(), QStringLiteral("Ok"));
    QCOMPARE(ui->cancelButton->objectName(), QStringLiteral("cancelButton"));
    QCOMPARE(ui->cancelButton->minimumHeight(), 32);
    QCOMPARE(ui->cancelButton->text(), QStringLiteral("Cancel"));
}

void TestFormulatorEditor::textGoesToTheEditorWindow()
{
    FormulatorEditor editor(nullptr);
    editor.setText(Fraction);
    QCOMPARE(editor.formulator()->sourceEdit()->toPlainText(), Fraction);
    QCOMPARE(editor.text(), Fraction);
    // Typing past the dialog, straight into the source field, shows that text() reads the window's
    // current content and not a copy kept from setText().
    editor.formulator()->sourceEdit()->setPlainText(QStringLiteral("<math><mn>7</mn></math>"));
    QCOMPARE(editor.text(), QStringLiteral("<math><mn>7</mn></math>"));
    // A null text does not come back as null: it is replaced by the empty formula, so text() still
    // gives markup.
    editor.setText(QString());
    QCOMPARE(editor.text(), QFormulatorMainWindow::EmptyFormula);
}

void TestFormulatorEditor::okEmitsTheFormulaThenAccepts()
{
    FormulatorEditor editor(nullptr);
    editor.setText(Fraction);
    // Both signals write into one list because their order matters; two separate spies would count
    // them without telling which came first.
    QStringList order;
    // qOverload picks the signature that carries the formula as a string, since the bare name of
    // an overloaded signal is ambiguous in connect().
    connect(&editor, qOverload<const QString &>(&FormulatorEditor::completeEdit), &editor,
            [&order, &editor](const QString &mathML) {
                order.append(QStringLiteral("complete ") + mathML);
                // Still open while the formula is handed over.
                QVERIFY(editor.isVisible());
            });
    connect(&editor, &QDialog::accepted, &editor, [&order] { order.append(QStringLiteral("accepted")); });
    QSignalSpy keyboard(&editor, &FormulatorEditor::openKeyboard);

    const int result = execAnd(editor, [&editor] { QTest::mouseClick(editor.form()->okButton, Qt::LeftButton); });
    QCOMPARE(result, int(QDialog::Accepted));
    // The exact list also catches a signal sent twice, or a formula changed on its way out.
    QCOMPARE(order, (QStringList{QStringLiteral("complete ") + Fraction, QStringLiteral("accepted")}));
    QCOMPARE(keyboard.count(), 0);
    QVERIFY(!editor.isVisible());
}

void TestFormulatorEditor::cancelAndCloseRejectSilently_data()
{
    QTest::addColumn<bool>("viaCloseButton");
    // Both rows must end alike: closing a visible QDialog goes through reject(), just as the
    // Cancel button is expected to.
    QTest::newRow("cancel") << false;
    QTest::newRow("window close") << true;
}

void TestFormulatorEditor::cancelAndCloseRejectSilently()
{
    QFETCH(bool, viaCloseButton);
    FormulatorEditor editor(nullptr);
    editor.setText(Fraction);
    QSignalSpy completed(&editor, qOverload<const QString &>(&FormulatorEditor::completeEdit));
    QSignalSpy accepted(&editor, &QDialog::accepted);
    // Capturing the editor by reference is sound because execAnd() returns only after the dialog
    // has ended, while the editor is still in scope.
    const int result = execAnd(editor, [&editor, viaCloseButton] {
        if (viaCloseButton)
            editor.close();
        else
            QTest::mouseClick(editor.form()->cancelButton, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(completed.count(), 0);
    QCOMPARE(accepted.count(), 0);
    // The formula is still there for a caller that asks.
    QCOMPARE(editor.text(), Fraction);
}

void TestFormulatorEditor::keyboardButtonAsksForAKeyboard()
{
    FormulatorEditor editor(nullptr);
    // Shown with show() instead of exec(), so no nested event loop is needed: the click is
    // delivered directly and the spies can be read on the next line.
    editor.show();
    QSignalSpy keyboard(&editor, &FormulatorEditor::openKeyboard);
    QSignalSpy completed(&editor, qOverload<const QString &>(&FormulatorEditor::completeEdit));
    QTest::mouseClick(editor.form()->keyboardButton, Qt::LeftButton);
    QCOMPARE(keyboard.count(), 1);
    QCOMPARE(completed.count(), 0);
    QVERIFY(editor.isVisible());
}

void TestFormulatorEditor::retranslateUiSetsTheTexts()
{
    FormulatorEditor editor(nullptr);
    // The placeholder texts differ from the real ones, so a text that retranslateUi() left alone
    // would fail below.
    editor.form()->okButton->setText(QStringLiteral("x"));
    editor.form()->cancelButton->setText(QStringLiteral("y"));
    editor.setWindowTitle(QStringLiteral("z"));
    editor.retranslateUi();
    QCOMPARE(editor.form()->okButton->text(), QStringLiteral("Ok"));
    QCOMPARE(editor.form()->cancelButton->text(), QStringLiteral("Cancel"));
    QCOMPARE(editor.windowTitle(), QStringLiteral("Formula Editor"));
}

void TestFormulatorEditor::onlyOpaqueWhiteBecomesTransparent_data()
{
    QTest::addColumn<QColor>("in");
    QTest::addColumn<QColor>("out");
    // Only the alpha goes to 0, while the colour channels stay at 255. The expected pixel is
    // therefore 0x00FFFFFF, and a fully zeroed pixel would not match.
    const QColor clear(255, 255, 255, 0);
    QTest::newRow("opaque white") << QColor(255, 255, 255) << clear;
    QTest::newRow("black glyph") << QColor(0, 0, 0) << QColor(0, 0, 0);
    QTest::newRow("grey edge") << QColor(128, 128, 128) << QColor(128, 128, 128);
    QTest::newRow("light grey edge") << QColor(250, 250, 250) << QColor(250, 250, 250);
    // One step off in a single channel, 0xFFFFFFFE, must already be kept; the rows with alpha 254
    // and 100 check the same for the alpha channel.
    QTest::newRow("almost white") << QColor(255, 255, 254) << QColor(255, 255, 254);
    QTest::newRow("white with alpha 254") << QColor(255, 255, 255, 254) << QColor(255, 255, 255, 254);
    QTest::newRow("white with alpha 100") << QColor(255, 255, 255, 100) << QColor(255, 255, 255, 100);
    QTest::newRow("red") << QColor(255, 0, 0) << QColor(255, 0, 0);
}

void TestFormulatorEditor::onlyOpaqueWhiteBecomesTransparent()
{
    QFETCH(QColor, in);
    QFETCH(QColor, out);
    // A small picture, black but for the pixel at (1, 1). The unequal sides would show up swapped
    // dimensions, and the black corner shows that neighbours are left alone.
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    picture.setPixelColor(1, 1, in);
    const QImage result = FormulatorEditor::whiteToTransparent(picture);
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(result.size(), QSize(3, 2));
    QCOMPARE(result.pixel(1, 1), out.rgba());
    QCOMPARE(result.pixel(0, 0), qRgb(0, 0, 0));

    // The same from an RGB32 picture for the opaque rows.
    if (in.alpha() == 255) {
        // RGB32 stores no alpha, so converting a white of alpha 254 or 100 would make it opaque
        // and turn it transparent here. That is why only rows with alpha 255 get this far.
        const QImage rgb = FormulatorEditor::whiteToTransparent(picture.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(rgb.pixel(1, 1), out.rgba());
    }
    QVERIFY(FormulatorEditor::whiteToTransparent(QImage()).isNull());
}

void TestFormulatorEditor::imageIsTheFormulaOnTransparency()
{
    FormulatorEditor editor(nullptr);
    editor.setText(QStringLiteral("<math><mi>y</mi><mo>+</mo><mn>1</mn></math>"));
    // The window's own picture serves as the reference. Both are brought to ARGB32 so that pixels
    // compare as plain 32-bit values, and the equal sizes checked below let one pair of
    // coordinates serve both.
    const QImage onWhite = editor.formulator()->image().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage image = editor.image().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), onWhite.size());
    int clear = 0;
    int glyph = 0;
    int edge = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb white = onWhite.pixel(x, y);
            const QRgb p = image.pixel(x, y);
            // Every pixel falls into one of two cases: opaque white in the reference must have
            // become see-through, and any other value must be unchanged to the bit.
            if (white == 0xFFFFFFFFu) {
                QCOMPARE(qAlpha(p), 0);
                ++clear;
            } else {
                QCOMPARE(p, white);
                // The grey value only sorts the kept pixels for the counts below: black gives 0
                // and counts as glyph, a mid grey of 128 counts as edge.
                if (qGray(p) < 64)
                    ++glyph;
                else
                    ++edge;
            }
        }
    }
    // Without these counts an entirely white picture would pass the loop, since each of its pixels
    // would simply be cleared.
    QVERIFY(clear > 0);
    QVERIFY(glyph > 0);
    // Anti-aliasing left grey edge pixels, kept as they were.
    QVERIFY(edge > 0);
    // The corner is margin: see-through.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestFormulatorEditor::emptyFormulaGivesANullImage()
{
    FormulatorEditor editor(nullptr);
    editor.setText(QString());
    QVERIFY(editor.image().isNull());
    // The empty formula given explicitly must behave like the null text above, which setText()
    // turns into the same markup.
    editor.setText(QFormulatorMainWindow::EmptyFormula);
    QVERIFY(editor.image().isNull());
}

void TestFormulatorEditor::pageMakesOneEditor()
{
    // Holds only while nothing in this program has made the shared tools yet. No other test here
    // calls initializeStaticTool(), and one that did would have to be declared after this one.
    QVERIFY(!WorkSpace::formulatorEditor());
    WorkSpace::initializeStaticTool();
    FormulatorEditor *editor = WorkSpace::formulatorEditor();
    QVERIFY(editor);
    QVERIFY(!editor->parent());
    QVERIFY(!editor->isVisible());
    // A second call must keep the existing editor, or pointers and connections held from the first
    // call would refer to the wrong one.
    WorkSpace::initializeStaticTool();
    QCOMPARE(WorkSpace::formulatorEditor(), editor);

    // The same placeholder trick as above, this time checking that WorkSpace passes a change of
    // language on to the shared editor.
    editor->form()->okButton->setText(QStringLiteral("x"));
    WorkSpace::retranslateUi();
    QCOMPARE(editor->form()->okButton->text(), QStringLiteral("Ok"));
}

// With Qt Widgets in use, the macro's main() creates the QApplication before the test object,
// which the dialogs need. The moc include after it supplies the meta-object code for a Q_OBJECT
// class defined in a source file.
QTEST_MAIN(TestFormulatorEditor)
#include "tst_formulatoreditor.moc"
