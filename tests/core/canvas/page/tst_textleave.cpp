// Leaving a text box, as a teacher does after typing into it: deselecting
// it, choosing another tool, clicking beside it, showing another page or
// deleting it. Its format bar goes, and no key reaches its text any more,
// not even once the board's window has been away and comes back.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "content/text/customtextitem.h"
#include "content/text/texttool.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "state/useraction.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>
#include <functional>

class TestTextLeave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void leavingTakesBarAndKeys_data();
    void leavingTakesBarAndKeys();
    void theBoardWindowLosingTheActivationIsNoLeaving();
    void anotherTextTakesTheBar();

private:
    // A text box made by a click of the text tool, with text typed into it.
    CustomTextItem *typeIntoNewBox(const QPointF &at, const QString &text);
    void click(const QPointF &at);
    void type(const QString &text);
    // The board's window goes away (a dialog, another program) and back.
    void deactivateAndComeBack();
    // Dark pixels in the darkest column where the text's cursor would be
    // drawn.
    static int cursorPixels(CustomTextItem *text);

    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    std::unique_ptr<PageFixture> m_other;
};

using Leave = std::function<void(View &, WorkSpace *page, WorkSpace *other, CustomTextItem *text)>;
Q_DECLARE_METATYPE(Leave)

void TestTextLeave::initTestCase()
{
    WorkSpace::initializeStaticTool();
}

void TestTextLeave::init()
{
    m_fixture = std::make_unique<PageFixture>();
    m_other = std::make_unique<PageFixture>();
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_view->setFocus();
    BoardInput::choose(ActionText);
}

void TestTextLeave::cleanup()
{
    m_view.reset();
    m_fixture.reset();
    m_other.reset();
    BoardInput::choose(ActionNone);
}

void TestTextLeave::click(const QPointF &at)
{
    QTest::mouseClick(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, BoardInput::windowPoint(*m_view, at));
    QCoreApplication::processEvents();
}

void TestTextLeave::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(m_view->windowHandle(), c.toLatin1());
    QCoreApplication::processEvents();
}

CustomTextItem *TestTextLeave::typeIntoNewBox(const QPointF &at, const QString &text)
{
    const QList<CustomAbstractItem *> before = m_fixture->page->childItems();
    // The bar shows as a window of its own and may take the activation from
    // the board's window, as it does here: the page is then inactive, and
    // a focus it keeps comes back when the board's window is active again.
    click(at);
    CustomTextItem *made = nullptr;
    for (CustomAbstractItem *item : m_fixture->page->childItems()) {
        if (!before.contains(item))
            made = qobject_cast<CustomTextItem *>(item);
    }
    if (made)
        type(text);
    return made;
}

