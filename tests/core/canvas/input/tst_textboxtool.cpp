// The text tool through a real View: click, narrow and wide bands, a press
// on an existing text edits it, and the empty-text cleanup, also across
// pages, with its removal command.
#include "canvas/input/textboxtool.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "commands/removeitemcommand.h"
#include "content/text/customtextitem.h"
#include "content/text/texttool.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "state/boardcontext.h"
#include "state/useraction.h"
#include "toolrecorder.h"

#include <QGraphicsRectItem>
#include <QtTest>

// Drives the text tool with synthetic mouse events on a shown View, then reads the outcome from
// the page's texts, the fixture's undo stack and the recorder's log. init() builds fixture,
// recorder and view anew for each test and chooses the text action; cleanup() undoes this in
// reverse. Input goes through drag(), which turns scene points into window events, except in the
// band test, which must stop in mid-press. The pending text in BoardContext links one press to the
// next: a box made by the first drag is what the second drag has to deal with.
class TestTextBoxTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void boxByClickOrBand_data();
    void boxByClickOrBand();
    void pressOnATextEditsIt();
    void emptyTextIsTakenBack();
    void emptyTextOnAnotherPage();
    void textWithCharactersStays();
    void hiddenTextStaysHidden();
    void toolChangeDropsTheBand();

private:
    QList<CustomTextItem *> texts(WorkSpace *page) const;
    void drag(const QList<QPointF> &track);
    QPoint at(const QPointF &p) const { return BoardInput::windowPoint(*m_view, p); }

    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    // Handed to the page in init() and not deleted here, so it must not be used once the fixture
    // is gone.
    ToolRecorder *m_log = nullptr;
};

void TestTextBoxTool::initTestCase()
{
    WorkSpace::initializeStaticTool();
}

void TestTextBoxTool::init()
{
    // The fixture comes first because the recorder is built with the page's id and the view shows
    // that page.
    m_fixture = std::make_unique<PageFixture>();
    m_log = new ToolRecorder(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    BoardInput::choose(ActionText);
}

void TestTextBoxTool::cleanup()
{
    // The view goes before the page it shows.
    m_view.reset();
    m_fixture.reset();
    BoardInput::choose(ActionNone);
}

QList<CustomTextItem *> TestTextBoxTool::texts(WorkSpace *page) const
{
    // Callers rely on page->childItems() leaving out hidden texts: emptyTextIsTakenBack() expects
    // one entry after the first text was hidden.
    QList<CustomTextItem *> found;
    for (CustomAbstractItem *item : page->childItems()) {
        if (auto *text = dynamic_cast<CustomTextItem *>(item))
            found << text;
    }
    return found;
}

void TestTextBoxTool::drag(const QList<QPointF> &track)
{
    QWindow *window = m_view->windowHandle();
    // A track of one point sends no move at all, only press and release at one place, which is a
    // click.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(track.first()));
    for (int i = 1; i < track.size(); ++i)
        QTest::mouseMove(window, at(track.at(i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(track.last()));
}

void TestTextBoxTool::boxByClickOrBand_data()
{
    QTest::addColumn<QList<QPointF>>("track");
    QTest::addColumn<QPointF>("scenePos");
    // Compared with textWidth(), where -1 means no width is set. A band is measured from the first
    // move: 400 - 202 = 198 and 398 - 250 = 148, while 210 - 205 = 5 is too narrow and gives -1.
    QTest::addColumn<double>("width");

    // A third of the 800-unit page.
    QTest::newRow("click") << QList<QPointF>{{200, 150}} << QPointF(200, 150) << 800.0 / 3;
    // 10 units or less: no fixed width, at the last pointer position.
    QTest::newRow("narrow band") << QList<QPointF>{{200, 150}, {205, 200}, {210, 260}} << QPointF(210, 260) << -1.0;
    // The band starts at the first move.
    QTest::newRow("wide band") << QList<QPointF>{{200, 150}, {202, 151}, {400, 260}} << QPointF(202, 151) << 198.0;
    // A band dragged up and left still gives its top-left corner.
    QTest::newRow("wide band backwards") << QList<QPointF>{{400, 300}, {398, 299}, {250, 200}} << QPointF(250, 200)
                                         << 148.0;
}

void TestTextBoxTool::boxByClickOrBand()
{
    QFETCH(QList<QPointF>, track);
    QFETCH(QPointF, scenePos);
    QFETCH(double, width);

    drag(track);
    const QList<CustomTextItem *> made = texts(m_fixture->page);
    QCOMPARE(made.size(), 1);
    CustomTextItem *text = made.first();
    QCOMPARE(text->scenePos(), scenePos);
    // QCOMPARE compares doubles with a tolerance, so 800 / 3 need not match to the last bit.
    QCOMPARE(text->textWidth(), width);
    QVERIFY(text->flags() & QGraphicsItem::ItemIsFocusable);
    QCOMPARE(BoardContext::instance().pendingText(), text);
    QCOMPARE(WorkSpace::textTool()->textItem(), text);
    // The whole log is compared, so the band itself must leave no record.
    QCOMPARE(m_log->log, QStringList{QStringLiteral("createItem 24 %1").arg(ToolRecorder::name(text->id()))});
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));
    // The band is gone and the tool stays.
    for (QGraphicsItem *item : m_fixture->page->items())
        QVERIFY(item->type() != QGraphicsRectItem::Type || item == m_fixture->page->parentItem());
    // Lets queued events run first, so that a tool change posted by the release would show in the
    // next check.
    QCoreApplication::processEvents();
    QCOMPARE(UserAction::currentAction(), ActionText);
}

void TestTextBoxTool::pressOnATextEditsIt()
{
    // Placed directly, without the tool, so the stack and the log are still empty and any entry
    // below would come from the drag.
    auto *text = new CustomTextItem(QStringLiteral("abc"), m_fixture->page->parentItem());
    text->setPos(100, 100);
    text->setTextWidth(200);
    BoardContext::instance().setPendingText(nullptr);
    const QPointF inside = text->mapToScene(text->textRect().center());
    // Had the tool taken the press, this move would start a band and the release would leave a
    // second text.
    drag({inside, inside + QPointF(30, 0)});

    QCOMPARE(texts(m_fixture->page).size(), 1);
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
    // The press went to the text, which took the focus.
    QCOMPARE(m_fixture->page->focusItem(), text);
}

void TestTextBoxTool::emptyTextIsTakenBack()
{
    drag({{100, 100}});
    CustomTextItem *first = BoardContext::instance().pendingText();
    QVERIFY(first);
    // Dropping the first box's records makes the indices below count from the second drag.
    m_log->log.clear();
    drag({{400, 300}});

    QVERIFY(!first->isVisible());
    const QList<CustomTextItem *> shown = texts(m_fixture->page);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first() != first);
    // Hidden and recorded before the new box is made, and undoable.
    QCOMPARE(m_log->log.size(), 4);
    QCOMPARE(m_log->log.at(1), QStringLiteral("removeItem %1").arg(ToolRecorder::name(first->id())));
    QVERIFY(m_log->log.at(3).startsWith(QStringLiteral("createItem 24")));
    // The commands are: first box added, first box removed, second box added.
    QCOMPARE(m_fixture->stack.count(), 3);
    QVERIFY(dynamic_cast<const RemoveItemCommand *>(m_fixture->stack.command(1)));
    // The first undo takes back the second box, the next one the removal, which shows the first
    // text again.
    m_fixture->stack.undo();
    m_fixture->stack.undo();
    QVERIFY(first->isVisible());
}

