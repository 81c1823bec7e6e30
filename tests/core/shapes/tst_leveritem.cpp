/*
 * Checks a bar with two end points that turns about a fulcrum at the item's own origin. The
 * dragging tests put a lever under a page's parent item, send it presses and moves, and then
 * compare the two ends, the bounds and the item position. The dragged end follows the pointer,
 * while the other end swings to the opposite side and keeps the length of its own arm. Other tests
 * set both ends through a VariantKindRect shape change, or pass the item through painting, copying
 * and byte records. The current user action is shared state, so it is set again before each test.
 */
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "records/itemrecord.h"
#include "shapes/customleveritem.h"
#include "state/useraction.h"

#include "pagefixture.h"
#include "recordbytes.h"
#include "shapechecks.h"
#include "shapepainting.h"
#include "testfixtures.h"

#include <QUndoStack>
#include <QtTest>
#include <memory>

using Op = RecordingPaintEngine::Op;

namespace {

using Lever = ShapeChecks::Driven<CustomLeverItem>;

// Compares by distance because the table values are rounded to three decimals: 42.426 stands for
// 42.42640..., which an ordinary QPointF comparison would reject.
bool near(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length() < 1e-3;
}

} // namespace

class TestLeverItem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void construction();
    void mirroredEnds_data();
    void mirroredEnds();
    void grabDistance_data();
    void grabDistance();
    void limits_data();
    void limits();
    void refusedStepKeepsTheBarStraight();
    void rectWhenTheRightEndIsHigher();
    void undoRestoresBothEnds();
    void lockedLeverAndOneFinger();
    void drawing();
    void goldenRecord_data();
    void goldenRecord();
    void corruptRecords();
    void copy();
    void creationRecordAndReplay();
};

void TestLeverItem::init()
{
    // QtTest calls init before each test function and each data row. The action is set through a
    // static call and outlasts a single test, so this fixed start keeps the results independent of
    // the order in which tests run.
    UserAction::setAction(ActionSelect);
}

void TestLeverItem::construction()
{
    CustomLeverItem lever;
    QCOMPARE(lever.type(), int(CustomItemTypeLever));
    QCOMPARE(int(lever.flags()), 0x10803);
    QCOMPARE(lever.leftEndPos(), QPointF(-45, -15));
    QCOMPARE(lever.rightEndPos(), QPointF(45, 15));
    // The bounds are the box around both ends grown by 20 on each side: -45 - 20 = -65 and -15 -
    // 20 = -35, with a size of 90 + 40 by 30 + 40.
    QCOMPARE(lever.boundingRect(), QRectF(-65, -35, 130, 70));
    // The arm length is the square root of 45 * 45 + 15 * 15 = 2250, about 47.434. The expected
    // mirrored ends in mirroredEnds_data are built from this length.
    QVERIFY(qAbs(QLineF(QPointF(), lever.leftEndPos()).length() - 47.434) < 1e-3);
    QCOMPARE(QString::fromLatin1(lever.metaObject()->className()), QStringLiteral("CustomLeverItem"));
}

void TestLeverItem::mirroredEnds_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPointF>("other");
    // The dragged end points along (-2, -1), so the other end must point along (2, 1) at its old
    // length: 47.434 / sqrt(5) = 21.213, which gives (42.426, 21.213). The dragged arm itself
    // grows to about 67.08, so the two arms may differ in length.
    QTest::newRow("left up") << true << QPointF(-60, -30) << QPointF(42.426, 21.213);
    QTest::newRow("left level") << true << QPointF(-60, 0) << QPointF(47.434, 0);
    QTest::newRow("right down") << false << QPointF(60, 30) << QPointF(-42.426, -21.213);
}

void TestLeverItem::mirroredEnds()
{
    QFETCH(bool, left);
    QFETCH(QPointF, to);
    QFETCH(QPointF, other);
    WorkSpace page;
    auto *lever = new Lever(page.parentItem());
    lever->drag(left ? QPointF(-45, -15) : QPointF(45, 15), to);
    // The dragged end must land on the pointer position itself, so it gets the stricter
    // comparison. The other end is computed and is compared with a tolerance.
    QCOMPARE(left ? lever->leftEndPos() : lever->rightEndPos(), to);
    QVERIFY(near(left ? lever->rightEndPos() : lever->leftEndPos(), other));
    // Turning the bar changes the shape in item coordinates. The item's position must stay put, or
    // the fulcrum would wander over the page during a drag.
    QCOMPARE(lever->pos(), QPointF(0, 0));
    QCOMPARE(int(lever->flags()), 0x10803);
}