int TestTextLeave::cursorPixels(CustomTextItem *text)
{
    // The column where the text cursor stands, at the end of the line.
    const QTextBlock block = text->document()->lastBlock();
    const QTextLine line = block.layout()->lineAt(block.layout()->lineCount() - 1);
    const QPointF at = block.layout()->position() + QPointF(line.cursorToX(block.length() - 1), line.y());
    QImage picture(text->boundingRect().size().toSize(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.translate(-text->boundingRect().topLeft());
    QStyleOptionGraphicsItem option;
    option.exposedRect = text->boundingRect();
    text->paint(&painter, &option);
    painter.end();
    // The darkest column about there: a cursor fills one from top to
    // bottom, a letter's stroke ending nearby a few pixels.
    int most = 0;
    const QPoint p = (at - text->boundingRect().topLeft()).toPoint();
    for (int x = p.x() - 1; x <= p.x() + 1; ++x) {
        int dark = 0;
        for (int y = p.y(); y < p.y() + int(line.height()); ++y)
            dark += picture.rect().contains(x, y) && qGray(picture.pixel(x, y)) < 128;
        most = qMax(most, dark);
    }
    return most;
}

void TestTextLeave::deactivateAndComeBack()
{
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QCoreApplication::processEvents();
    elsewhere.hide();
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_view->setFocus();
    QCoreApplication::processEvents();
}

void TestTextLeave::leavingTakesBarAndKeys_data()
{
    QTest::addColumn<Leave>("leave");
    QTest::newRow("deselected") << Leave([](View &, WorkSpace *page, WorkSpace *, CustomTextItem *text) {
        text->setSelected(true);
        page->clearSelection();
    });
    // clang-format off
    QTest::newRow("another tool") << Leave([](View &, WorkSpace *, WorkSpace *, CustomTextItem *) {
        BoardInput::choose(ActionSelect);
    });
    // clang-format on
    QTest::newRow("a click beside it") << Leave([](View &view, WorkSpace *, WorkSpace *, CustomTextItem *) {
        BoardInput::choose(ActionSelect);
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          BoardInput::windowPoint(view, QPointF(600, 500)));
    });
    QTest::newRow("another page shown and back")
        << Leave([](View &view, WorkSpace *page, WorkSpace *other, CustomTextItem *) {
               view.setWorkspace(other);
               QCoreApplication::processEvents();
               view.setWorkspace(page);
           });
    QTest::newRow("deleted") << Leave([](View &, WorkSpace *page, WorkSpace *, CustomTextItem *text) {
        page->clearSelection();
        text->setSelected(true);
        page->deleteSelectedItem();
    });
}

void TestTextLeave::leavingTakesBarAndKeys()
{
    QFETCH(Leave, leave);
    TextTool *bar = WorkSpace::textTool();
    QVERIFY(bar);
    CustomTextItem *text = typeIntoNewBox(QPointF(150, 120), QStringLiteral("Gravity"));
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), QStringLiteral("Gravity"));
    QCOMPARE(bar->textItem(), text);
    QVERIFY(bar->isVisible());

    leave(*m_view, m_fixture->page, m_other->page, text);
    QCoreApplication::processEvents();
    QVERIFY(!bar->isVisible());
    QVERIFY(!bar->textItem());
    QVERIFY(!text->hasFocus());
    QVERIFY2(cursorPixels(text) < 5, qPrintable(QString::number(cursorPixels(text))));
    type(QStringLiteral("xy"));
    QTest::keyClick(m_view->windowHandle(), Qt::Key_Return);
    QCOMPARE(text->toPlainText(), QStringLiteral("Gravity"));
    // A dialog and back: the page gives the focus back to what had it when
    // the window went, which is nothing now.
    deactivateAndComeBack();
    QTest::keyClick(m_view->windowHandle(), Qt::Key_Return);
    type(QStringLiteral("z"));
    QCOMPARE(text->toPlainText(), QStringLiteral("Gravity"));
    QVERIFY(!bar->isVisible());
}

void TestTextLeave::theBoardWindowLosingTheActivationIsNoLeaving()
{
    // The bar's own controls and the dialogs a teacher opens while typing
    // take the activation from the board; the text goes on taking keys.
    TextTool *bar = WorkSpace::textTool();
    CustomTextItem *text = typeIntoNewBox(QPointF(150, 120), QStringLiteral("Mass"));
    QVERIFY(text);
    deactivateAndComeBack();
    QCOMPARE(bar->textItem(), text);
    QVERIFY(bar->isVisible());
    type(QStringLiteral("es"));
    QCOMPARE(text->toPlainText(), QStringLiteral("Masses"));
}

void TestTextLeave::anotherTextTakesTheBar()
{
    TextTool *bar = WorkSpace::textTool();
    CustomTextItem *first = typeIntoNewBox(QPointF(150, 120), QStringLiteral("F"));
    CustomTextItem *second = typeIntoNewBox(QPointF(150, 400), QStringLiteral("m"));
    QVERIFY(first && second);
    QCOMPARE(bar->textItem(), second);
    QVERIFY(bar->isVisible());
    QVERIFY(!first->hasFocus());
    type(QStringLiteral("a"));
    QCOMPARE(first->toPlainText(), QStringLiteral("F"));
    QCOMPARE(second->toPlainText(), QStringLiteral("ma"));
}

QTEST_MAIN(TestTextLeave)
#include "tst_textleave.moc"
