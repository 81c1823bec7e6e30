/*
 * Tests the small car: its grab handle, the reshaping drag, its drawing and its binary records.
 * The car's shape rests on one point, lastPos, which drags and changeShape set and from which the
 * bounds and the drawing are derived. Driven cars take simulated mouse and touch input,
 * PageFixture supplies an undo stack and a recorder log, and RecordBytes turns items into bytes
 * and back. An item read from a record belongs to the test, so it is held in a unique_ptr declared
 * after its page and goes first.
 */
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "records/itemrecord.h"
#include "shapes/customsmallcaritem.h"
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

using Car = ShapeChecks::Driven<CustomSmallCarItem>;

// The handle of a new car: (80, 23.5).
const QPointF Handle(80, 23.5);

// Reduces the recorder's log to the first word of its shape lines, so their order can be compared
// without their arguments. The search is case sensitive: ChangeShape finds the begin and end
// lines, and the plain changeShape line needs the second test.
QStringList shapeRecords(const QStringList &log)
{
    QStringList records;
    for (const QString &line : log) {
        if (line.contains(QLatin1String("ChangeShape")) || line.startsWith(QLatin1String("changeShape")))
            records << line.section(QLatin1Char(' '), 0, 0);
    }
    return records;
}

} // namespace

class TestSmallCarItem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void construction();
    void mouseGrab_data();
    void mouseGrab();
    void touchGrabSkipsButtonAndTool();
    void lockedCar();
    void dragKeepsThePlaceAndReports();
    void grabWithoutMovePushesEqualValues();
    void stepFloors();
    void changeShapeAndUndo();
    void drawing();
    void negativeSizeDrawsNothing();
    void erasersLeaveItAlone();
    void goldenRecord_data();
    void goldenRecord();
    void corruptRecords();
    void copy();
    void creationRecordAndReplay();
};

void TestSmallCarItem::init()
{
    UserAction::setAction(ActionSelect);
}

void TestSmallCarItem::construction()
{
    CustomSmallCarItem car;
    QCOMPARE(car.type(), int(CustomItemTypeSmallCar));
    QCOMPARE(int(car.flags()), 0x10803);
    QCOMPARE(car.lastPos(), QPointF(80, 60));
    QCOMPARE(car.boundingRect(), QRectF(0, 0, 80, 60));
    // The handle sits on the right edge at half the body's height: the wheels take 80 / 6 = 13 of
    // the 60, and (60 - 13) / 2 = 23.5.
    QCOMPARE(car.handlePoint(), Handle);
    QCOMPARE(QString::fromLatin1(car.metaObject()->className()), QStringLiteral("CustomSmallCarItem"));
    // setLastPos alone derives nothing.
    car.setLastPos(QPointF(100, 100));
    QCOMPARE(car.boundingRect(), QRectF(0, 0, 80, 60));
    // The argument is ignored; the call serves to rebuild the bounds from lastPos, here (100,
    // 100).
    car.setRect(QRectF(5, 5, 5, 5));
    QCOMPARE(car.boundingRect(), QRectF(0, 0, 100, 100));
}

void TestSmallCarItem::mouseGrab_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("grabs");
    QTest::newRow("on the handle") << Handle << int(Qt::LeftButton) << int(ActionSelect) << true;
    // The two distances around 10 fix the grab radius as strictly less than 10.
    QTest::newRow("9.99 away") << Handle + QPointF(0, 9.99) << int(Qt::LeftButton) << int(ActionSelect) << true;
    QTest::newRow("10 away") << Handle + QPointF(0, 10) << int(Qt::LeftButton) << int(ActionSelect) << false;
    QTest::newRow("right button") << Handle << int(Qt::RightButton) << int(ActionSelect) << false;
    QTest::newRow("pen tool") << Handle << int(Qt::LeftButton) << int(ActionHardPen) << false;
}

