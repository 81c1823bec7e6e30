/*
 * Pushes and undoes one AddItemCommand per data row and checks which tool was current while the
 * page reported each removal. The row's tools and polygon type are global state, set before the
 * page is built. ToolAtRemoval samples the tool inside the removal report, which exposes the order
 * of the steps and not just their end result. cleanup() puts the global state back after each row.
 */
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "state/useraction.h"
#include "pagefixture.h"
#include "testitem.h"

#include <QtTest>

namespace {
// Notes which tool was current when each item left the page.
class ToolAtRemoval : public RecordingPageRecorder
{
public:
    using RecordingPageRecorder::RecordingPageRecorder;
    void removeItem(const QUuid &id) override
    {
        RecordingPageRecorder::removeItem(id);
        toolAtRemoval << UserAction::currentAction();
    }
    QList<Action> toolAtRemoval;
};
} // namespace

// Undoing an add while a free polygon is being drawn leaves the tool first,
// so the half-drawn polygon is let go before its items vanish.
class TestAddItemUndoPolygonOrder : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void toolLeftBeforeRemoval_data();
    void toolLeftBeforeRemoval();
};

void TestAddItemUndoPolygonOrder::cleanup()
{
    WorkSpace::setPolygonType(0);
    UserAction::setAction(ActionNone);
    QCoreApplication::processEvents();
}

void TestAddItemUndoPolygonOrder::toolLeftBeforeRemoval_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("polygonType");
    QTest::addColumn<int>("toolAtRemoval");
    // Polygon type 0 is the free polygon. The tools go none, pen, polygon, so leaving the polygon
    // tool lands on the pen.
    QTest::newRow("free polygon, from the pen") << int(ActionHardPen) << int(ActionPolygon) << 0 << int(ActionHardPen);
    QTest::newRow("free polygon, from select") << int(ActionSelect) << int(ActionPolygon) << 0 << int(ActionSelect);
    QTest::newRow("regular polygon stays") << int(ActionHardPen) << int(ActionPolygon) << 5 << int(ActionPolygon);
    QTest::newRow("other tool stays") << int(ActionPolygon) << int(ActionSelect) << 0 << int(ActionSelect);
}

void TestAddItemUndoPolygonOrder::toolLeftBeforeRemoval()
{
    QFETCH(int, before);
    QFETCH(int, tool);
    QFETCH(int, polygonType);
    QFETCH(int, toolAtRemoval);
    // Starting from no tool gives each row the same history, with the row's first tool as the one
    // to fall back to.
    UserAction::setAction(ActionNone);
    UserAction::setAction(Action(before));
    UserAction::setAction(Action(tool));
    WorkSpace::setPolygonType(polygonType);

    PageFixture host;
    auto *recorder = new ToolAtRemoval(host.page->id());
    host.page->setRecorder(recorder);
    auto *a = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    auto *b = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    host.stack.push(new AddItemCommand(host.page, {a, b}));
    host.stack.undo();

    // There is one sample per item. Leaving the tool between the two removals would give polygon,
    // pen in the first row instead of pen, pen.
    QCOMPARE(recorder->toolAtRemoval, (QList<Action>{Action(toolAtRemoval), Action(toolAtRemoval)}));
    QCOMPARE(UserAction::currentAction(), Action(toolAtRemoval));
    QVERIFY(!a->isVisible() && !b->isVisible());
}

QTEST_MAIN(TestAddItemUndoPolygonOrder)
#include "tst_additemundopolygonorder.moc"
