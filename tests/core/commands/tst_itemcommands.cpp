/*
 * Runs the add, remove and lock commands on plain test items, through a QUndoStack or by hand, and
 * checks visibility, lock state and the page's reports. The add and remove commands describe a
 * change that has already been made, so the redo that push() triggers does nothing and only later
 * calls act. The current tool and the polygon type are global and steer the undo of an add, so
 * polygonRule() sets both and puts them back at its end.
 */
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "commands/lockitemcommand.h"
#include "commands/removeitemcommand.h"
#include "commands/undocommandtype.h"
#include "state/useraction.h"
#include "pagefixture.h"
#include "testitem.h"

#include <QtTest>

class TestItemCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstRedoIsSkipped();
    void undoBeforePushActsAndNextRedoStillSkips();
    void removeCommandRecords();
    void polygonRule_data();
    void polygonRule();
    void lockCommand();
    void deadPageMakesCommandsInert();
    void typesAndTexts();
};

void TestItemCommands::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestItemCommands::firstRedoIsSkipped()
{
    // Passing true makes the fixture record the page's reports, which recorded() returns.
    PageFixture host(true);
    auto *a = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    auto *b = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    host.stack.push(new AddItemCommand(host.page, {a, b}));
    // Pushing changed nothing and reported nothing.
    QVERIFY(host.recorded().isEmpty());
    QVERIFY(a->isVisible() && b->isVisible());

    host.stack.undo();
    QVERIFY(!a->isVisible() && !b->isVisible());
    const QString na = RecordingPageRecorder::name(a->id());
    const QString nb = RecordingPageRecorder::name(b->id());
    // One bracket surrounds both removals, and the items keep the order they were given in.
    QCOMPARE(host.recorded(),
             (QStringList{"beginAddRemoveItem", "removeItem " + na, "removeItem " + nb, "endAddRemoveItem"}));
    host.stack.redo();
    QVERIFY(a->isVisible() && b->isVisible());
    // The first four entries came from the undo, so mid(4) leaves just those of the redo.
    QCOMPARE(host.recorded().mid(4),
             (QStringList{"beginAddRemoveItem", "addItem " + na, "addItem " + nb, "endAddRemoveItem"}));
}

void TestItemCommands::undoBeforePushActsAndNextRedoStillSkips()
{
    PageFixture host;
    auto *a = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    AddItemCommand command(host.page, {a});
    // The skip is used up by the first redo, not by an undo. The item is hidden here, stays hidden
    // through the first redo, and comes back only with the second.
    command.undo();
    QVERIFY(!a->isVisible());
    command.redo();
    QVERIFY(!a->isVisible());
    command.redo();
    QVERIFY(a->isVisible());
}

void TestItemCommands::removeCommandRecords()
{
    PageFixture host(true);
    auto *a = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    host.page->removeCustomItem(a);
    host.stack.push(new RemoveItemCommand(host.page, {a}));
    // The direct removal reported begin, remove and end, which makes 3, and the push added
    // nothing. Undo and redo then add 3 each, giving 9.
    QCOMPARE(host.recorded().size(), 3);
    host.stack.undo();
    QVERIFY(a->isVisible());
    host.stack.redo();
    QVERIFY(!a->isVisible());
    QCOMPARE(host.recorded().size(), 9);
}

void TestItemCommands::polygonRule_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("polygonType");
    QTest::addColumn<int>("toolAfterUndo");
    // Type 0 with the polygon tool is the one combination that makes undo leave the tool; it falls
    // back to select, the tool chosen just before.
    QTest::newRow("free polygon under construction") << int(ActionPolygon) << 0 << int(ActionSelect);
    QTest::newRow("regular polygon") << int(ActionPolygon) << 3 << int(ActionPolygon);
    QTest::newRow("other tool") << int(ActionHardPen) << 0 << int(ActionHardPen);
}

void TestItemCommands::polygonRule()
{
    QFETCH(int, tool);
    QFETCH(int, polygonType);
    QFETCH(int, toolAfterUndo);
    UserAction::setAction(ActionSelect);
    UserAction::setAction(Action(tool));
    WorkSpace::setPolygonType(polygonType);
    PageFixture host;
    auto *a = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    host.stack.push(new AddItemCommand(host.page, {a}));
    host.stack.undo();
    QCOMPARE(UserAction::currentAction(), Action(toolAfterUndo));
    QVERIFY(!a->isVisible());
    // Put back by hand because other tests read the same global tool and polygon type.
    WorkSpace::setPolygonType(0);
    UserAction::setAction(ActionNone);
    QCoreApplication::processEvents();
}

void TestItemCommands::lockCommand()
{
    PageFixture host;
    auto *a = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    auto *b = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    // The items are locked before the push, as the command expects to find the new state already
    // in place.
    a->lock(true);
    b->lock(true);
    host.stack.push(new LockItemCommand({a, b}, true));
    QVERIFY(a->locked() && b->locked());
    host.stack.undo();
    QVERIFY(!a->locked() && !b->locked());
    host.stack.redo();
    QVERIFY(a->locked() && b->locked());

    // Items never on a page still follow the command.
    TestItem loose;
    // Declared after the item it points to, so the command is destroyed first.
    LockItemCommand command({&loose}, true);
    command.undo();
    QVERIFY(!loose.locked());
}

void TestItemCommands::deadPageMakesCommandsInert()
{
    // A stack of its own, so that it outlives the page.
    QUndoStack stack;
    auto *page = new WorkSpace;
    page->setUndoStack(&stack);
    auto *a = new TestItem(QRectF(0, 0, 10, 10), page->parentItem());
    stack.push(new AddItemCommand(page, {a}));
    stack.push(new RemoveItemCommand(page, {a}));
    stack.push(new LockItemCommand({a}, true));
    delete page; // the items went with it
    // The commands now refer to a deleted item. Each has to notice that before touching it, or
    // these calls would use freed memory.
    stack.undo();
    stack.undo();
    stack.undo();
    stack.redo();
    stack.redo();
    stack.redo();
    // An index of 3 shows that the inert commands stayed on the stack and were stepped over like
    // live ones.
    QCOMPARE(stack.index(), 3);
}

void TestItemCommands::typesAndTexts()
{
    WorkSpace page;
    AddItemCommand add(&page, {});
    RemoveItemCommand remove(&page, {});
    LockItemCommand lock({}, false);
    QCOMPARE(add.type(), int(UndoCommandTypeAddItem));
    QCOMPARE(remove.type(), int(UndoCommandTypeRemoveItem));
    QCOMPARE(lock.type(), int(UndoCommandTypeLockItem));
    // With an id of -1, QUndoStack doesn't try to merge the command with its neighbour.
    QCOMPARE(add.id(), -1);
    QVERIFY(add.text().isEmpty() && remove.text().isEmpty() && lock.text().isEmpty());
    // With no items, undo and both the skipped and the acting redo have to run through without
    // harm.
    add.undo();
    add.redo();
    add.redo();
    lock.undo();
}

QTEST_MAIN(TestItemCommands)
#include "tst_itemcommands.moc"