void TestSmallCarItem::mouseGrab()
{
    QFETCH(QPointF, press);
    QFETCH(int, button);
    QFETCH(int, tool);
    QFETCH(bool, grabs);
    WorkSpace page;
    auto *car = new Car(page.parentItem());
    UserAction::setAction(Action(tool));
    car->press(press, Qt::MouseButton(button));
    QCOMPARE(car->isDragging(), grabs);
    // A grab clears ItemIsMovable so that the drag reshapes the car without also moving it;
    // release brings the flag back.
    QCOMPARE(bool(car->flags() & QGraphicsItem::ItemIsMovable), !grabs);
    car->release(Qt::MouseButton(button));
    QVERIFY(!car->isDragging());
    QCOMPARE(int(car->flags()), 0x10803);
}

void TestSmallCarItem::touchGrabSkipsButtonAndTool()
{
    WorkSpace page;
    auto *car = new Car(page.parentItem());
    UserAction::setAction(ActionHardPen);
    // With the pen tool a mouse press would not grab, but a touch does: lastPos goes from (80, 60)
    // to (110, 70).
    car->touchDrag(Handle, Handle + QPointF(30, 10));
    QCOMPARE(car->lastPos(), QPointF(110, 70));
    QCOMPARE(car->pos(), QPointF(0, 0));
    // Off the handle one finger moves the car.
    car->touchDrag(QPointF(10, 10), QPointF(20, 15));
    QCOMPARE(car->pos(), QPointF(10, 5));
    QCOMPARE(car->lastPos(), QPointF(110, 70));
}

void TestSmallCarItem::lockedCar()
{
    PageFixture fixture(true);
    auto *car = new Car(fixture.page->parentItem());
    car->lock(true);
    car->drag(Handle, Handle + QPointF(30, 10));
    car->touchDrag(Handle, Handle + QPointF(30, 10));
    QCOMPARE(car->lastPos(), QPointF(80, 60));
    QCOMPARE(car->pos(), QPointF(0, 0));
    // A refused drag must leave no undo step either.
    QCOMPARE(fixture.stack.count(), 0);
}

void TestSmallCarItem::dragKeepsThePlaceAndReports()
{
    PageFixture fixture(true);
    auto *car = new Car(fixture.page->parentItem());
    car->press(Handle);
    car->moveTo(Handle + QPointF(20, 0));
    // The two moves add up to (40, 30) from the press, which turns (80, 60) into (120, 90).
    car->moveTo(Handle + QPointF(40, 30));
    QCOMPARE(car->pos(), QPointF(0, 0));
    QVERIFY(car->isDragging());
    QCOMPARE(car->lastPos(), QPointF(120, 90));
    QCOMPARE(car->boundingRect(), QRectF(0, 0, 120, 90));
    car->release();
    QCOMPARE(int(car->flags()), 0x10803);
    // One undo step covers the whole drag, both moves included, so undo returns to the shape
    // before the press.
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(shapeRecords(fixture.recorder->log),
             QStringList({QStringLiteral("beginChangeShape"), QStringLiteral("changeShape"),
                          QStringLiteral("endChangeShape")}));
    fixture.stack.undo();
    QCOMPARE(car->lastPos(), QPointF(80, 60));
    QCOMPARE(car->boundingRect(), QRectF(0, 0, 80, 60));
    fixture.stack.redo();
    QCOMPARE(car->lastPos(), QPointF(120, 90));
}

void TestSmallCarItem::grabWithoutMovePushesEqualValues()
{
    PageFixture fixture(true);
    auto *car = new Car(fixture.page->parentItem());
    car->press(Handle);
    car->release();
    // A step is pushed even when nothing moved; its old and new shapes are the same, so undoing it
    // changes nothing.
    QCOMPARE(fixture.stack.count(), 1);
    fixture.stack.undo();
    QCOMPARE(car->lastPos(), QPointF(80, 60));
    // Without a page nothing is pushed or recorded, and nothing breaks.
    QGraphicsScene plain;
    // The scene takes ownership in addItem and deletes the car when it goes.
    auto *loose = new Car;
    plain.addItem(loose);
    loose->drag(Handle, Handle + QPointF(10, 0));
    QCOMPARE(loose->lastPos(), QPointF(90, 60));
}

