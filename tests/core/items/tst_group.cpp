/*
 * Checks how a CustomGroupItem takes in, holds and releases members, and how it passes changes on
 * to them. The placement tests record an item's corners on the scene, put the item through
 * grouping, ungrouping, copying or a write and read, and then compare the corners with
 * samePlacement. Other tests nest groups to see that pens, brushes and transform signals reach
 * inner levels. Each test builds its own items, and what the tests share is the set-up in
 * initTestCase, which runs first. Ownership follows the parent chain: a scene, a parent item or a
 * group on the stack frees its children, and an item that has left all of these is deleted by
 * hand.
 */
#include "items/customgroupitem.h"
#include "records/itemrecord.h"
#include "platform/coreplatform.h"
#include "recordtestkind.h"
#include "testitem.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
// Counts setPen calls, which setPenVariant makes for every member.
class PenItem : public TestItem
{
public:
    using TestItem::TestItem;
    void setPen(const QPen &pen) override
    {
        // Counted before forwarding, so a call that sets an equal pen counts as well.
        ++setPenCalls;
        TestItem::setPen(pen);
    }
    int setPenCalls = 0;
};

// Where an item's corners land on the scene.
QPolygonF placement(const QGraphicsItem *item)
{
    // A polygon instead of a rectangle keeps rotation and shear visible: a turned item may have
    // the same bounding rectangle as another one but not the same corners.
    return item->mapToScene(item->boundingRect());
}

// Compares corner by corner in order, so an item turned by half a turn onto its own outline counts
// as moved. The tolerance of 1e-9 scene units absorbs the rounding of chained transforms.
bool samePlacement(const QPolygonF &a, const QPolygonF &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (QLineF(a.at(i), b.at(i)).length() > 1e-9)
            return false;
    }
    return true;
}

QList<QGraphicsItem *> stacking(CustomGroupItem *group)
{
    // The cast picks QGraphicsItem's own childItems, which returns the children in stacking order,
    // lowest first. The group's function of the same name returns CustomAbstractItem pointers.
    return static_cast<QGraphicsItem *>(group)->childItems();
}
} // namespace

class TestGroup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void placementSurvivesGroupAndUngroup_data();
    void placementSurvivesGroupAndUngroup();
    void equalZStacksInOrderOfAddition();
    void lastRemovalHidesAndAddingShows();
    void addingAMemberTwiceChangesNothing();
    void positionListKeepsRemovedEntries();
    void penAndBrushGoToMembers();
    void penVariant_data();
    void penVariant();
    void nestedGroupsHearTransformChanges();
    void copyIsDeep();
    void recordKeepsTreeAndPlacement();
};

void TestGroup::initTestCase()
{
    // Silences debug output of the default category; warnings still come through, which refusals
    // depends on.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    registerRecordTestKind();
}

// The first column selects the set-up branch in refusals, the second is the exact warning text
// that must appear.
void TestGroup::refusals_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("warning");
    // clang-format off
    QTest::newRow("null") << "null" << "CustomGroupItem::addToGroup: cannot add null item";
    QTest::newRow("self") << "self" << "CustomGroupItem::addToGroup: cannot add a group to itself";
    QTest::newRow("locked") << "locked" << "CustomGroupItem::addToGroup: cannot add a locked item";
    // clang-format on
    QTest::newRow("singular")
        << "singular"
        << "CustomGroupItem::addToGroup: could not find a valid transformation from item to group "
           "coordinates";
    // Expects the same text as the row above, but here the item is flattened and not the group.
    QTest::newRow("zero scale property")
        << "zero scale"
        << "CustomGroupItem::addToGroup: could not find a valid transformation from item to group "
           "coordinates";
}

void TestGroup::refusals()
{
    QFETCH(QString, what);
    QFETCH(QString, warning);
    QGraphicsScene scene;
    auto *group = new CustomGroupItem;
    scene.addItem(group);
    // Adding and then removing a member leaves the group empty and hidden with one stored
    // position. From this state a refused call can be seen to show the group again and to store
    // nothing more.
    group->addToGroup(new TestItem(QRectF(0, 0, 10, 10), group));
    group->removeAllFromGroup();
    QVERIFY(!group->isVisible());

    auto *item = new TestItem;
    scene.addItem(item);
    CustomAbstractItem *candidate = item;
    if (what == "null")
        candidate = nullptr;
    else if (what == "self")
        candidate = group;
    else if (what == "locked")
        item->lock(true);
    else if (what == "zero scale")
        item->setScale(0);
    else
        group->setTransform(QTransform::fromScale(0, 1));
    // Taken after the branch above, so it already reflects the state right before the refused
    // call.
    const QRectF bounds = group->boundingRect();
    // Also an expectation: Qt Test fails the row if this warning does not arrive.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    group->addToGroup(candidate);
    // Shown again, otherwise unchanged.
    QVERIFY(group->isVisible());
    QVERIFY(group->childItems().isEmpty());
    // The single entry is that of the member removed above; the refused candidate adds none.
    QCOMPARE(group->posList().size(), 1);
    QCOMPARE(group->boundingRect(), bounds);
    QCOMPARE(item->parentItem(), nullptr);
}