void TestLeverItem::grabDistance_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<bool>("grabs");
    // The left end is at (-45, -15), so a press at y = 4.9 is 19.9 away and grabs it. The next row
    // is 20 away and does not, which makes the limit exclusive.
    QTest::newRow("19.9 from the left end") << QPointF(-45, 4.9) << true;
    QTest::newRow("20 from the left end") << QPointF(-45, 5) << false;
    QTest::newRow("19.9 from the right end") << QPointF(64.9, 15) << true;
    // The fulcrum is 47.434 from either end, so it lies outside both grab circles.
    QTest::newRow("the fulcrum") << QPointF(0, 0) << false;
}

void TestLeverItem::grabDistance()
{
    QFETCH(QPointF, press);
    QFETCH(bool, grabs);
    WorkSpace page;
    auto *lever = new Lever(page.parentItem());
    lever->press(press);
    QCOMPARE(lever->isDragging(), grabs);
    lever->release();
}

void TestLeverItem::limits_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("accepted");
    // An end may come as close as 30 to the fulcrum horizontally, limit included. This target lies
    // in the same direction as the default left end, so the right end stays at (45, 15).
    QTest::newRow("left at -30") << true << QPointF(-30, -10) << true;
    // The mirrored end would be at x of about 44.98 here, well past 30, so the refusal comes from
    // the dragged end alone.
    QTest::newRow("left at -29.9") << true << QPointF(-29.9, -10) << false;
    QTest::newRow("left at -20") << true << QPointF(-20, 0) << false;
    QTest::newRow("right at 30") << false << QPointF(30, 10) << true;
    QTest::newRow("right at 29.9") << false << QPointF(29.9, 10) << false;
}

void TestLeverItem::limits()
{
    QFETCH(bool, left);
    QFETCH(QPointF, to);
    QFETCH(bool, accepted);
    WorkSpace page;
    auto *lever = new Lever(page.parentItem());
    lever->drag(left ? QPointF(-45, -15) : QPointF(45, 15), to);
    if (accepted) {
        QCOMPARE(left ? lever->leftEndPos() : lever->rightEndPos(), to);
    } else {
        QCOMPARE(lever->leftEndPos(), QPointF(-45, -15));
        QCOMPARE(lever->rightEndPos(), QPointF(45, 15));
    }
    // This holds after accepted and refused drags alike: the left end stays on the left of the
    // fulcrum and the right end on the right, each at least 30 away.
    QVERIFY(lever->leftEndPos().x() <= -30 && lever->rightEndPos().x() >= 30);
    QCOMPARE(lever->pos(), QPointF(0, 0));
}

void TestLeverItem::refusedStepKeepsTheBarStraight()
{
    PageFixture fixture(true);
    auto *lever = new Lever(fixture.page->parentItem());
    lever->press(QPointF(-45, -15));
    lever->moveTo(QPointF(-60, -30));
    const QPointF right = lever->rightEndPos();
    const QRectF bounds = lever->boundingRect();
    // x = -10 breaks the limit of 30, so the step is dropped as a whole. Had one end or the bounds
    // taken it, the bar would bend or its painted area would no longer match.
    lever->moveTo(QPointF(-10, 40));
    QCOMPARE(lever->leftEndPos(), QPointF(-60, -30));
    QCOMPARE(lever->rightEndPos(), right);
    QCOMPARE(lever->boundingRect(), bounds);
    // The base's move did not run for the refused step.
    QCOMPARE(lever->pos(), QPointF(0, 0));
    lever->release();
    // The reported bar passes through the fulcrum.
    const QPointF l = lever->leftEndPos();
    const QPointF r = lever->rightEndPos();
    // The cross product of two points is zero when they lie on one line through the origin. Here
    // -60 * 21.213 and -30 * 42.426 are equal, so the difference vanishes.
    QVERIFY(qAbs(l.x() * r.y() - l.y() * r.x()) < 1e-6);
    // Undo goes back to the ends before the press, and redo returns to the last accepted step, not
    // to the refused one.
    fixture.stack.undo();
    QCOMPARE(lever->leftEndPos(), QPointF(-45, -15));
    fixture.stack.redo();
    QCOMPARE(lever->leftEndPos(), QPointF(-60, -30));
}

