/*
 * Takes the undo commands one kind at a time and checks what undo and redo leave on the items and
 * what the page reports meanwhile. Host joins a page, its stack and an optional CommandRecorder,
 * which turns reports into text lines that are compared in order. Most tests make the change
 * themselves, push the command that describes it and then step back and forth, since the redo
 * inside push() must not apply or report the change again. The last test destroys the page first
 * and then runs every kind of command.
 */
#include "canvas/page/workspace.h"
#include "commands/addtogroupcommand.h"
#include "commands/additemcommand.h"
#include "commands/changeitemtransparencycommand.h"
#include "commands/changetableshapecommand.h"
#include "platform/coreplatform.h"
#include "items/customgroupitem.h"
#include "commands/erasepixelcommand.h"
#include "commands/fillcolorcommand.h"
#include "records/itemrecord.h"
#include "commands/linktopage.h"
#include "commands/lockitemcommand.h"
#include "commands/moveitemcommand.h"
#include "commands/removefromgroupcommand.h"
#include "commands/removeitemcommand.h"
#include "commands/roamundocommand.h"
#include "commands/scalecommand.h"
#include "commands/scaleorrotationchangedcommand.h"
#include "commands/setbackgroundundocommand.h"
#include "commands/shapechangedcommand.h"
#include "commands/tranformitemcommand.h"
#include "commands/undocommandtype.h"
#include "state/useraction.h"
#include "pagefixture.h"
#include "recordtestkind.h"
#include "testitem.h"

#include <QGraphicsRectItem>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Takes an item. Inside CommandRecorder the inherited name(), which takes an id, hides this one.
QString name(CustomAbstractItem *item)
{
    return RecordingPageRecorder::name(item->id());
}

QString pointText(const QPointF &p)
{
    // arg() writes whole numbers without a decimal part, so QPointF(-2, -2) becomes "-2,-2" in the
    // expected logs.
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

QString idsText(const QList<QUuid> &ids)
{
    QStringList names;
    for (const QUuid &id : ids)
        names << RecordingPageRecorder::name(id);
    // The order of the ids is kept, so a comparison of log lines also checks the order of the
    // items.
    return names.join(QLatin1Char(','));
}

// Also logs the reports that only undo commands make.
class CommandRecorder : public RecordingPageRecorder
{
public:
    using RecordingPageRecorder::RecordingPageRecorder;

    void setBackgroundColor(const QColor &color) override
    {
        log << QStringLiteral("setBackgroundColor ") + color.name();
    }
    void setBackgroundImage(const QImage &image) override
    {
        // The width is enough to tell the 4 pixel image from the 8 pixel one in background().
        log << QStringLiteral("setBackgroundImage %1").arg(image.width());
    }
    void setBackgroundTexture(const QImage &image) override
    {
        log << QStringLiteral("setBackgroundTexture %1").arg(image.width());
    }
    void roam(const QPointF &delta) override { log << QStringLiteral("roam ") + pointText(delta); }
    void scaleOrRotationChanged(const QUuid &id, const QPointF &origin, double scale, double rotation) override
    {
        log << QStringLiteral("scaleOrRotationChanged %1 %2 %3 %4")
                   .arg(name(id), pointText(origin))
                   .arg(scale)
                   .arg(rotation);
    }
    void beginChangeShape() override { log << QStringLiteral("beginChangeShape"); }
    void changeShape(const QUuid &id, const Variant &value) override
    {
        // Logs the value as its kind and a number, so Variant(0, 1.5) reads "0 1.5". A value that
        // isn't a number would read 0.
        log << QStringLiteral("changeShape %1 %2 %3").arg(name(id)).arg(value.kind()).arg(value.value().toDouble());
    }
    void endChangeShape() override { log << QStringLiteral("endChangeShape"); }
    void erasePixel(int width, const QList<QPointF> &points, const QList<QUuid> &ids) override
    {
        // Only the number of points goes into the log, not where they are; the tests check the
        // erased area on the item itself.
        log << QStringLiteral("erasePixel %1 %2 %3").arg(width).arg(points.size()).arg(idsText(ids));
    }
    void restorErasePixel(int width, const QList<QPointF> &points, const QList<QUuid> &ids) override
    {
        log << QStringLiteral("restorErasePixel %1 %2 %3").arg(width).arg(points.size()).arg(idsText(ids));
    }
    void fillColor(const QUuid &id, const QBrush &brush) override
    {
        log << QStringLiteral("fillColor %1 %2").arg(name(id), brush.color().name());
    }
};

// A page with the application's stack and, when asked, a recorder that
// logs every report.
struct Host
{
    // The recorder needs the page's id, and the fixture, being a member, is complete by the time
    // this body runs.
    explicit Host(bool record = false)
    {
        if (record) {
            recorder = new CommandRecorder(fixture.page->id());
            fixture.page->setRecorder(recorder);
        }
    }
    WorkSpace *page() const { return fixture.page; }
    QUndoStack &stack() { return fixture.stack; }
    // Without a recorder the list is empty whatever happens, so a test that expects silence proves
    // something only with Host(true).
    QStringList log() const { return recorder ? recorder->log : QStringList(); }
    // The item becomes a child of the page's parent item and is deleted along with the page, so
    // tests don't delete it.
    TestItem *item(const QRectF &bounds = QRectF(0, 0, 100, 50))
    {
        return new TestItem(bounds, fixture.page->parentItem());
    }

    PageFixture fixture;
    CommandRecorder *recorder = nullptr;
};

// Keeps the last shape value it was given.
class ShapeItem : public TestItem
{
public:
    using TestItem::TestItem;
    // Stores the value without applying it, so a test can see exactly what the command passed on.
    void changeShape(const Variant &value) override { shape = value; }
    // Its kind is -1 until changeShape() is called, which is how shapeChanged() knows that a push
    // passed nothing on.
    Variant shape;
};

bool erased(CustomAbstractItem *item, const QPoint &p)
{
    // Reads only the newest region. An empty stack means that nothing has been erased, and top()
    // must not be called on it.
    const QStack<QRegion> regions = item->eraseRegion();
    return !regions.isEmpty() && regions.top().contains(p);
}
} // namespace

class TestUndoCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typesIdsAndTexts();
    void moveKeepsPositionsPerItem();
    void moveReportsBracketWithPositionsAfterTheMove();
    void transformUndoRedoAndShortestList();
    void scaleOrRotationAboutTheCentre();
    void addToGroupUndoKeepsEarlierMembers();
    void addToGroupReports();
    void addToGroupMerging();
    void handleUngroupIsUndoable();
    void shapeChanged();
    void eraseUndoRestoresTheSavedRegion();
    void eraseWithoutSavedRegionsKeepsTheItem();
    void fillUndoRestoresTheBrushFile();
    void transparency();
    void zoomUndoIsExact_data();
    void zoomUndoIsExact();
    void partZoom();
    void roamIsReportedOnce();
    void background();
    void linkToPage();
    void deadPageMakesEveryCommandInert();
};

void TestUndoCommands::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    registerRecordTestKind();
}

// Builds one command of each kind and never pushes it, so construction alone has to settle type,
// id and text.
void TestUndoCommands::typesIdsAndTexts()
{
    Host host;
    TestItem *a = host.item();
    auto *group = new CustomGroupItem(host.page()->parentItem());
    const QList<CustomAbstractItem *> items{a};
    // Owns the commands, as no stack takes them over here. The number beside each is the type it
    // has to report.
    std::vector<std::pair<std::unique_ptr<AbstractUndoCommand>, int>> commands;
    auto add = [&commands](AbstractUndoCommand *c, int type) { commands.emplace_back(c, type); };
    // The types are written as plain numbers and not as enum names, so renumbering the enum fails
    // here. 0x10006 is not among them.
    add(new RoamUndoCommand(host.page(), QPointF(1, 1)), 0x10001);
    add(new SetBackgroundUndoCommand(host.page(), Qt::white, Qt::red), 0x10002);
    add(new AddItemCommand(host.page(), items), 0x10003);
    add(new MoveItemCommand(items, QPointF(), QPointF(1, 1)), 0x10004);
    add(new TranformItemCommand(items, {QTransform()}, {QTransform()}), 0x10005);
    add(new ScaleOrRotationChangedCommand(a, 1, 2, 0, 10), 0x10007);
    add(new RemoveItemCommand(host.page(), items), 0x10008);
    add(new AddToGroupCommand(host.page(), items, group), 0x10009);
    add(new RemoveFromGroupCommand(host.page(), items, group), 0x1000A);
    add(new LockItemCommand(items, true), 0x1000B);
    add(new ShapeChangedCommand(host.page(), a, Variant(0, 1.0), Variant(0, 2.0)), 0x1000C);
    add(new ErasePixelCommand(host.page(), items, {QPointF()}, 5), 0x1000D);
    add(new ChangeTableShapeCommand(host.page(), a, ChangeTableShapeTypeSpan), 0x1000E);
    add(new FillColorCommand(QBrush(Qt::red), host.page(), a), 0x1000F);
    add(new ChangeItemTransparencyCommand(items, 50, {1.0}), 0x10010);
    add(new ScaleCommand(host.page(), QPointF(), 0.8, ScaleTypeZoomOut), 0x10011);
    add(new LinkToPage(host.page(), QString(), QStringLiteral("p")), 0x10012);
    QCOMPARE(int(commands.size()), 17);
    for (const auto &c : commands) {
        QCOMPARE(c.first->type(), c.second);
        QVERIFY(c.first->text().isEmpty());
        // QUndoStack offers two neighbouring commands for merging only when their ids are equal
        // and not -1. Only the group command has such an id, equal to its type, so it alone can
        // merge.
        QCOMPARE(c.first->id(), c.second == UndoCommandTypeAddToGroup ? 0x10009 : -1);
    }
}