void TestTextBoxTool::emptyTextOnAnotherPage()
{
    PageFixture other;
    other.recorder = new ToolRecorder(other.page->id());
    other.page->setRecorder(other.recorder);
    // Made without the tool, so the other stack starts empty and its command 0 can only be the
    // removal.
    auto *empty = new CustomTextItem(other.page->parentItem());
    BoardContext::instance().setPendingText(empty);

    drag({{100, 100}});
    // The empty text went on its own page, with that page's command.
    QVERIFY(!empty->isVisible());
    QCOMPARE(other.stack.count(), 1);
    QVERIFY(dynamic_cast<const RemoveItemCommand *>(other.stack.command(0)));
    QVERIFY(other.recorded().contains(QStringLiteral("removeItem %1").arg(ToolRecorder::name(empty->id()))));
    // Just the new box: the removal must not land on the stack of the page that was pressed.
    QCOMPARE(m_fixture->stack.count(), 1);
    other.stack.undo();
    QVERIFY(empty->isVisible());
}

void TestTextBoxTool::textWithCharactersStays()
{
    drag({{100, 100}});
    CustomTextItem *first = BoardContext::instance().pendingText();
    first->setPlainText(QStringLiteral("kept"));
    drag({{400, 300}});
    QVERIFY(first->isVisible());
    QCOMPARE(texts(m_fixture->page).size(), 2);
    // Two additions and no removal; the characters were set directly and add no command.
    QCOMPARE(m_fixture->stack.count(), 2);
}

void TestTextBoxTool::hiddenTextStaysHidden()
{
    drag({{100, 100}});
    CustomTextItem *first = BoardContext::instance().pendingText();
    // Its insertion undone, the empty text is already off the page.
    m_fixture->stack.undo();
    QVERIFY(!first->isVisible());
    drag({{400, 300}});
    QVERIFY(!first->isVisible());
    // Pushing the new box discards the undone addition, so the count stays 1. A removal of the
    // hidden text would make it 2.
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));
    QVERIFY(BoardContext::instance().pendingText() != first);
}

void TestTextBoxTool::toolChangeDropsTheBand()
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    // The first move starts the band and the second stretches it.
    QTest::mouseMove(window, at({150, 150}));
    QTest::mouseMove(window, at({250, 200}));
    int bands = 0;
    // The page's root item is left out, as it may be a rectangle item too.
    for (QGraphicsItem *item : m_fixture->page->items())
        bands += item->type() == QGraphicsRectItem::Type && item != m_fixture->page->parentItem();
    QCOMPARE(bands, 1);
    BoardInput::choose(ActionSelect);
    for (QGraphicsItem *item : m_fixture->page->items())
        QVERIFY(item->type() != QGraphicsRectItem::Type || item == m_fixture->page->parentItem());
    // Pairs the press, so no button stays held for a later test.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({250, 200}));
}

QTEST_MAIN(TestTextBoxTool)
#include "tst_textboxtool.moc"
