// The formula tool through a real View and the real modal editor: a new
// formula where the pointer was last, a press on a formula edits it, cancel
// and the empty formula change nothing, the tool gives way to selecting,
// and the last press is shared by every page.
#include "canvas/input/formulatool.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "content/formula/custommathformulaitem.h"
#include "content/formula/formulatoreditor.h"
#include "content/formula/mathml/qformulatormainwindow.h"
#include "content/formula/ui_formulatoreditor.h"
#include "items/customitemtype.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "state/useraction.h"
#include "toolrecorder.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// The tests compare these strings whole with what the editor and the formula hand back, so a new
// source must be one that comes through the editor unaltered.
const QString Fraction = QStringLiteral("<math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>");
const QString Sum = QStringLiteral("<math><mi>y</mi><mo>+</mo><mn>1</mn></math>");

// The data tables carry the answer as an int, and the tests cast it back.
enum class Answer { Ok, Cancel };

// What the user does in the editor once it is up: the source to type (a
// null string leaves it as loaded) and the button to press. Records what
// the editor showed when it opened. The events of the press may run before
// the editor does, so it waits for the editor to show.
class EditorAnswer
{
public:
    // Must be constructed before the press. The modal editor holds up the test until it is closed,
    // so only a timer that is already running can answer it.
    EditorAnswer(const QString &source, Answer answer)
    {
        FormulatorEditor *editor = WorkSpace::formulatorEditor();
        m_poll.setInterval(5);
        // The poll is a member, so it dies with this object and the captured this cannot be used
        // afterwards. The editor is the context, which ends the connection if the editor goes
        // first.
        QObject::connect(&m_poll, &QTimer::timeout, editor, [this, editor, source, answer] {
            if (!editor->isVisible())
                return;
            // Stopped before anything else, since the steps below may let events run and another
            // tick would answer the editor twice.
            m_poll.stop();
            opened = editor->isModal();
            // Read before the source is typed, which would replace what the editor had loaded.
            loaded = editor->text();
            // Null, and not merely empty, means leave the text alone. An empty source that is not
            // null still goes to setMathML().
            if (!source.isNull())
                editor->formulator()->setMathML(source);
            QPushButton *button = answer == Answer::Ok ? editor->form()->okButton : editor->form()->cancelButton;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        m_poll.start();
        // An editor the answer failed to close must not hang the test.
        QTimer::singleShot(5000, editor, [editor] {
            // Captures the editor alone, because this can fire after the answer object is gone.
            // The result -1 is neither QDialog's Accepted (1) nor its Rejected (0).
            if (editor->isVisible())
                editor->done(-1);
        });
    }

    // Stays false if the editor never showed, so checking it covers both that the editor came up
    // and that it was modal.
    bool opened = false;
    QString loaded;

private:
    QTimer m_poll;
};

QList<CustomMathFormulaItem *> formulas(WorkSpace *page)
{
    QList<CustomMathFormulaItem *> found;
    for (CustomAbstractItem *item : page->childItems()) {
        // The reported type is what makes the static_cast valid, so the check has to come first.
        if (item->type() == CustomItemTypeMathFormula)
            found << static_cast<CustomMathFormulaItem *>(item);
    }
    return found;
}

// Dark pixels of a picture inside rect: the formula's glyphs.
int darkPixels(const QImage &image, const QRect &rect)
{
    int dark = 0;
    // QRect's bottom() and right() are the last pixels inside it, hence the <= in both loops. The
    // rectangle must lie within the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The alpha test leaves out transparent pixels, whose stored colour is often black.
            // Pure red has a grey value of 255 * 11 / 32 = 87 and so counts as dark, which is why
            // pressOnAFormulaEditsIt() rules out the red picture with a pixel check of its own.
            if (c.alpha() > 128 && qGray(c.rgb()) < 96)
                ++dark;
        }
    }
    return dark;
}

QPixmap solid(const QColor &colour)
{
    // At (200, 150) this size covers x 200 to 260 and y 150 to 180, so it contains both the press
    // at (220, 160) and the pixel read at (205, 152).
    QPixmap pixmap(60, 30);
    pixmap.fill(colour);
    return pixmap;
}
} // namespace

class TestFormulaTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newFormulaWherePointerWasLast_data();
    void newFormulaWherePointerWasLast();
    void nothingMadeWithoutAFormula_data();
    void nothingMadeWithoutAFormula();
    void pressOnAFormulaEditsIt();
    void editKeepsTheFormulaWithoutAFormula_data();
    void editKeepsTheFormulaWithoutAFormula();
    void pressElsewhereAfterAnEditStartsEmpty();
    void lastPressIsSharedByPages();
    void editedFormulaGoneWithItsPage();

private:
    void drag(const QList<QPointF> &track);
    QPoint at(const QPointF &p) const { return BoardInput::windowPoint(*m_view, p); }
    // A formula on the page with the picture of a solid colour.
    CustomMathFormulaItem *formulaAt(const QString &mathML, const QColor &colour, const QPointF &pos);
    void checkSelectIsBack();

    // Declared before the fixture, so it would be destroyed after it. cleanup() therefore resets
    // the view first.
    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    ToolRecorder *m_log = nullptr;
};

void TestFormulaTool::initTestCase()
{
    // Set before the static tools are initialized so that the editor starts out with it. A size in
    // pixels does not depend on the screen's resolution.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    QApplication::setFont(font);
    // Done once for the whole run, as the editor is static and shared by all pages and tests.
    // EditorAnswer uses its pointer unchecked, so the run has to stop here if there is none.
    WorkSpace::initializeStaticTool();
    QVERIFY(WorkSpace::formulatorEditor());
}

void TestFormulaTool::init()
{
    m_fixture = std::make_unique<PageFixture>();
    m_log = new ToolRecorder(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    // Chosen again for each test because the tool gives way to selecting once it has been used. A
    // test that presses a second time has to choose it again itself.
    BoardInput::choose(ActionMathFormula);
}

void TestFormulaTool::cleanup()
{
    m_view.reset();
    m_fixture.reset();
    BoardInput::choose(ActionNone);
}

void TestFormulaTool::drag(const QList<QPointF> &track)
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(track.first()));
    // The loop starts at the second point, so a track of one point is a plain click without a
    // move. The track must not be empty.
    for (int i = 1; i < track.size(); ++i)
        QTest::mouseMove(window, at(track.at(i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(track.last()));
}

CustomMathFormulaItem *TestFormulaTool::formulaAt(const QString &mathML, const QColor &colour, const QPointF &pos)
{
    QGraphicsItem *root = m_fixture->page->parentItem();
    // pos is a scene point and is mapped to the root item, the new formula's parent. Creating the
    // item directly bypasses the tool, so no command or record is left and the tests can count
    // from zero.
    return CustomMathFormulaItem::create(mathML, solid(colour), root->mapFromScene(pos), root);
}

void TestFormulaTool::checkSelectIsBack()
{
    // The change of tool may still be queued when the press returns, so events run first. A failed
    // QCOMPARE leaves only this helper and not the calling test, which is why it is called last.
    QCoreApplication::processEvents();
    QCOMPARE(UserAction::currentAction(), ActionSelect);
}

void TestFormulaTool::newFormulaWherePointerWasLast_data()
{
    QTest::addColumn<QList<QPointF>>("track");
    QTest::addColumn<QPointF>("scenePos");

    QTest::newRow("click") << QList<QPointF>{{200, 150}} << QPointF(200, 150);
    // Moves draw nothing; the formula goes where the pointer was last.
    QTest::newRow("drag") << QList<QPointF>{{200, 150}, {260, 180}, {320, 240}} << QPointF(320, 240);
}

void TestFormulaTool::newFormulaWherePointerWasLast()
{
    QFETCH(QList<QPointF>, track);
    QFETCH(QPointF, scenePos);

    EditorAnswer answer(Fraction, Answer::Ok);
    drag(track);
    QVERIFY(answer.opened);
    // A press on empty page loads the empty formula.
    QCOMPARE(answer.loaded, QFormulatorMainWindow::EmptyFormula);
    // The press point stays the first of the track even when the formula goes elsewhere: in the
    // drag row it is (200, 150), while the formula lands at (320, 240).
    QCOMPARE(FormulaTool::pressPos(), track.first());
    QVERIFY(!FormulaTool::editedItem());

    const QList<CustomMathFormulaItem *> made = formulas(m_fixture->page);
    QCOMPARE(made.size(), 1);
    CustomMathFormulaItem *formula = made.first();
    QCOMPARE(formula->parentItem(), m_fixture->page->parentItem());
    QCOMPARE(formula->scenePos(), scenePos);
    QCOMPARE(formula->zValue(), 0.0);
    QVERIFY(formula->toolItemInstalled());
    QCOMPARE(formula->text(), Fraction);
    // The editor keeps its last picture after closing, and the formula must show that very
    // picture. QImage counts different formats as unequal, so both sides are converted to one
    // format before comparing.
    const QImage picture = WorkSpace::formulatorEditor()->image().toImage();
    QVERIFY(!picture.isNull());
    QCOMPARE(formula->image().convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(formula->boundingRect().size(), QSizeF(picture.size()));

    // The rendered fraction shows at its place, and nowhere else.
    const QImage page = renderPage(*m_fixture->page);
    const QRect placed = formula->sceneBoundingRect().toAlignedRect();
    QVERIFY(darkPixels(page, placed) > 10);
    // Equal counts for the page and the formula's rectangle mean that no dark pixel lies outside
    // it.
    QCOMPARE(darkPixels(page, page.rect()), darkPixels(page, placed));

    // The record gives the type as its distance from QGraphicsItem::UserType, not as the raw
    // number.
    QCOMPARE(m_log->log, QStringList{QStringLiteral("createItem %1 %2")
                                         .arg(CustomItemTypeMathFormula - QGraphicsItem::UserType)
                                         .arg(ToolRecorder::name(formula->id()))});
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));
    m_fixture->stack.undo();
    // Undo hides the formula and must not delete it, as the same pointer is used again after the
    // redo.
    QVERIFY(!formula->isVisible());
    m_fixture->stack.redo();
    QVERIFY(formula->isVisible());
    checkSelectIsBack();
}