void TestUndoCommands::moveKeepsPositionsPerItem()
{
    Host host;
    TestItem *a = host.item();
    TestItem *b = host.item();
    a->setPos(10, 0);
    b->setPos(50, 20);
    // The user dragged both by (5, 5); the command gets the drag's pair.
    a->moveBy(5, 5);
    b->moveBy(5, 5);
    // The pair gives the drag as a difference, (15, 5) - (10, 0) = (5, 5), and isn't a target for
    // every item. Undo therefore takes b from (55, 25) to (50, 20) and not to (10, 0).
    host.stack().push(new MoveItemCommand({a, b}, QPointF(10, 0), QPointF(15, 5)));
    QCOMPARE(a->pos(), QPointF(15, 5));
    QCOMPARE(b->pos(), QPointF(55, 25));
    host.stack().undo();
    QCOMPARE(a->pos(), QPointF(10, 0));
    QCOMPARE(b->pos(), QPointF(50, 20));
    host.stack().redo();
    QCOMPARE(a->pos(), QPointF(15, 5));
    QCOMPARE(b->pos(), QPointF(55, 25));

    // Explicit lists, one shorter than the items.
    QTest::ignoreMessage(QtWarningMsg, "MoveItemCommand: position lists do not match the items");
    // There is one old position for two items. Undo moves a to (1, 1) and leaves b where it is,
    // instead of reading past the end of the list.
    host.stack().push(
        new MoveItemCommand({a, b}, QList<QPointF>{QPointF(1, 1)}, QList<QPointF>{QPointF(15, 5), QPointF(55, 25)}));
    host.stack().undo();
    QCOMPARE(a->pos(), QPointF(1, 1));
    QCOMPARE(b->pos(), QPointF(55, 25));
}

void TestUndoCommands::moveReportsBracketWithPositionsAfterTheMove()
{
    Host host(true);
    TestItem *a = host.item();
    TestItem *b = host.item();
    a->setPos(3, 4);
    host.stack().push(new MoveItemCommand({a}, QPointF(0, 0), QPointF(3, 4)));
    // The push reports nothing, so the log holds only what undo adds.
    QVERIFY(host.log().isEmpty());
    host.stack().undo();
    QCOMPARE(host.log(), (QStringList{"beginMoveItem", "moveItem " + name(a) + " 0,0", "endMoveItem"}));

    b->setPos(8, 8);
    host.recorder->log.clear();
    host.stack().push(new MoveItemCommand({a, b}, QPointF(0, 0), QPointF(2, 2)));
    host.stack().undo();
    // The first undo left a at (0, 0) and b was put at (8, 8). Taking back a move of (2, 2) gives
    // (-2, -2) and (6, 6), so the records carry the position after the step and not the
    // difference.
    QCOMPARE(host.log(), (QStringList{"beginMoveItem", "moveItem " + name(a) + " -2,-2", "moveItem " + name(b) + " 6,6",
                                      "endMoveItem"}));

    // Without a recorder on the page, undo still has to move the item.
    Host quiet;
    TestItem *c = quiet.item();
    quiet.stack().push(new MoveItemCommand({c}, QPointF(0, 0), QPointF(3, 4)));
    quiet.stack().undo();
    QCOMPARE(c->pos(), QPointF(0, 0));
}

void TestUndoCommands::transformUndoRedoAndShortestList()
{
    Host host(true);
    TestItem *a = host.item();
    TestItem *b = host.item();
    const QTransform turned = QTransform().rotate(90);
    const QTransform big = QTransform::fromScale(2, 2);
    a->setTransform(turned);
    b->setTransform(big);
    // Both items already carry their new transform. The old ones are identities, which the log
    // writes as 1,0,0,1,0,0.
    host.stack().push(new TranformItemCommand({a, b}, {QTransform(), QTransform()}, {turned, big}));
    host.stack().undo();
    QVERIFY(a->transform().isIdentity() && b->transform().isIdentity());
    QCOMPARE(host.log(), (QStringList{"transformChanged " + name(a) + " 1,0,0,1,0,0",
                                      "transformChanged " + name(b) + " 1,0,0,1,0,0"}));
    host.stack().redo();
    QCOMPARE(a->transform(), turned);
    QCOMPARE(b->transform(), big);

    // Has to come before the command is built, and it also fails the test if the warning doesn't
    // appear.
    QTest::ignoreMessage(QtWarningMsg, "TranformItemCommand: transform lists do not match the items");
    host.stack().push(new TranformItemCommand({a, b}, {QTransform()}, {turned, big}));
    host.stack().undo();
    // Only a has an old transform in the list. It returns to the identity, while b keeps its scale
    // of 2.
    QVERIFY(a->transform().isIdentity());
    QCOMPARE(b->transform(), big);
}

void TestUndoCommands::scaleOrRotationAboutTheCentre()
{
    Host host(true);
    TestItem *a = host.item(QRectF(10, 20, 100, 50));
    // This is the centre of the bounds: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45. The command isn't
    // given an origin, yet the reports have to name this point.
    a->setTransformOriginPoint(60, 45);
    a->setRotation(30);
    a->setScale(2);
    // The arguments are old and new scale, then old and new rotation. Undo goes to scale 1 and
    // rotation 0, redo to 2 and 30.
    host.stack().push(new ScaleOrRotationChangedCommand(a, 1, 2, 0, 30));
    host.stack().undo();
    QCOMPARE(a->transformOriginPoint(), QPointF(60, 45));
    QCOMPARE(a->rotation(), 0.0);
    QCOMPARE(a->scale(), 1.0);
    QCOMPARE(host.log(), QStringList{"scaleOrRotationChanged " + name(a) + " 60,45 1 0"});
    host.stack().redo();
    QCOMPARE(a->rotation(), 30.0);
    QCOMPARE(a->scale(), 2.0);
    QCOMPARE(host.log().last(), "scaleOrRotationChanged " + name(a) + " 60,45 2 30");
}

