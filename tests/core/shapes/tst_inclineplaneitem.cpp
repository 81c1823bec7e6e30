/*
 * Checks a figure of three points, a begin and an end point that can be moved and a corner that
 * stays at (50, 100). The shape is changed by simulated drags or through changeShape(), which
 * takes the begin and end points as two corners of a rectangle. The tests follow these points
 * through undo, painting, copying and storing, where the bytes are compared with hex fixtures.
 * Expected bounds are the box around all three points plus 15 on each side.
 */
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "records/itemrecord.h"
#include "shapes/custominclineplaneitem.h"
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
using Incline = ShapeChecks::Driven<CustomInclinePlaneItem>;
} // namespace

// The tests that drag use Incline, whose drag() and touchDrag() play a whole gesture; the others
// use the plain item.
class TestInclinePlaneItem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void construction();
    void grabPriority_data();
    void grabPriority();
    void dragsHaveNoLimits();
    void cornerStaysThroughUndoAndRecord();
    void drawing();
    void goldenRecord_data();
    void goldenRecord();
    void corruptRecords();
    void copy();
    void creationRecordAndReplay();
};

// Qt Test calls this before each test function and each data row. The action is set through a
// static call and outlives a single test, so it has to be set anew.
void TestInclinePlaneItem::init()
{
    UserAction::setAction(ActionSelect);
}

void TestInclinePlaneItem::construction()
{
    CustomInclinePlaneItem incline;
    QCOMPARE(incline.type(), int(CustomItemTypeInclinePlane));
    QCOMPARE(int(incline.flags()), 0x10803);
    QCOMPARE(incline.cornerPos(), QPointF(50, 100));
    QCOMPARE(incline.beginPos(), QPointF(0, 0));
    QCOMPARE(incline.endPos(), QPointF(200, 100));
    // The points span (0, 0) to (200, 100); with the margin that makes 200 + 30 by 100 + 30.
    QCOMPARE(incline.boundingRect(), QRectF(-15, -15, 230, 130));
    QCOMPARE(QString::fromLatin1(incline.metaObject()->className()), QStringLiteral("CustomInclinePlaneItem"));
}

// The two points differ in reach: a press 12 away takes beginPos but not endPos, which still
// answers at 9.9. In the last row the press is 5 away from both, and endPos wins.
void TestInclinePlaneItem::grabPriority_data()
{
    QTest::addColumn<QPointF>("begin");
    QTest::addColumn<QPointF>("press");
    // 0 nothing, 1 beginPos, 2 endPos.
    QTest::addColumn<int>("grabbed");
    QTest::newRow("12 from endPos") << QPointF(0, 0) << QPointF(212, 100) << 0;
    QTest::newRow("12 from beginPos") << QPointF(0, 0) << QPointF(12, 0) << 1;
    QTest::newRow("9.9 from endPos") << QPointF(0, 0) << QPointF(200, 109.9) << 2;
    // beginPos moved next to endPos: a press within reach of both.
    QTest::newRow("both in reach") << QPointF(190, 100) << QPointF(195, 100) << 2;
}

void TestInclinePlaneItem::grabPriority()
{
    QFETCH(QPointF, begin);
    QFETCH(QPointF, press);
    QFETCH(int, grabbed);
    WorkSpace page;
    auto *incline = new Incline(page.parentItem());
    // The rectangle only carries two points: its top left becomes beginPos and its bottom right
    // endPos.
    incline->changeShape(Variant(VariantKindRect, QRectF(begin, QPointF(200, 100))));
    // The distance between press and point is not kept. Pressing at (12, 0) and moving to (12,
    // -50) puts beginPos at exactly (12, -50), not at (0, -50).
    incline->drag(press, press + QPointF(0, -50));
    // The grabbed point follows the pointer itself.
    QCOMPARE(incline->beginPos(), grabbed == 1 ? press + QPointF(0, -50) : begin);
    QCOMPARE(incline->endPos(), grabbed == 2 ? press + QPointF(0, -50) : QPointF(200, 100));
}

void TestInclinePlaneItem::dragsHaveNoLimits()
{
    WorkSpace page;
    auto *incline = new Incline(page.parentItem());
    incline->drag(QPointF(200, 100), QPointF(-100, 300));
    QCOMPARE(incline->endPos(), QPointF(-100, 300));
    // The points are now (0, 0), (50, 100) and (-100, 300). They span 150 by 300, so the margin
    // gives 180 by 330 from (-115, -15).
    QCOMPARE(incline->boundingRect(), QRectF(-115, -15, 180, 330));
    // Dragging a point changes the shape in item coordinates and must not move the item.
    QCOMPARE(incline->pos(), QPointF(0, 0));
    // The touch path has to grab and move a point just as the first drag did, also past the
    // corner.
    incline->touchDrag(QPointF(0, 0), QPointF(400, 400));
    QCOMPARE(incline->beginPos(), QPointF(400, 400));
    QCOMPARE(incline->cornerPos(), QPointF(50, 100));
}