void TestFormulaTool::nothingMadeWithoutAFormula_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("answer");

    // A good formula is typed here, so the cancel button alone is the reason that nothing is made.
    QTest::newRow("cancelled") << Fraction << int(Answer::Cancel);
    // The null source leaves the empty formula as loaded, and it is accepted unchanged.
    QTest::newRow("empty formula accepted") << QString() << int(Answer::Ok);
    QTest::newRow("blank source accepted") << QStringLiteral("  ") << int(Answer::Ok);
    // Source that does not parse leaves no good formula.
    QTest::newRow("broken source accepted") << QStringLiteral("<math><mi>x</math>") << int(Answer::Ok);
}

void TestFormulaTool::nothingMadeWithoutAFormula()
{
    QFETCH(QString, source);
    QFETCH(int, answer);

    EditorAnswer editor(source, Answer(answer));
    drag({{300, 300}});
    QVERIFY(editor.opened);
    QVERIFY(formulas(m_fixture->page).isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
    checkSelectIsBack();
}

void TestFormulaTool::pressOnAFormulaEditsIt()
{
    CustomMathFormulaItem *formula = formulaAt(Fraction, Qt::red, {200, 150});
    EditorAnswer answer(Sum, Answer::Ok);
    drag({{220, 160}});
    QVERIFY(answer.opened);
    QCOMPARE(answer.loaded, Fraction);
    QCOMPARE(FormulaTool::pressPos(), QPointF(220, 160));
    QCOMPARE(FormulaTool::editedItem(), formula);

    // The same item takes the new formula; no new item, record or step.
    QCOMPARE(formulas(m_fixture->page), QList<CustomMathFormulaItem *>{formula});
    QCOMPARE(formula->text(), Sum);
    const QImage picture = WorkSpace::formulatorEditor()->image().toImage();
    QCOMPARE(formula->image().convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(formula->scenePos(), QPointF(200, 150));
    // An edit through the tool leaves no undo step, unlike a new formula, which adds one command.
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
    // The red picture is gone; the new formula shows.
    const QImage page = renderPage(*m_fixture->page);
    // This pixel is 5 right of and 2 below the formula's corner, where the old picture was solid
    // red.
    QVERIFY(page.pixelColor(205, 152) != QColor(Qt::red));
    QVERIFY(darkPixels(page, formula->sceneBoundingRect().toAlignedRect()) > 10);
    checkSelectIsBack();
}

void TestFormulaTool::editKeepsTheFormulaWithoutAFormula_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("answer");

    QTest::newRow("cancelled") << Sum << int(Answer::Cancel);
    QTest::newRow("emptied and accepted") << QString(QLatin1String("")) << int(Answer::Ok);
}

void TestFormulaTool::editKeepsTheFormulaWithoutAFormula()
{
    QFETCH(QString, source);
    QFETCH(int, answer);

    CustomMathFormulaItem *formula = formulaAt(Fraction, Qt::red, {200, 150});
    EditorAnswer editor(source, Answer(answer));
    drag({{220, 160}});
    QVERIFY(editor.opened);
    QCOMPARE(formula->text(), Fraction);
    // The red picture was never rendered from the source, so finding it unchanged shows that the
    // editor's picture was not applied.
    QCOMPARE(formula->image().convertToFormat(QImage::Format_ARGB32),
             solid(Qt::red).toImage().convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(renderPage(*m_fixture->page).pixelColor(205, 152), QColor(Qt::red));
    QCOMPARE(formulas(m_fixture->page).size(), 1);
    QCOMPARE(m_fixture->stack.count(), 0);
    checkSelectIsBack();
}

void TestFormulaTool::pressElsewhereAfterAnEditStartsEmpty()
{
    CustomMathFormulaItem *formula = formulaAt(Fraction, Qt::red, {200, 150});
    {
        // The scope ends the first answer before the second is made, so only one poll ever waits
        // for the shared editor.
        EditorAnswer answer(QString(), Answer::Cancel);
        drag({{220, 160}});
        QCOMPARE(answer.loaded, Fraction);
    }
    // The cancelled edit has already switched to selecting, so without this the next press would
    // not reach the formula tool.
    BoardInput::choose(ActionMathFormula);
    EditorAnswer answer(Sum, Answer::Ok);
    drag({{500, 400}});
    QCOMPARE(answer.loaded, QFormulatorMainWindow::EmptyFormula);
    QVERIFY(!FormulaTool::editedItem());
    QCOMPARE(formula->text(), Fraction);
    QCOMPARE(formulas(m_fixture->page).size(), 2);
    // The one step is the new formula. The first was placed without a command, and its edit was
    // cancelled.
    QCOMPARE(m_fixture->stack.count(), 1);
}

void TestFormulaTool::lastPressIsSharedByPages()
{
    CustomMathFormulaItem *formula = formulaAt(Fraction, Qt::red, {200, 150});
    {
        EditorAnswer answer(QString(), Answer::Cancel);
        drag({{220, 160}});
    }
    QCOMPARE(FormulaTool::editedItem(), formula);

    // A second page's press is the last press of both.
    PageFixture other;
    // Declared after the fixture and so destroyed before it, the same order that cleanup() keeps.
    View otherView;
    QVERIFY(BoardInput::show(otherView, other.page));
    BoardInput::choose(ActionMathFormula);
    EditorAnswer answer(Sum, Answer::Ok);
    // drag() always presses in the window of m_view, so the press on the second page is written
    // out here.
    QWindow *window = otherView.windowHandle();
    const QPoint p = BoardInput::windowPoint(otherView, {400, 300});
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
    QVERIFY(answer.opened);
    QCOMPARE(FormulaTool::pressPos(), QPointF(400, 300));
    QVERIFY(!FormulaTool::editedItem());
    // The new formula went to the page pressed on.
    QCOMPARE(formulas(other.page).size(), 1);
    QCOMPARE(formulas(m_fixture->page), QList<CustomMathFormulaItem *>{formula});
    QCOMPARE(formula->text(), Fraction);
}

void TestFormulaTool::editedFormulaGoneWithItsPage()
{
    formulaAt(Fraction, Qt::red, {200, 150});
    {
        EditorAnswer answer(QString(), Answer::Cancel);
        drag({{220, 160}});
    }
    // Makes sure that the shared state does point at the formula, or the last check would hold
    // without proving anything.
    QVERIFY(FormulaTool::editedItem());
    // Torn down within the test, view first, to look at the tool's state afterwards. cleanup()
    // then resets two empty pointers, which does nothing.
    m_view.reset();
    m_fixture.reset();
    // The shared state does not keep a deleted formula.
    QVERIFY(!FormulaTool::editedItem());
}

QTEST_MAIN(TestFormulaTool)
#include "tst_formulatool.moc"