void TestUndoCommands::addToGroupUndoKeepsEarlierMembers()
{
    // Strokes grouped as they are written: s1 and s2, then s3 joins.
    Host host;
    auto *group = new CustomGroupItem(host.page()->parentItem());
    TestItem *s1 = host.item();
    TestItem *s2 = host.item();
    TestItem *s3 = host.item();
    s2->setPos(10, 0);
    s3->setPos(20, 0);
    host.stack().push(new AddItemCommand(host.page(), {s1}));
    host.stack().push(new AddItemCommand(host.page(), {s2}));
    group->addToGroup(s1);
    group->addToGroup(s2);
    host.stack().push(new AddToGroupCommand(host.page(), {s1, s2}, group));
    host.stack().push(new AddItemCommand(host.page(), {s3}));
    group->addToGroup(s3);
    host.stack().push(new AddToGroupCommand(host.page(), {s3}, group));
    // The five are add s1, add s2, group both, add s3, group s3. The add of s3 sits between the
    // two group commands and keeps them from merging.
    QCOMPARE(host.stack().count(), 5);

    host.stack().undo();
    // Undoing the last command may take out only the member it brought in, so s1 and s2 stay and
    // s3 returns to the page's parent item.
    QCOMPARE(group->childItems(), (QList<CustomAbstractItem *>{s1, s2}));
    QCOMPARE(s3->parentItem(), host.page()->parentItem());
    // These two undo the add of s3 and then the first grouping. That empties the group, and an
    // empty group is hidden.
    host.stack().undo();
    host.stack().undo();
    QVERIFY(group->childItems().isEmpty());
    QVERIFY(!group->isVisible());
    // Redoes the grouping of s1 and s2, the add of s3 and its grouping, which has to give the same
    // member order as before.
    for (int i = 0; i < 3; ++i)
        host.stack().redo();
    QCOMPARE(group->childItems(), (QList<CustomAbstractItem *>{s1, s2, s3}));
    QVERIFY(group->isVisible());

    // The record holds three members with three distinct ids.
    QByteArray bytes;
    writeCustomItem(*makeCoreStream(&bytes, QIODevice::WriteOnly), group);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    // Read without a parent, so the pointer here owns the group.
    std::unique_ptr<CustomAbstractItem> read(readCustomItem(*in, nullptr));
    QVERIFY(read);
    const auto members = static_cast<CustomGroupItem *>(read.get())->childItems();
    QCOMPARE(members.size(), 3);
    QSet<QUuid> ids;
    for (CustomAbstractItem *m : members)
        ids.insert(m->id());
    // A set drops duplicates, so two members with the same id would bring the count below 3.
    QCOMPARE(ids.size(), 3);
}

void TestUndoCommands::addToGroupReports()
{
    Host host(true);
    auto *group = new CustomGroupItem(host.page()->parentItem());
    TestItem *s1 = host.item();
    TestItem *s2 = host.item();
    TestItem *locked = host.item();
    locked->lock(true);
    group->addToGroup(s1);
    host.stack().push(new AddToGroupCommand(host.page(), {s1}, group));
    host.stack().setClean(); // keeps the next push apart
    group->addToGroup(s2);
    // The locked item was never put into the group, but the command stores it all the same.
    host.stack().push(new AddToGroupCommand(host.page(), {s2, locked}, group));
    QCOMPARE(host.stack().count(), 2);
    // Grouping directly on the item and pushing the commands are both silent; the reports below
    // come from undo and redo.
    QVERIFY(host.log().isEmpty());

    const QString g = name(group);
    host.stack().undo();
    // A replay ungroups everything, so the members that stay come back.
    QCOMPARE(host.log(), (QStringList{"removeFromGroup " + g, "addToGroup " + name(s1) + " " + g}));
    host.recorder->log.clear();
    // Redo tries to add every stored item, and the group turns the locked one down with this
    // warning.
    QTest::ignoreMessage(QtWarningMsg, "CustomGroupItem::addToGroup: cannot add a locked item");
    host.stack().redo();
    // Every stored item is named, the refused one too.
    QCOMPARE(host.log(), QStringList{"addToGroup " + name(s2) + "," + name(locked) + " " + g});
    QCOMPARE(group->childItems(), (QList<CustomAbstractItem *>{s1, s2}));

    host.recorder->log.clear();
    // The first undo lets everyone go and brings s1 back. The second has no earlier member to
    // bring back, so the log ends with the removal.
    host.stack().undo();
    host.stack().undo();
    QCOMPARE(host.log().last(), "removeFromGroup " + g);
    QVERIFY(group->childItems().isEmpty());
}

