// The mask tool through a real View: the dragged rectangle, the centred
// default for clicks and backward drags, the brush rule, the record before
// the undo step, and a mask still held at a tool change.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "content/custommaskitem.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "state/globalpen.h"
#include "state/useraction.h"
#include "toolrecorder.h"

#include <QtTest>

// Drives the mask tool with simulated mouse events sent to the window of a shown View, then checks
// the resulting item, the undo stack and the record. Qt Test runs init before each test, which
// builds a fresh page with its recorder and picks the tool, and cleanup afterwards, which takes
// both down and resets the current action, as that is global state. Points pass through at() to
// become window positions, and onlyMask() fetches the result. A function ending in _data supplies
// the rows for the test of the same name.
class TestMaskTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rectangleFollowsTheDrag_data();
    void rectangleFollowsTheDrag();
    void brushRule_data();
    void brushRule();
    void recordedThenUndoable();
    void toolChangeFinishesTheMask();

private:
    CustomMaskItem *onlyMask() const;
    QPoint at(const QPointF &p) const { return BoardInput::windowPoint(*m_view, p); }

    // Members are destroyed in reverse order, which would free the page before the view showing
    // it, so cleanup resets both by hand with the view first.
    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    ToolRecorder *m_log = nullptr;
};

void TestMaskTool::init()
{
    GlobalPen::setBrush(QBrush(Qt::red));
    m_fixture = std::make_unique<PageFixture>();
    m_log = new ToolRecorder(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
    // The recorder is in place before the page is shown and the tool chosen, so whatever the tool
    // records reaches m_log from the start.
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    BoardInput::choose(ActionMask);
}

void TestMaskTool::cleanup()
{
    m_view.reset();
    m_fixture.reset();
    BoardInput::choose(ActionNone);
}

// Returns null both for no mask and for a second one, so QVERIFY on the result also proves that a
// drag did not leave duplicates.
CustomMaskItem *TestMaskTool::onlyMask() const
{
    CustomMaskItem *found = nullptr;
    for (QGraphicsItem *item : m_fixture->page->parentItem()->childItems()) {
        if (auto *mask = dynamic_cast<CustomMaskItem *>(item)) {
            if (found)
                return nullptr;
            found = mask;
        }
    }
    return found;
}

void TestMaskTool::rectangleFollowsTheDrag_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<QRectF>("sceneRect");

    // From (100, 100) to (300, 180) the drag spans 300 - 100 = 200 by 180 - 100 = 80, with the
    // press as the top left corner.
    QTest::newRow("down right") << QPointF(100, 100) << QPointF(300, 180) << QRectF(100, 100, 200, 80);
    // Backward drags and clicks give the 200 x 100 default centred on the press.
    QTest::newRow("up left") << QPointF(400, 300) << QPointF(350, 250) << QRectF(300, 250, 200, 100);
    // The end lies below the press but to its left, so one backward direction is enough for the
    // default: 400 - 200 / 2 = 300 and 300 - 100 / 2 = 250.
    QTest::newRow("left only") << QPointF(400, 300) << QPointF(350, 380) << QRectF(300, 250, 200, 100);
    QTest::newRow("click") << QPointF(400, 300) << QPointF(400, 300) << QRectF(300, 250, 200, 100);
}

void TestMaskTool::rectangleFollowsTheDrag()
{
    QFETCH(QPointF, press);
    QFETCH(QPointF, end);
    QFETCH(QRectF, sceneRect);

    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(press));
    // A click sends no move at all, so the mask must get its size from the press and release
    // alone.
    if (end != press) {
        QTest::mouseMove(window, at((press + end) / 2));
        QTest::mouseMove(window, at(end));
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(end));

    CustomMaskItem *mask = onlyMask();
    QVERIFY(mask);
    // Compared in scene coordinates, so it does not matter how the mask splits its place between
    // its position and its own rectangle.
    QCOMPARE(mask->mapRectToScene(mask->rect()), sceneRect);
    QCOMPARE(mask->zValue(), 0.0);
    // The page keeps the item being drawn under touch 0, for the mouse as well; null here means
    // the release let go of it.
    QCOMPARE(m_fixture->page->touchItem(0), nullptr);
    // Pending events run first, so a switch back to the select tool that is queued rather than
    // immediate is seen too.
    QCoreApplication::processEvents();
    QCOMPARE(UserAction::currentAction(), ActionSelect);
}