void TestLeverItem::rectWhenTheRightEndIsHigher()
{
    CustomLeverItem lever;
    // The rectangle is just a carrier for two points: its top left is the left end and its bottom
    // right is the right end. With the right end higher, its height is negative and must not be
    // normalised, or the ends would swap heights.
    lever.changeShape(Variant(VariantKindRect, QRectF(QPointF(-50, 30), QPointF(50, -30))));
    QCOMPARE(lever.leftEndPos(), QPointF(-50, 30));
    QCOMPARE(lever.rightEndPos(), QPointF(50, -30));
    QCOMPARE(lever.boundingRect(), QRectF(QPointF(-70, -50), QPointF(70, 50)));
    // Ends the wrong way round keep the same edges: a negative width.
    lever.changeShape(Variant(VariantKindRect, QRectF(40, 0, -80, 0)));
    // Vertical edges are sorted but horizontal ones are not. The left edge is 40 - 20 = 20 and the
    // right edge is -40 + 20 = -20, so the width is -40.
    QCOMPARE(lever.boundingRect(), QRectF(QPointF(20, -20), QPointF(-20, 20)));
}

void TestLeverItem::undoRestoresBothEnds()
{
    PageFixture fixture(true);
    auto *lever = new Lever(fixture.page->parentItem());
    lever->drag(QPointF(45, 15), QPointF(60, -40));
    // The whole gesture makes one undo entry. It also has to carry the left end, which swung to
    // about (-39.47, 26.31), since a single undo must restore both ends.
    QCOMPARE(fixture.stack.count(), 1);
    QVERIFY(fixture.recorder->log.contains(QStringLiteral("endChangeShape")));
    fixture.stack.undo();
    QCOMPARE(lever->leftEndPos(), QPointF(-45, -15));
    QCOMPARE(lever->rightEndPos(), QPointF(45, 15));
    QCOMPARE(lever->boundingRect(), QRectF(-65, -35, 130, 70));
}

void TestLeverItem::lockedLeverAndOneFinger()
{
    WorkSpace page;
    auto *lever = new Lever(page.parentItem());
    lever->touchDrag(QPointF(-45, -15), QPointF(-60, 0));
    QCOMPARE(lever->leftEndPos(), QPointF(-60, 0));
    lever->lock(true);
    // Both attempts start exactly on the left end and aim at a position the limits allow, so the
    // lock is the one thing that can stop them.
    lever->touchDrag(QPointF(-60, 0), QPointF(-45, -15));
    lever->drag(QPointF(-60, 0), QPointF(-45, -15));
    QCOMPARE(lever->leftEndPos(), QPointF(-60, 0));
    QCOMPARE(lever->pos(), QPointF(0, 0));
}

void TestLeverItem::drawing()
{
    WorkSpace page;
    auto *lever = new CustomLeverItem(page.parentItem());
    const QList<Op> ops = ShapePainting::record(lever);
    // Seven strokes come first and two small end squares last. The checks go by index, so a change
    // in painting order fails here too.
    QCOMPARE(ops.size(), 9);
    const QList<QLineF> strokes = {QLineF(0, 0, -15, 15),   QLineF(-15, 15, 15, 15), QLineF(15, 15, 0, 0),
                                   QLineF(0, 17, -2, 20),   QLineF(7, 17, 5, 20),    QLineF(-7, 17, -9, 20),
                                   QLineF(45, 15, -45, -15)};
    for (int i = 0; i < strokes.size(); ++i) {
        QCOMPARE(ops.at(i).lines.first(), strokes.at(i));
        QCOMPARE(ops.at(i).pen, QPen(Qt::black, 3));
    }
    // Each square is 4 by 4 and centred on its end, the right one first: 45 - 2 = 43 and 15 - 2 =
    // 13.
    QCOMPARE(ops.at(7).rects.first(), QRectF(43, 13, 4, 4));
    QCOMPARE(ops.at(8).rects.first(), QRectF(-47, -17, 4, 4));
    QCOMPARE(ops.at(8).pen, QPen(Qt::red, 3));
}

void TestLeverItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/lever.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/lever_effect.hex");
}

void TestLeverItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    CustomLeverItem item;
    ShapeChecks::giveCanonicalLook(&item, effect);
    // Both ends lie on one line through the origin, but the arms differ in length (about 67.08 and
    // 55.90). The record must therefore keep both points; one could not be worked out from the
    // other.
    item.changeShape(Variant(VariantKindRect, QRectF(QPointF(-60, -30), QPointF(50, 25))));
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    // A fixture that yields no bytes is reported here rather than as a confusing mismatch below.
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());
    if (!effect)
        QCOMPARE(bytes.size(), 4 + 145);
    QDataStream::Status status = QDataStream::Ok;
    // Declared after the page, so the item is destroyed before it. In the other order the page's
    // parent item would delete its children first and the pointer would delete again.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(read);
    auto *lever = static_cast<CustomLeverItem *>(read.get());
    QCOMPARE(lever->id(), ShapeChecks::fixedId());
    QCOMPARE(lever->leftEndPos(), QPointF(-60, -30));
    QCOMPARE(lever->rightEndPos(), QPointF(50, 25));
    QCOMPARE(lever->boundingRect(), QRectF(QPointF(-80, -50), QPointF(70, 45)));
    QCOMPARE(lever->zValue(), 1.5);
    QCOMPARE(lever->pos(), QPointF(10, 20));
    QCOMPARE(lever->transform(), QTransform().rotate(30));
    QCOMPARE(lever->graphicsEffect() != nullptr, effect);
    // Writing the item that was read must give the same bytes, which also covers fields with no
    // check of their own above.
    QCOMPARE(RecordBytes::write(lever).toHex(), expected.toHex());
}

void TestLeverItem::corruptRecords()
{
    CustomLeverItem item;
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Cuts the record at each length from 4 bytes up to one short of complete. Each cut must give
    // a null item.
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
    }
    // A failed read must not leave a half-built item behind under the parent it was given.
    QVERIFY(page.parentItem()->childItems().isEmpty());
}

void TestLeverItem::copy()
{
    WorkSpace page;
    // A stack item with a parent has to be declared after the page. It then leaves its parent on
    // destruction, before the parent deletes its remaining children.
    CustomLeverItem lever(page.parentItem());
    lever.changeShape(Variant(VariantKindRect, QRectF(QPointF(-60, 0), QPointF(47, 0))));
    lever.setLink(QStringLiteral("https://example.org"));
    lever.lock(true);
    lever.setPos(7, 8);
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&lever));
    auto *copy = static_cast<CustomLeverItem *>(made.get());
    QCOMPARE(copy->leftEndPos(), QPointF(-60, 0));
    QCOMPARE(copy->rightEndPos(), QPointF(47, 0));
    QCOMPARE(copy->boundingRect(), lever.boundingRect());
    const QString missing = ShapeChecks::copiedLookDifferences(*copy, lever);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestLeverItem::creationRecordAndReplay()
{
    CustomLeverItem item;
    item.setId(ShapeChecks::fixedId());
    item.setZValue(1.5);
    item.setPos(10, 20);
    const QByteArray record = RecordBytes::creation(&item);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("shapes/lever_creation.hex")).constData());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(record.toHex(), expected.toHex());
    WorkSpace player;
    // Replays the record on a second page, as a receiver would, so nothing can come from the item
    // that wrote it.
    std::unique_ptr<CustomAbstractItem> built(RecordBytes::build(record, player.parentItem()));
    QVERIFY(built);
    QCOMPARE(built->type(), int(CustomItemTypeLever));
    QCOMPARE(built->id(), ShapeChecks::fixedId());
    QCOMPARE(built->pos(), QPointF(10, 20));
    QCOMPARE(built->zValue(), 1.5);
}

QTEST_MAIN(TestLeverItem)
#include "tst_leveritem.moc"