void TestUndoCommands::addToGroupMerging()
{
    Host host;
    auto *group = new CustomGroupItem(host.page()->parentItem());
    auto *other = new CustomGroupItem(host.page()->parentItem());
    TestItem *a = host.item();
    TestItem *b = host.item();
    TestItem *c = host.item();
    // The stack merges only away from its clean index; the first push
    // leaves it.
    group->addToGroup(a);
    host.stack().push(new AddToGroupCommand(host.page(), {a}, group));
    group->addToGroup(b);
    host.stack().push(new AddToGroupCommand(host.page(), {b}, group));
    // The second push was merged into the first, so a and b now belong to one undo step. The
    // command for the other group isn't merged and makes it two.
    QCOMPARE(host.stack().count(), 1);
    other->addToGroup(c);
    host.stack().push(new AddToGroupCommand(host.page(), {c}, other));
    QCOMPARE(host.stack().count(), 2);

    // The same group on another page stays apart.
    Host second;
    // These are compared directly and not pushed, because the stack matches only ids and leaves
    // the check of page and group to mergeWith().
    AddToGroupCommand here(host.page(), {a}, group);
    AddToGroupCommand there(second.page(), {a}, group);
    QVERIFY(!here.mergeWith(&there));

    // Two steps undo all three pushes: the first releases c, the second a and b together. A single
    // redo then has to bring back both.
    host.stack().undo();
    host.stack().undo();
    QVERIFY(group->childItems().isEmpty());
    host.stack().redo();
    QCOMPARE(group->childItems(), (QList<CustomAbstractItem *>{a, b}));
}

void TestUndoCommands::handleUngroupIsUndoable()
{
    Host host(true);
    auto *group = new CustomGroupItem(host.page()->parentItem());
    TestItem *a = host.item();
    TestItem *b = host.item();
    b->setPos(40, 0);
    group->addToGroup(a);
    group->addToGroup(b);
    group->setPos(5, 5);
    // Taken in scene coordinates before ungrouping. The group stands at (5, 5) and b at (40, 0)
    // inside it, so b has to keep its place on the page when its parent changes.
    const QPolygonF placed = b->mapToScene(b->boundingRect());

    // Called by name through the meta-object, so a renamed method would still compile and only
    // fail here. On the same thread the call has finished when it returns.
    QMetaObject::invokeMethod(group, "ungroup");
    const QString g = name(group);
    // Unlike the direct addToGroup() calls, ungrouping reports and pushes a command by itself. One
    // report and one command show that the push didn't repeat the work.
    QCOMPARE(host.log(), QStringList{"removeFromGroup " + g});
    QCOMPARE(host.stack().count(), 1);
    QVERIFY(group->childItems().isEmpty());
    QCOMPARE(b->mapToScene(b->boundingRect()), placed);

    host.stack().undo();
    QCOMPARE(group->childItems(), (QList<CustomAbstractItem *>{a, b}));
    // Undo names both members in a single report, in their old order.
    QCOMPARE(host.log().last(), "addToGroup " + name(a) + "," + name(b) + " " + g);
    QVERIFY(group->isVisible());
    host.stack().redo();
    QVERIFY(group->childItems().isEmpty());
    QVERIFY(!group->isVisible());
    QCOMPARE(host.log().last(), "removeFromGroup " + g);
}

void TestUndoCommands::shapeChanged()
{
    Host host(true);
    auto *item = new ShapeItem(QRectF(0, 0, 10, 10), host.page()->parentItem());
    host.stack().push(new ShapeChangedCommand(host.page(), item, Variant(0, 1.5), Variant(0, 4.0)));
    // Still the initial kind, so pushing didn't pass the new shape to the item.
    QCOMPARE(item->shape.kind(), -1);
    host.stack().undo();
    QCOMPARE(item->shape, Variant(0, 1.5));
    QCOMPARE(host.log(), (QStringList{"beginChangeShape", "changeShape " + name(item) + " 0 1.5", "endChangeShape"}));
    host.stack().redo();
    QCOMPARE(item->shape, Variant(0, 4.0));
}