void TestMaskTool::brushRule_data()
{
    QTest::addColumn<QBrush>("fill");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<Qt::BrushStyle>("style");

    QTest::newRow("solid") << QBrush(Qt::green) << QColor(Qt::green) << Qt::SolidPattern;
    QTest::newRow("pattern") << QBrush(Qt::red, Qt::Dense4Pattern) << QColor(Qt::red) << Qt::Dense4Pattern;
    QTest::newRow("none") << QBrush(Qt::NoBrush) << QColor(Qt::blue) << Qt::SolidPattern;
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(Qt::yellow);
    // A brush made from an image has a texture style. The yellow tile differs from the expected
    // blue, so a mask that kept the texture would show.
    QTest::newRow("texture") << QBrush(tile) << QColor(Qt::blue) << Qt::SolidPattern;
}

void TestMaskTool::brushRule()
{
    QFETCH(QBrush, fill);
    QFETCH(QColor, expected);
    QFETCH(Qt::BrushStyle, style);

    // Set after init has chosen the tool with a red brush, so the test also requires that a later
    // brush change counts for the next mask.
    GlobalPen::setBrush(fill);
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({200, 200}));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({200, 200}));

    CustomMaskItem *mask = onlyMask();
    QVERIFY(mask);
    QCOMPARE(mask->brush().style(), style);
    QCOMPARE(mask->brush().color(), expected);
    // The mask covers what lies under it in its colour.
    const QImage page = renderPage(*m_fixture->page);
    // Only solid fills are sampled, because a dense pattern leaves gaps and one pixel proves
    // nothing. The point (150, 170) lies inside the mask from (100, 100) to (200, 200).
    if (style == Qt::SolidPattern)
        QCOMPARE(page.pixelColor(150, 170), expected);
}

void TestMaskTool::recordedThenUndoable()
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({250, 200}));
    // Nothing is recorded or undoable while the mask is drawn.
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({250, 200}));

    CustomMaskItem *mask = onlyMask();
    QVERIFY(mask);
    // The whole list is compared, so an extra entry, such as one for each move, would fail as
    // well.
    QCOMPARE(m_log->log, QStringList{QStringLiteral("createItem 31 %1").arg(ToolRecorder::name(mask->id()))});
    QCOMPARE(m_fixture->stack.count(), 1);
    auto *command = dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0));
    QVERIFY(command);
    QVERIFY(mask->isVisible());
    m_fixture->stack.undo();
    // The mask pointer is used again after the undo, which therefore has to hide the item and not
    // delete it.
    QVERIFY(!mask->isVisible());
    m_fixture->stack.redo();
    QVERIFY(mask->isVisible());
}

void TestMaskTool::toolChangeFinishesTheMask()
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({180, 160}));
    // The tool changes while the button is still down, so the mask must be finished here; the
    // release that follows must not add a second record or undo step.
    BoardInput::choose(ActionHardPen);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({180, 160}));

    // The mask stays as drawn, known to the record and to undo alike.
    CustomMaskItem *mask = onlyMask();
    QVERIFY(mask);
    QCOMPARE(mask->mapRectToScene(mask->rect()), QRectF(100, 100, 80, 60));
    QCOMPARE(m_log->log.size(), 1);
    QVERIFY(m_log->log.first().startsWith(QStringLiteral("createItem 31")));
    QCOMPARE(m_fixture->stack.count(), 1);
    m_fixture->stack.undo();
    QVERIFY(!mask->isVisible());
}

QTEST_MAIN(TestMaskTool)
#include "tst_masktool.moc"