void TestInclinePlaneItem::cornerStaysThroughUndoAndRecord()
{
    PageFixture fixture(true);
    auto *incline = new Incline(fixture.page->parentItem());
    incline->drag(QPointF(0, 0), QPointF(30, -20));
    // A whole drag makes a single undo step, however many moves it consists of.
    QCOMPARE(fixture.stack.count(), 1);
    fixture.stack.undo();
    QCOMPARE(incline->beginPos(), QPointF(0, 0));
    QCOMPARE(incline->cornerPos(), QPointF(50, 100));
    fixture.stack.redo();
    QCOMPARE(incline->beginPos(), QPointF(30, -20));
    QDataStream::Status status = QDataStream::Ok;
    // Read without a parent, so the pointer alone owns the result.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(incline), nullptr, &status));
    auto *back = static_cast<CustomInclinePlaneItem *>(read.get());
    // A failed read gives null, and static_cast keeps it null, so checking after the cast is
    // enough.
    QVERIFY(back);
    QCOMPARE(back->cornerPos(), QPointF(50, 100));
    QCOMPARE(back->beginPos(), QPointF(30, -20));
}

void TestInclinePlaneItem::drawing()
{
    WorkSpace page;
    auto *incline = new CustomInclinePlaneItem(page.parentItem());
    const QList<Op> ops = ShapePainting::record(incline);
    // The two legs come first and the two handles after them, on top. The corner gets no handle.
    QCOMPARE(ops.size(), 4);
    QCOMPARE(ops.at(0).lines.first(), QLineF(0, 0, 50, 100));
    QCOMPARE(ops.at(1).lines.first(), QLineF(50, 100, 200, 100));
    QCOMPARE(ops.at(0).pen, QPen(Qt::black, 4));
    QCOMPARE(ops.at(2).rects.first(), QRectF(-3, -3, 6, 6));
    // A handle is a square of 6 centred on its point: 200 - 3 = 197 and 100 - 3 = 97.
    QCOMPARE(ops.at(3).rects.first(), QRectF(197, 97, 6, 6));
    QCOMPARE(ops.at(3).pen, QPen(Qt::red, 0));
}

void TestInclinePlaneItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/inclineplane.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/inclineplane_effect.hex");
}

void TestInclinePlaneItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    CustomInclinePlaneItem item;
    ShapeChecks::giveCanonicalLook(&item, effect);
    // Moves both points away from their defaults, so that a record which ignored them could not
    // match.
    item.changeShape(Variant(VariantKindRect, QRectF(QPointF(10, -20), QPointF(250, 100))));
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());
    // Pins the plain record at 149 bytes; the row with the effect is held to its fixture alone.
    if (!effect)
        QCOMPARE(bytes.size(), 4 + 145);
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(read);
    auto *incline = static_cast<CustomInclinePlaneItem *>(read.get());
    QCOMPARE(incline->beginPos(), QPointF(10, -20));
    QCOMPARE(incline->endPos(), QPointF(250, 100));
    // The corner lies between the other points in x and level with endPos, so (10, -20) and (250,
    // 100) set the box, grown by 15.
    QCOMPARE(incline->boundingRect(), QRectF(QPointF(-5, -35), QPointF(265, 115)));
    QCOMPARE(incline->pos(), QPointF(10, 20));
    QCOMPARE(incline->graphicsEffect() != nullptr, effect);
    QCOMPARE(RecordBytes::write(incline).toHex(), expected.toHex());
}

void TestInclinePlaneItem::corruptRecords()
{
    CustomInclinePlaneItem item;
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Covers each cut from 4 bytes to one byte short of the whole record.
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
    }
    // None of the refused records may have left an item on the page.
    QVERIFY(page.parentItem()->childItems().isEmpty());
}

void TestInclinePlaneItem::copy()
{
    WorkSpace page;
    CustomInclinePlaneItem incline(page.parentItem());
    incline.changeShape(Variant(VariantKindRect, QRectF(QPointF(10, -20), QPointF(250, 100))));
    incline.setOpacity(0.5);
    incline.setZValue(3);
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&incline));
    auto *copy = static_cast<CustomInclinePlaneItem *>(made.get());
    QCOMPARE(copy->beginPos(), QPointF(10, -20));
    QCOMPARE(copy->endPos(), QPointF(250, 100));
    // The shape passed to changeShape() has no corner in it, so the copy must still have the
    // default one.
    QCOMPARE(copy->cornerPos(), QPointF(50, 100));
    // A copy must not start out in the middle of a drag.
    QVERIFY(!copy->isDragging());
    const QString missing = ShapeChecks::copiedLookDifferences(*copy, incline);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestInclinePlaneItem::creationRecordAndReplay()
{
    CustomInclinePlaneItem item;
    item.setId(ShapeChecks::fixedId());
    item.setZValue(1.5);
    item.setPos(10, 20);
    // The points keep their defaults here; only the id, z value and position are set before
    // recording.
    const QByteArray record = RecordBytes::creation(&item);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("shapes/inclineplane_creation.hex")).constData());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(record.toHex(), expected.toHex());
    WorkSpace player;
    // The result is destroyed before the player page, which would otherwise delete it as a child
    // first.
    std::unique_ptr<CustomAbstractItem> built(RecordBytes::build(record, player.parentItem()));
    QVERIFY(built);
    QCOMPARE(built->type(), int(CustomItemTypeInclinePlane));
    QCOMPARE(built->id(), ShapeChecks::fixedId());
    QCOMPARE(built->pos(), QPointF(10, 20));
}

// The class above is defined in a .cpp, so its moc output has to be included here.
QTEST_MAIN(TestInclinePlaneItem)
#include "tst_inclineplaneitem.moc"