void TestUndoCommands::eraseUndoRestoresTheSavedRegion()
{
    Host host(true);
    TestItem *a = host.item();
    // The strokes overlap between x 35 and 40. The point at 38 lies in both, 22 only in the first
    // and 55 only in the second, which is what the checks after the undo rely on.
    const QList<QPointF> first{QPointF(20, 25), QPointF(40, 25)};
    const QList<QPointF> second{QPointF(35, 25), QPointF(60, 25)};
    // The eraser keeps each item's erase state before each stroke.
    QStack<QRegion> beforeFirst = a->eraseRegion();
    a->erase(first, 10);
    auto *one = new ErasePixelCommand(host.page(), {a}, first, 10);
    // The list holds one saved state per item, in the order of the items. It has to be taken
    // before the stroke: cutting the stroke's own area back out would also reopen what an earlier
    // stroke had erased there.
    one->setEraseRegionsBefore({beforeFirst});
    host.stack().push(one);
    QStack<QRegion> beforeSecond = a->eraseRegion();
    a->erase(second, 10);
    auto *two = new ErasePixelCommand(host.page(), {a}, second, 10);
    two->setEraseRegionsBefore({beforeSecond});
    host.stack().push(two);
    QVERIFY(erased(a, QPoint(38, 25)) && erased(a, QPoint(55, 25)));

    host.stack().undo();
    // The overlap was erased by the first stroke and stays erased.
    QVERIFY(erased(a, QPoint(38, 25)));
    QVERIFY(erased(a, QPoint(22, 25)));
    QVERIFY(!erased(a, QPoint(55, 25)));
    // The whole stack has to match the saved one, not just the area it covers.
    QCOMPARE(a->eraseRegion(), beforeSecond);
    // The record reads width 10, 2 points, then the items restored.
    QCOMPARE(host.log(), QStringList{"restorErasePixel 10 2 " + name(a)});
    host.stack().undo();
    QVERIFY(a->eraseRegion().isEmpty());
    // Redo erases again from the stored points and width, so both strokes have to come back.
    host.stack().redo();
    host.stack().redo();
    QVERIFY(erased(a, QPoint(38, 25)) && erased(a, QPoint(55, 25)));
    QCOMPARE(host.log().last(), "erasePixel 10 2 " + name(a));
}

void TestUndoCommands::eraseWithoutSavedRegionsKeepsTheItem()
{
    Host host(true);
    TestItem *a = host.item();
    TestItem *b = host.item();
    const QList<QPointF> stroke{QPointF(20, 25), QPointF(40, 25)};
    const QStack<QRegion> beforeA = a->eraseRegion();
    a->erase(stroke, 10);
    b->erase(stroke, 10);
    const QStack<QRegion> erasedB = b->eraseRegion();
    // Only a's state was handed over.
    auto *command = new ErasePixelCommand(host.page(), {a, b}, stroke, 10);
    // One state for two items covers only the first, a. The command must not guess a state for b.
    command->setEraseRegionsBefore({beforeA});
    host.stack().push(command);
    // Matches a part of the message, so the rest of its wording isn't fixed by the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no erase state before the stroke"));
    host.stack().undo();
    QCOMPARE(a->eraseRegion(), beforeA);
    QCOMPARE(b->eraseRegion(), erasedB);
    QVERIFY(erased(b, QPoint(30, 25)));
    // The report names only the item that was really restored, so b is absent although the command
    // holds it.
    QCOMPARE(host.log(), QStringList{"restorErasePixel 10 2 " + name(a)});

    // Nothing handed over at all: nothing restored, nothing recorded.
    auto *bare = new ErasePixelCommand(host.page(), {b}, stroke, 10);
    host.stack().push(bare);
    // The size is noted after the push, so the comparison below covers the undo alone.
    const int logged = host.log().size();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no erase state before the stroke"));
    host.stack().undo();
    QCOMPARE(b->eraseRegion(), erasedB);
    QCOMPARE(host.log().size(), logged);
}

void TestUndoCommands::fillUndoRestoresTheBrushFile()
{
    Host host(true);
    TestItem *a = host.item();
    a->setBrush(QBrush(Qt::yellow));
    a->setBrushFile(QStringLiteral("/textures/wood.png"));
    // The fill tool builds the command before it fills with a colour.
    auto *fill = new FillColorCommand(QBrush(Qt::blue), host.page(), a);
    // The command was given only the new brush and reads the old brush and file from the item when
    // it is built. Built after these two lines, it would remember blue as the old colour.
    a->setBrush(QBrush(Qt::blue));
    a->setBrushFile(QString());
    host.stack().push(fill);

    host.stack().undo();
    QCOMPARE(a->brush(), QBrush(Qt::yellow));
    QCOMPARE(a->brushFile(), QStringLiteral("/textures/wood.png"));
    // The report carries only the colour, here yellow as #ffff00; the brush file is checked on the
    // item.
    QCOMPARE(host.log(), QStringList{"fillColor " + name(a) + " #ffff00"});
    host.stack().redo();
    QCOMPARE(a->brush(), QBrush(Qt::blue));
    // No new file was named, so redo clears the old one along with the brush it belonged to.
    QVERIFY(a->brushFile().isEmpty());

    // A texture fill carries its file both ways.
    auto *texture = new FillColorCommand(QBrush(Qt::green), host.page(), a);
    // The constructor takes only a brush, so the new file has to be handed over separately, or
    // redo would clear it as above.
    texture->setNewBrushFile(QStringLiteral("/textures/stone.png"));
    a->setBrush(QBrush(Qt::green));
    a->setBrushFile(QStringLiteral("/textures/stone.png"));
    host.stack().push(texture);
    host.stack().undo();
    QVERIFY(a->brushFile().isEmpty());
    host.stack().redo();
    QCOMPARE(a->brushFile(), QStringLiteral("/textures/stone.png"));
}