void TestGroup::placementSurvivesGroupAndUngroup_data()
{
    QTest::addColumn<QTransform>("groupTransform");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QTransform>("itemTransform");
    QTest::newRow("plain") << QTransform() << 0.0 << 1.0 << QTransform();
    QTest::newRow("rotated property") << QTransform() << 30.0 << 1.0 << QTransform();
    QTest::newRow("rotated and scaled") << QTransform() << 45.0 << 2.0 << QTransform();
    // The later call acts first on the points: the 40 by 20 item becomes 60 by 10 and is then
    // turned by 20 degrees.
    QTest::newRow("transform") << QTransform() << 0.0 << 1.0 << QTransform().rotate(20).scale(1.5, 0.5);
    QTest::newRow("everything, group turned")
        << QTransform().rotate(-15).scale(1.2, 1.2) << 60.0 << 0.5 << QTransform().shear(0.2, 0).translate(3, 4);
}

// For each row, groups two items and ungroups them again, comparing scene corners after both
// steps. The item under test mixes position, origin point, rotation, scale and transform, since
// all of them contribute to where it lands.
void TestGroup::placementSurvivesGroupAndUngroup()
{
    QFETCH(QTransform, groupTransform);
    QFETCH(double, rotation);
    QFETCH(double, scale);
    QFETCH(QTransform, itemTransform);

    QGraphicsScene scene;
    auto *root = new QGraphicsRectItem;
    scene.addItem(root);
    // An offset root makes root and scene coordinates differ, so mixing them up would show. Item
    // b, for example, covers (-38, 2) to (-28, 12) on the scene.
    root->setPos(7, -3);
    auto *group = new CustomGroupItem(root);
    group->setPos(100, 50);
    group->setTransform(groupTransform);
    auto *a = new TestItem(QRectF(0, 0, 40, 20), root);
    a->setPos(20, 30);
    a->setTransformOriginPoint(20, 10);
    a->setRotation(rotation);
    a->setScale(scale);
    a->setTransform(itemTransform);
    auto *b = new TestItem(QRectF(-5, -5, 10, 10), root);
    b->setPos(-40, 10);
    const QPolygonF before = placement(a);
    const QPolygonF beforeB = placement(b);

    group->addToGroup(a);
    group->addToGroup(b);
    QCOMPARE(a->parentItem(), group);
    QVERIFY(!(a->flags() & QGraphicsItem::ItemIsSelectable));
    // Members lie beneath the group itself, which therefore comes first in stacking order.
    QVERIFY(a->flags() & QGraphicsItem::ItemStacksBehindParent);
    QVERIFY(samePlacement(placement(a), before));
    QVERIFY(samePlacement(placement(b), beforeB));
    // Taken while a is a member; it is compared with the stored list now and with the position
    // after ungrouping.
    const QPointF local = a->pos();
    QCOMPARE(group->posList(), (QList<QPointF>{local, b->pos()}));
    // The bounds hold both members.
    const QRectF bounds = group->mapToScene(group->boundingRect()).boundingRect();
    // The margin of 1e-6 is needed because member corners lie on the edge of the bounds, where
    // rounding could put them just outside.
    for (const QPointF &p : before + beforeB)
        QVERIFY(bounds.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(p));

    // Moving and turning the group moves the members with it.
    group->setPos(group->pos() + QPointF(5, 5));
    // Undoes the move by (5, 5), so the corners recorded before grouping still apply after
    // ungrouping.
    group->setPos(group->pos() - QPointF(5, 5));

    group->removeAllFromGroup();
    QCOMPARE(a->parentItem(), root);
    QVERIFY(a->flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(!(a->flags() & QGraphicsItem::ItemStacksBehindParent));
    QVERIFY(samePlacement(placement(a), before));
    QVERIFY(samePlacement(placement(b), beforeB));
    // The position value stays the group-local one; the transform absorbs
    // the difference.
    QCOMPARE(a->pos(), local);
}

void TestGroup::equalZStacksInOrderOfAddition()
{
    auto group = std::make_unique<CustomGroupItem>();
    // Children before they are members: c below b below a.
    auto *c = new TestItem(QRectF(0, 0, 10, 10), group.get());
    auto *b = new TestItem(QRectF(0, 0, 10, 10), group.get());
    auto *a = new TestItem(QRectF(0, 0, 10, 10), group.get());
    auto *top = new TestItem(QRectF(0, 0, 10, 10), group.get());
    top->setZValue(1);
    // The item with Z value 1 joins first and must still end up last in the list: Z decides before
    // the order of addition does.
    group->addToGroup(top);
    group->addToGroup(a);
    group->addToGroup(b);
    group->addToGroup(c);
    QCOMPARE(stacking(group.get()), (QList<QGraphicsItem *>{a, b, c, top}));
}

void TestGroup::lastRemovalHidesAndAddingShows()
{
    QGraphicsScene scene;
    auto *group = new CustomGroupItem;
    scene.addItem(group);
    auto *a = new TestItem;
    auto *b = new TestItem;
    scene.addItem(a);
    scene.addItem(b);
    group->addToGroup(a);
    group->addToGroup(b);
    group->setSelected(true);
    group->removeFromGroup(a);
    QVERIFY(group->isVisible() && group->isSelected());
    // With a gone the bounds must shrink to b alone; the qualified call gets Qt's own calculation
    // as the reference.
    QCOMPARE(group->boundingRect(), group->QGraphicsItem::childrenBoundingRect());
    group->removeFromGroup(b);
    QVERIFY(!group->isVisible());
    // Qt deselects an item when it is hidden, so an emptied group also drops out of the selection.
    QVERIFY(!group->isSelected());
    // The empty group is hidden, not taken off the scene, which is why it can be filled again
    // below.
    QCOMPARE(group->scene(), &scene);
    group->addToGroup(a);
    QVERIFY(group->isVisible());

    // The warning carries the name of Qt's group class, and the membership must stay as it was.
    QTest::ignoreMessage(QtWarningMsg, "QGraphicsItemGroup::removeFromGroup: cannot remove null item");
    group->removeFromGroup(nullptr);
    QCOMPARE(group->childItems(), QList<CustomAbstractItem *>{a});
}

void TestGroup::addingAMemberTwiceChangesNothing()
{
    CustomGroupItem group;
    auto *a = new TestItem;
    a->setPos(4, 5);
    group.addToGroup(a);
    const QTransform t = a->transform();
    group.addToGroup(a);
    QCOMPARE(group.childItems(), QList<CustomAbstractItem *>{a});
    QCOMPARE(group.posList().size(), 1);
    QCOMPARE(a->pos(), QPointF(4, 5));
    QCOMPARE(a->transform(), t);

    // Writing keeps one record per member.
    QByteArray bytes;
    // A member entered twice would be written twice, so the round trip counts the members once
    // more from the data.
    writeCustomItem(*makeCoreStream(&bytes, QIODevice::WriteOnly), &group);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    // Read without a parent, so the smart pointer is the sole owner of the group and, through it,
    // of the member.
    std::unique_ptr<CustomAbstractItem> read(readCustomItem(*in, nullptr));
    QVERIFY(read);
    QCOMPARE(static_cast<CustomGroupItem *>(read.get())->childItems().size(), 1);
}

// The position list is not parallel to childItems after a removal: index 0 holds (1, 2) from a,
// while the first child is b.
void TestGroup::positionListKeepsRemovedEntries()
{
    CustomGroupItem group;
    auto *a = new TestItem;
    auto *b = new TestItem;
    a->setPos(1, 2);
    b->setPos(3, 4);
    group.addToGroup(a);
    group.addToGroup(b);
    group.removeFromGroup(a);
    QCOMPARE(group.childItems(), QList<CustomAbstractItem *>{b});
    QCOMPARE(group.posList(), (QList<QPointF>{QPointF(1, 2), QPointF(3, 4)}));
    // Having left a group without a parent, a has no owner; b is freed with the group.
    delete a;
}

void TestGroup::penAndBrushGoToMembers()
{
    CustomGroupItem outer;
    auto *inner = new CustomGroupItem;
    auto *a = new TestItem;
    auto *b = new TestItem;
    // b sits two levels below outer, so it gets the pen and brush only if the inner group passes
    // them on.
    inner->addToGroup(b);
    outer.addToGroup(a);
    outer.addToGroup(inner);
    const QPen pen(Qt::blue, 4);
    outer.setPen(pen);
    outer.setBrush(QBrush(Qt::green));
    QCOMPARE(a->pen(), pen);
    QCOMPARE(b->pen(), pen);
    QCOMPARE(b->brush(), QBrush(Qt::green));
    // The group keeps none of its own.
    QCOMPARE(outer.pen(), QPen(Qt::black, 0));
    QCOMPARE(outer.brush(), QBrush());
}

// The type of the variant, not its value, selects what changes: floating point sets the width, a
// colour the colour, an int the line style. Qt::DashLine has the value 2, so an int of 2 gives
// dashes and not a width of 2. A string changes nothing, even if it reads as a number.
void TestGroup::penVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QPen>("expected");
    // Round cap and join are not QPen's defaults, so a pen built anew instead of adapted would
    // fail the comparison.
    const QPen start(Qt::red, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen wide = start;
    wide.setWidthF(3);
    QPen blue = start;
    blue.setColor(Qt::blue);
    QPen dashed = start;
    dashed.setStyle(Qt::DashLine);
    QTest::newRow("double") << QVariant(3.0) << wide;
    QTest::newRow("float") << QVariant(3.0f) << wide;
    QTest::newRow("colour") << QVariant(QColor(Qt::blue)) << blue;
    QTest::newRow("int") << QVariant(int(Qt::DashLine)) << dashed;
    QTest::newRow("string") << QVariant(QStringLiteral("3")) << start;
}

void TestGroup::penVariant()
{
    QFETCH(QVariant, value);
    QFETCH(QPen, expected);
    // Must equal the start pen in penVariant_data, from which the expected pens are derived.
    const QPen start(Qt::red, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    CustomGroupItem outer;
    auto *inner = new CustomGroupItem;
    auto *a = new PenItem;
    auto *b = new PenItem;
    a->setPen(start);
    b->setPen(start);
    // Setting the start pens has already counted one call each.
    a->setPenCalls = b->setPenCalls = 0;
    inner->addToGroup(b);
    outer.addToGroup(a);
    outer.addToGroup(inner);
    outer.setPenVariant(value);
    QCOMPARE(a->pen(), expected);
    QCOMPARE(b->pen(), expected);
    // Holds for the string row too: each member gets one setPen call even when its pen stays the
    // same.
    QCOMPARE(a->setPenCalls, 1);
    QCOMPARE(b->setPenCalls, 1);
}

void TestGroup::nestedGroupsHearTransformChanges()
{
    CustomGroupItem outer;
    auto *middle = new CustomGroupItem;
    auto *inner = new CustomGroupItem;
    inner->addToGroup(new TestItem);
    middle->addToGroup(inner);
    outer.addToGroup(middle);
    // Attached once the groups are nested, so changes caused by joining are not counted.
    QSignalSpy heard(inner, &CustomGroupItem::transformHasChanged);

    // A move alone is not reported; a new transform and a new rotation are, through two levels.
    outer.setPos(30, 40);
    QCOMPARE(heard.count(), 0);
    outer.setTransform(QTransform::fromScale(2, 2));
    QCOMPARE(heard.count(), 1);
    outer.setRotation(15);
    QCOMPARE(heard.count(), 2);

    // Out of the group the chain no longer hears the outer one (leaving
    // changes the middle group's own transform, which it does hear).
    outer.removeFromGroup(middle);
    // Leaving may itself send signals, so the count starts from here instead of from a fixed
    // number.
    const int afterLeaving = heard.count();
    outer.setTransform(QTransform());
    QCOMPARE(heard.count(), afterLeaving);
    // Nothing owns middle once it is out of outer; deleting it frees inner and its member too.
    delete middle;
}

void TestGroup::copyIsDeep()
{
    QGraphicsScene scene;
    auto *root = new QGraphicsRectItem;
    scene.addItem(root);
    auto *group = new CustomGroupItem(root);
    auto *inner = new CustomGroupItem;
    auto *a = new TestItem;
    auto *b = new TestItem;
    a->setPos(10, 0);
    b->setTransform(QTransform().rotate(30));
    inner->addToGroup(b);
    group->addToGroup(a);
    group->addToGroup(inner);
    group->setPos(50, 60);
    group->setTransform(QTransform().rotate(10));
    group->setOpacity(0.4);
    group->setZValue(3);
    group->setLink(QStringLiteral("next"), LinkTypePage);
    group->lock(true);
    // An effect belongs to a single item, so the copy needs a new one of the same type, not the
    // same pointer.
    group->setGraphicsEffect(new QGraphicsBlurEffect);

    // The copy gets no parent and no scene, so the smart pointer owns it, while the scene owns the
    // source.
    std::unique_ptr<CustomAbstractItem> copy(copyCustomItem(group));
    QVERIFY(copy);
    auto *c = static_cast<CustomGroupItem *>(copy.get());
    QVERIFY(!c->parentItem());
    QVERIFY(c->id() != group->id());
    QCOMPARE(c->opacity(), 0.4);
    QCOMPARE(c->zValue(), 3.0);
    QCOMPARE(c->flags(), group->flags());
    QCOMPARE(c->transform(), group->transform());
    QCOMPARE(c->pos(), group->pos());
    QVERIFY(c->locked());
    QCOMPARE(c->link(), QStringLiteral("next"));
    QCOMPARE(c->linkType(), LinkTypePage);
    QVERIFY(qobject_cast<QGraphicsBlurEffect *>(c->graphicsEffect()));
    QVERIFY(c->graphicsEffect() != group->graphicsEffect());

    QCOMPARE(c->childItems().size(), 2);
    // Copied members keep the order of the source: a first, then the inner group.
    CustomAbstractItem *ca = c->childItems().at(0);
    auto *cInner = qobject_cast<CustomGroupItem *>(c->childItems().at(1));
    QVERIFY(cInner);
    QVERIFY(ca != a && ca->id() != a->id());
    QVERIFY(cInner->id() != inner->id());
    QCOMPARE(cInner->childItems().size(), 1);
    QVERIFY(cInner->childItems().first()->id() != b->id());
    // The members sit in the copy as they sit in the source.
    QCOMPARE(ca->pos(), a->pos());
    // Comparable although the copy has no parent: the source's root stands at the origin, and both
    // groups have the same position and transform.
    QVERIFY(samePlacement(placement(cInner->childItems().first()), placement(b)));
}

void TestGroup::recordKeepsTreeAndPlacement()
{
    QGraphicsScene scene;
    auto *root = new QGraphicsRectItem;
    scene.addItem(root);
    auto *group = new CustomGroupItem(root);
    auto *inner = new CustomGroupItem(root);
    auto *a = new TestItem(QRectF(0, 0, 100, 50), root);
    auto *b = new TestItem(QRectF(0, 0, 100, 50), root);
    // Records keep transforms, not the rotation and scale properties.
    a->setPos(10, 20);
    a->setTransform(QTransform().rotate(25));
    b->setPos(-30, 5);
    b->setTransform(QTransform::fromScale(2, 0.5));
    inner->addToGroup(b);
    // Set after b has joined, so it turns b as well; joining group below then has to preserve that
    // turned placement.
    inner->setTransform(QTransform().rotate(-40));
    group->addToGroup(a);
    group->addToGroup(inner);
    group->setPos(200, 100);
    group->setTransform(QTransform().rotate(15).scale(1.5, 1.5));
    group->setOpacity(0.75);
    // Recorded once all transforms are set. Item a then measures 150 by 75 and is turned by 25 +
    // 15 = 40 degrees; b measures 300 by 37.5 and is turned by -40 + 15 = -25 degrees.
    const QPolygonF placedA = placement(a);
    const QPolygonF placedB = placement(b);

    QByteArray bytes;
    writeCustomItem(*makeCoreStream(&bytes, QIODevice::WriteOnly), group);

    // Read under a roamed root of another page.
    QGraphicsScene other;
    auto *otherRoot = new QGraphicsRectItem;
    other.addItem(otherRoot);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    // The new root stands at the origin like the first one, so scene corners can be compared
    // across the two scenes. The parent given here also takes ownership.
    CustomAbstractItem *read = readCustomItem(*in, otherRoot);
    QCOMPARE(in->status(), QDataStream::Ok);
    // Together with the status this shows that the reader takes exactly as much as the writer
    // wrote; leftover bytes would mean the two disagree on the format.
    QVERIFY(in->atEnd());
    auto *g = qobject_cast<CustomGroupItem *>(read);
    QVERIFY(g);
    // A record keeps the ids, unlike a copy, which gets new ones.
    QCOMPARE(g->id(), group->id());
    QCOMPARE(g->opacity(), 0.75);
    QCOMPARE(g->childItems().size(), 2);
    CustomAbstractItem *ra = g->childItems().at(0);
    auto *ri = qobject_cast<CustomGroupItem *>(g->childItems().at(1));
    QVERIFY(ri);
    QCOMPARE(ra->id(), a->id());
    QCOMPARE(ri->childItems().first()->id(), b->id());
    QVERIFY(samePlacement(placement(ra), placedA));
    QVERIFY(samePlacement(placement(ri->childItems().first()), placedB));
    // Shows that the read items are real members and not just children, since joining a group is
    // what clears this flag.
    QVERIFY(!(ra->flags() & QGraphicsItem::ItemIsSelectable));
}

QTEST_MAIN(TestGroup)
#include "tst_group.moc"