void TestSmallCarItem::stepFloors()
{
    WorkSpace page;
    auto *car = new Car(page.parentItem());
    // One press holds through both moves, since the height's floor depends on the width left by
    // the move before.
    car->press(Handle);
    // Far up and left: the width stops at 20; the height's floor comes from
    // the width before the step (80 / 6 -> 13, so 26).
    car->moveTo(Handle + QPointF(-200, -200));
    QCOMPARE(car->lastPos(), QPointF(20, 26));
    // Now the width before the step is 20: floor 2 x 3 = 6.
    car->moveTo(Handle + QPointF(-400, -400));
    QCOMPARE(car->lastPos(), QPointF(20, 6));
    car->release();
}

void TestSmallCarItem::changeShapeAndUndo()
{
    WorkSpace page;
    auto *car = new Car(page.parentItem());
    car->installToolItem();
    car->setSelected(true);
    car->changeShape(Variant(VariantKindPoint, QPointF(150, 90)));
    QCOMPARE(car->lastPos(), QPointF(150, 90));
    QCOMPARE(car->boundingRect(), QRectF(0, 0, 150, 90));
    // A value that is no point converts as QVariant does.
    car->changeShape(Variant(VariantKindReal, 3.0));
    // A real has no conversion to QPointF, so a default (0, 0) comes out, and changeShape takes it
    // as it is: the floors of a drag do not apply here.
    QCOMPARE(car->lastPos(), QPointF(0, 0));
}

void TestSmallCarItem::drawing()
{
    WorkSpace page;
    auto *car = new CustomSmallCarItem(page.parentItem());
    // The drawing does not use the item's pen: a wide green one is set, yet the body, wheels and
    // stripes come out with a black pen of width 0.
    car->setPen(QPen(Qt::green, 9));
    const QList<Op> ops = ShapePainting::record(car);
    // The drawing works in whole units of 80 / 6 = 13: the body is 60 - 13 = 47 high, the wheels
    // are 13 wide at x 13 and 80 - 2 x 13 = 54, and the stripes start at 1, 3, 4 and 5 units,
    // ending 7 lower each time on the left edge. Three rectangles, four lines and one ellipse make
    // the 8 ops.
    QCOMPARE(ops.size(), 8);
    QCOMPARE(ops.at(0).kind, Op::Rects);
    QCOMPARE(ops.at(0).rects.first(), QRectF(0, 0, 80, 47));
    QCOMPARE(ops.at(1).rects.first(), QRectF(13, 47, 13, 13));
    QCOMPARE(ops.at(2).rects.first(), QRectF(54, 47, 13, 13));
    const QList<QLineF> stripes = {QLineF(13, 0, 0, 7), QLineF(39, 0, 0, 14), QLineF(52, 0, 0, 21),
                                   QLineF(65, 0, 0, 28)};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ops.at(3 + i).lines.first(), stripes.at(i));
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(ops.at(i).pen, QPen(Qt::black, 0));
        QCOMPARE(ops.at(i).brush.style(), Qt::NoBrush);
    }
    QCOMPARE(ops.at(7).kind, Op::Ellipse);
    QCOMPARE(ops.at(7).rects.first(), QRectF(74, 23, 5, 5));
    QCOMPARE(ops.at(7).pen, QPen(Qt::red, 0));
}

void TestSmallCarItem::negativeSizeDrawsNothing()
{
    WorkSpace page;
    auto *car = new CustomSmallCarItem(page.parentItem());
    car->changeShape(Variant(VariantKindPoint, QPointF(-10, 40)));
    QVERIFY(ShapePainting::record(car).isEmpty());
    // The bounds are still normalised although nothing is painted: x -10 and width 10.
    QCOMPARE(car->boundingRect(), QRectF(-10, 0, 10, 40));
}

void TestSmallCarItem::erasersLeaveItAlone()
{
    CustomSmallCarItem car;
    car.erase(QRegion(0, 0, 50, 50));
    car.erase({QPointF(10, 10), QPointF(40, 40)}, 20);
    car.restorErase({QPointF(10, 10)}, 20);
    QVERIFY(car.eraseRegion().isEmpty());
}

void TestSmallCarItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/smallcar.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/smallcar_effect.hex");
}

void TestSmallCarItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    CustomSmallCarItem item;
    ShapeChecks::giveCanonicalLook(&item, effect);
    item.changeShape(Variant(VariantKindPoint, QPointF(120, 70)));
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());
    // The plain record has a fixed size; the other row is left out because its record also carries
    // the effect.
    if (!effect)
        QCOMPARE(bytes.size(), 4 + 129);
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(read);
    auto *car = static_cast<CustomSmallCarItem *>(read.get());
    QCOMPARE(car->id(), ShapeChecks::fixedId());
    QCOMPARE(car->lastPos(), QPointF(120, 70));
    QCOMPARE(car->boundingRect(), QRectF(0, 0, 120, 70));
    QCOMPARE(car->zValue(), 1.5);
    QCOMPARE(car->pos(), QPointF(10, 20));
    QCOMPARE(car->transform(), QTransform().rotate(30));
    // Not stored: pen and opacity.
    QCOMPARE(car->pen(), QPen(Qt::black, 0));
    QCOMPARE(car->opacity(), 1.0);
    QCOMPARE(car->graphicsEffect() != nullptr, effect);
    QCOMPARE(RecordBytes::write(car).toHex(), expected.toHex());
}

void TestSmallCarItem::corruptRecords()
{
    CustomSmallCarItem item;
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // The cuts start after the first 4 bytes and stop one byte short of the whole record. A
    // refused read must also leave no half-built item on the page.
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
    }
    QVERIFY(page.parentItem()->childItems().isEmpty());
    // A size that would overflow the drawing's integer boxes is refused.
    QByteArray huge = bytes;
    // 4 + 16 + 8 + 16 = 44 is where lastPos starts. The eight bytes of its x are swapped and the
    // length stays the same, so the refusal comes from the value.
    huge.replace(4 + 16 + 8 + 16, 8, QByteArray::fromHex("7fefffffffffffff"));
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(huge, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

void TestSmallCarItem::copy()
{
    WorkSpace page;
    auto *car = new Car(page.parentItem());
    car->changeShape(Variant(VariantKindPoint, QPointF(100, 50)));
    car->setPen(QPen(Qt::blue, 3));
    car->setLink(QStringLiteral("https://example.org"));
    car->setOpacity(0.5);
    car->setPos(7, 8);
    car->setZValue(2);
    car->setTransform(QTransform().rotate(45));
    // The car is moved and rotated by now, so the handle has to be mapped to scene coordinates
    // before the press can hit it.
    car->press(car->mapToScene(car->handlePoint()));
    QVERIFY(car->isDragging());
    // Copied in the middle of a drag: the drag state must not come along.
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(car));
    QVERIFY(made);
    auto *copy = static_cast<CustomSmallCarItem *>(made.get());
    QCOMPARE(copy->lastPos(), QPointF(100, 50));
    QCOMPARE(copy->boundingRect(), QRectF(0, 0, 100, 50));
    QVERIFY(!copy->isDragging());
    // The flags came along before the grab cleared ItemIsMovable.
    car->release();
    const QString missing = ShapeChecks::copiedLookDifferences(*copy, *car);
    QVERIFY2(missing.isEmpty() || missing == QStringLiteral("flags"), qPrintable(missing));
}

void TestSmallCarItem::creationRecordAndReplay()
{
    CustomSmallCarItem item;
    item.setId(ShapeChecks::fixedId());
    item.setZValue(1.5);
    item.setPos(10, 20);
    // The creation record leaves this shape out, which the default size at the end shows.
    item.changeShape(Variant(VariantKindPoint, QPointF(120, 70)));
    const QByteArray record = RecordBytes::creation(&item);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("shapes/smallcar_creation.hex")).constData());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(record.toHex(), expected.toHex());
    WorkSpace player;
    std::unique_ptr<CustomAbstractItem> built(RecordBytes::build(record, player.parentItem()));
    QVERIFY(built);
    QCOMPARE(built->type(), int(CustomItemTypeSmallCar));
    QCOMPARE(built->id(), ShapeChecks::fixedId());
    QCOMPARE(built->pos(), QPointF(10, 20));
    QCOMPARE(built->zValue(), 1.5);
    // The default shape; a later shape record reshapes it.
    QCOMPARE(static_cast<CustomSmallCarItem *>(built.get())->lastPos(), QPointF(80, 60));
}

QTEST_MAIN(TestSmallCarItem)
#include "tst_smallcaritem.moc"