void TestUndoCommands::transparency()
{
    Host host(true);
    TestItem *a = host.item();
    TestItem *b = host.item();
    b->setOpacity(0.5);
    a->setOpacity(0.4);
    b->setOpacity(0.4);
    // The new opacity is one percentage for all items, 40 for 0.4, while the old ones are listed
    // per item because they may differ.
    host.stack().push(new ChangeItemTransparencyCommand({a, b}, 40, {1.0, 0.5}));
    host.stack().undo();
    QCOMPARE(a->opacity(), 1.0);
    QCOMPARE(b->opacity(), 0.5);
    host.stack().redo();
    QCOMPARE(a->opacity(), 0.4);
    QCOMPARE(b->opacity(), 0.4);
    // Opacity changes aren't reported, neither on undo nor on redo.
    QVERIFY(host.log().isEmpty());

    // A short list restores what it has; an item listed twice keeps the
    // value of its first entry.
    QTest::ignoreMessage(QtWarningMsg, "ChangeItemTransparencyCommand: opacity list does not match the items");
    host.stack().push(new ChangeItemTransparencyCommand({a, b}, 10, {0.7}));
    host.stack().undo();
    // Undo gives a the one listed value, 0.7. For b there is none, so it keeps 0.4.
    QCOMPARE(a->opacity(), 0.7);
    QCOMPARE(b->opacity(), 0.4);
    host.stack().push(new ChangeItemTransparencyCommand({a, a}, 20, {0.9, 0.1}));
    host.stack().undo();
    QCOMPARE(a->opacity(), 0.9);
}

void TestUndoCommands::zoomUndoIsExact_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("afterStep");
    // The page doesn't go all the way to the requested ratio. From 1.0, a request for 0.8 ends at
    // 1 - 0.7 * 0.2 = 0.86, and one for 1.25 at 1 + 0.7 * 0.25 = 1.175.
    QTest::newRow("zoom out") << int(ScaleTypeZoomOut) << 0.86;
    QTest::newRow("zoom in") << int(ScaleTypeZoomIn) << 1.175;
}

void TestUndoCommands::zoomUndoIsExact()
{
    QFETCH(int, kind);
    QFETCH(double, afterStep);
    Host host;
    TestItem *a = host.item();
    a->setPos(300, 200);
    const QPolygonF placed = a->mapToScene(a->boundingRect());
    // What the zoom tools do: ask for one step from the current zoom.
    const double requested = kind == ScaleTypeZoomOut ? host.page()->scaleRatio() * 0.8
                                                      : host.page()->scaleRatio() / 0.8;
    host.page()->scale(requested);
    // The command receives the requested ratio and not the one reached, so undo has to find its
    // way back to exactly 1.0 by itself.
    host.stack().push(new ScaleCommand(host.page(), QPointF(), requested, ScaleType(kind)));
    QVERIFY(qAbs(host.page()->scaleRatio() - afterStep) < 1e-9);

    // Repeated because a small error in each step would add up and move the item a little further
    // every round.
    for (int round = 0; round < 3; ++round) {
        host.stack().undo();
        QVERIFY(qAbs(host.page()->scaleRatio() - 1.0) < 1e-9);
        const QPolygonF back = a->mapToScene(a->boundingRect());
        // Comparing every corner catches a shift of the page as well as a wrong scale.
        for (int i = 0; i < placed.size(); ++i)
            QVERIFY(QLineF(back.at(i), placed.at(i)).length() < 1e-6);
        host.stack().redo();
        QVERIFY(qAbs(host.page()->scaleRatio() - afterStep) < 1e-9);
    }
}

void TestUndoCommands::partZoom()
{
    Host host;
    host.page()->roam(QPointF(-30, 10));
    host.page()->partScale(2.0);
    // A part zoom is a move and a scale in one command, so one undo has to take back both, and
    // redo has to restore both.
    host.stack().push(new ScaleCommand(host.page(), QPointF(-30, 10), 2.0, ScaleTypePartZoom));
    host.stack().undo();
    QCOMPARE(host.page()->scaleRatio(), 1.0);
    QCOMPARE(host.page()->parentItem()->pos(), QPointF(0, 0));
    host.stack().redo();
    QCOMPARE(host.page()->scaleRatio(), 2.0);
    QCOMPARE(host.page()->parentItem()->pos(), QPointF(-30, 10));
}

void TestUndoCommands::roamIsReportedOnce()
{
    Host host(true);
    host.page()->roam(QPointF(10, 5));
    host.stack().push(new RoamUndoCommand(host.page(), QPointF(10, 5)));
    // The direct call reported the move, and the push must not add a second report of it.
    QCOMPARE(host.log(), QStringList{"roam 10,5"});
    host.stack().undo();
    QCOMPARE(host.page()->parentItem()->pos(), QPointF(0, 0));
    host.stack().redo();
    QCOMPARE(host.page()->parentItem()->pos(), QPointF(10, 5));
    // Undo is reported as a move by the opposite distance, so the three reports add up to the
    // final position (10, 5).
    QCOMPARE(host.log(), (QStringList{"roam 10,5", "roam -10,-5", "roam 10,5"}));
}

void TestUndoCommands::background()
{
    Host host(true);
    host.page()->setBackgroundColor(Qt::red);
    host.stack().push(new SetBackgroundUndoCommand(host.page(), QColor(Qt::white), QColor(Qt::red)));
    host.stack().undo();
    QCOMPARE(host.page()->backgroundBrush().color(), QColor(Qt::white));
    host.stack().redo();
    QCOMPARE(host.page()->backgroundBrush().color(), QColor(Qt::red));

    // Only the sizes tell the two apart; the pixels are left unset and aren't compared.
    const QImage small(4, 4, QImage::Format_ARGB32);
    const QImage large(8, 8, QImage::Format_ARGB32);
    host.page()->setBackgroundImage(large, 0);
    // The last argument chooses the target: 0 is the image and 1, further down, the texture.
    host.stack().push(new SetBackgroundUndoCommand(host.page(), small, large, 0));
    host.page()->setBackgroundTexture(large);
    host.stack().push(new SetBackgroundUndoCommand(host.page(), small, large, 1));
    host.stack().undo();
    host.stack().undo();
    QCOMPARE(host.page()->backgroundImage().width(), 4);
    QCOMPARE(host.page()->backgroundTexture().width(), 4);
    // Five entries come earlier: the colour set, undone and redone, then the large image and the
    // large texture. The undos run last in, first out, so the texture comes before the image.
    QCOMPARE(host.log().mid(5), (QStringList{"setBackgroundTexture 4", "setBackgroundImage 4"}));

    // Another kind changes nothing.
    host.recorder->log.clear();
    // Kind 5 is neither image nor texture, so undo has to leave the page alone and report nothing.
    SetBackgroundUndoCommand odd(host.page(), large, small, 5);
    odd.undo();
    QCOMPARE(host.page()->backgroundImage().width(), 4);
    QVERIFY(host.log().isEmpty());
}

void TestUndoCommands::linkToPage()
{
    Host host;
    QSignalSpy links(host.page(), &WorkSpace::linkToPage);
    host.stack().push(new LinkToPage(host.page(), QString(), QStringLiteral("page 3")));
    // Pushing must not send the signal, since that would follow the link a second time.
    QCOMPARE(links.count(), 0);
    host.stack().undo();
    host.stack().redo();
    QCOMPARE(links.count(), 2);
    // Undo sends the first text given to the command and redo the second.
    QCOMPARE(links.at(0), (QList<QVariant>{QString(), false}));
    QCOMPARE(links.at(1), (QList<QVariant>{QStringLiteral("page 3"), false}));
}

void TestUndoCommands::deadPageMakesEveryCommandInert()
{
    QUndoStack stack;
    auto host = std::make_unique<Host>(true);
    TestItem *a = host->item();
    auto *group = new CustomGroupItem(host->page()->parentItem());
    group->addToGroup(host->item());
    const QList<CustomAbstractItem *> items{a};
    // Held outside the host, so the commands outlive the page and the items they were built for.
    std::vector<std::unique_ptr<AbstractUndoCommand>> commands;
    commands.emplace_back(new RoamUndoCommand(host->page(), QPointF(1, 1)));
    commands.emplace_back(new SetBackgroundUndoCommand(host->page(), Qt::white, Qt::red));
    commands.emplace_back(new AddItemCommand(host->page(), items));
    commands.emplace_back(new MoveItemCommand(items, QPointF(), QPointF(1, 1)));
    commands.emplace_back(new TranformItemCommand(items, {QTransform()}, {QTransform()}));
    commands.emplace_back(new ScaleOrRotationChangedCommand(a, 1, 2, 0, 10));
    commands.emplace_back(new RemoveItemCommand(host->page(), items));
    commands.emplace_back(new AddToGroupCommand(host->page(), items, group));
    commands.emplace_back(new RemoveFromGroupCommand(host->page(), items, group));
    commands.emplace_back(new LockItemCommand(items, true));
    commands.emplace_back(new ShapeChangedCommand(host->page(), a, Variant(0, 1.0), Variant(0, 2.0)));
    commands.emplace_back(new ErasePixelCommand(host->page(), items, {QPointF()}, 5));
    commands.emplace_back(new ChangeTableShapeCommand(host->page(), a, ChangeTableShapeTypeSpan));
    commands.emplace_back(new FillColorCommand(QBrush(Qt::red), host->page(), a));
    commands.emplace_back(new ChangeItemTransparencyCommand(items, 50, {1.0}));
    commands.emplace_back(new ScaleCommand(host->page(), QPointF(), 0.8, ScaleTypeZoomOut));
    commands.emplace_back(new LinkToPage(host->page(), QString(), QStringLiteral("p")));
    QCOMPARE(int(commands.size()), 17);

    host.reset(); // the page goes, and its items with it
    // Sets up exactly the state in which undoing an add on a live page would leave the polygon
    // tool. It is done after the page is gone, so a changed tool could only come from the dead
    // command.
    UserAction::setAction(ActionPolygon);
    WorkSpace::setPolygonType(0);
    const Action before = UserAction::currentAction();
    for (const auto &c : commands) {
        // A command may skip its first redo, so the second is there to reach the code that acts.
        // The last undo then follows a redo that was not skipped.
        c->undo();
        c->redo();
        c->redo();
        c->undo();
    }
    // The polygon rule of a dead add command did not run either.
    QCOMPARE(UserAction::currentAction(), before);
}

QTEST_MAIN(TestUndoCommands)
#include "tst_undocommands.moc"
