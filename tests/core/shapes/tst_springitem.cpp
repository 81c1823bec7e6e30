/*
 * Tests a spring shape whose length is dragged by a red handle at its lower end. Each case builds
 * a spring, changes it by simulated pointer input, changeShape or the setters, then checks length,
 * last handle point, bounds, recorded paint operations or serialized bytes. The expected geometry
 * comes mostly from drawnBottomFor, which maps a length to the drawn lower end. Order matters: a
 * new spring holds a placeholder handle point until a paint or a finished drag replaces it, so
 * several cases save or grab a spring before its first paint.
 */
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "records/itemrecord.h"
#include "records/variant.h"
#include "shapes/customspringitem.h"
#include "state/useraction.h"

#include "pagefixture.h"
#include "recordbytes.h"
#include "shapechecks.h"
#include "shapepainting.h"
#include "shownpage.h"
#include "testfixtures.h"

#include <QUndoStack>
#include <QtTest>
#include <cmath>
#include <memory>

using Op = RecordingPaintEngine::Op;

namespace {

using Spring = ShapeChecks::Driven<CustomSpringItem>;

// The drawn bottom of a new spring (lens 100).
constexpr double Bottom = 225.4167;

// Absolute tolerance, strict comparison. A NaN on either side makes the comparison false, so a
// broken calculation fails the check instead of slipping through.
bool near(double a, double b, double tolerance = 1e-4)
{
    return qAbs(a - b) < tolerance;
}

// Relies on the handle being painted last, as a rectangle, so the list must not be empty and its
// last entry must hold a rectangle. toRect rounds to whole units.
QRect handleBox(const QList<Op> &ops)
{
    return ops.last().rects.first().toRect();
}

} // namespace

// Qt Test runs the private slots in declaration order, and a slot ending in _data fills the table
// for the slot of the same name. Because the class is declared in a .cpp file, the .moc include at
// the end is needed for its meta-object.
class TestSpringItem : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. The action is set statically, outside
    // any item, so it is put back here rather than trusted to survive from the previous case.
    void init();
    void construction();
    void coil();
    void drawing();
    void dragLengthens();
    void stepsAbovePointerLimitAreIgnored();
    void boundsFollowEveryStep();
    void grabBeforeTheFirstPaint();
    void coilStopsGrowing();
    void changeShapeHeight_data();
    void changeShapeHeight();
    void lockedSpringAndOneFinger();
    void goldenRecord_data();
    void goldenRecord();
    void corruptRecords();
    void copy();
    void readBackLooksTheSame_data();
    void readBackLooksTheSame();
    void changedUnpaintedSpringReadsBackWhole();
    void creationRecordAndReplay();
};

void TestSpringItem::init()
{
    UserAction::setAction(ActionSelect);
}

void TestSpringItem::construction()
{
    CustomSpringItem spring;
    QCOMPARE(spring.type(), int(CustomItemTypeSpring));
    QCOMPARE(int(spring.flags()), 0x10803);
    QCOMPARE(spring.lens(), 100.0);
    // This starting point has nothing to do with the drawn handle, which sits near y 225; painting
    // or releasing a drag overwrites it.
    QCOMPARE(spring.lastPos(), QPointF(200, 35));
    QCOMPARE(spring.boundingRect(), QRectF(0, 0, 40, 240));
    QCOMPARE(QString::fromLatin1(spring.metaObject()->className()), QStringLiteral("CustomSpringItem"));
    // Only the bottom of the argument counts.
    spring.setRect(QRectF(99, 200, 1, 30));
    // The argument's bottom is 200 + 30 = 230, and 20 more gives the height of 250. Left, top and
    // width stay fixed at 0, 0 and 40.
    QCOMPARE(spring.boundingRect(), QRectF(0, 0, 40, 250));
    spring.setRect(QRectF(0, 0, 0, 210));
    // Bottom 210 + 20 would give 230, which is below the least height, so 240 is kept.
    QCOMPARE(spring.boundingRect(), QRectF(0, 0, 40, 240));
}

void TestSpringItem::coil()
{
    // The coil is computed in its own coordinates and drawn 45 lower. The sum is the same point
    // that drawing() expects as the end of the second line.
    const QPointF q10 = CustomSpringItem::coilPoint(10, 100) + QPointF(0, 45);
    QVERIFY(near(q10.x(), 32.3213) && near(q10.y(), 50.6563));
    const QPointF p262 = CustomSpringItem::coilPoint(262, 100);
    QVERIFY(near(p262.x(), 25.2266) && near(p262.y(), 125.4167));
    // The drawn bottom lies 100 below the coil's last point: 125.4167 + 100 = 225.4167. At length
    // 130 it is only 26.2 lower, so it moves by less than the length does.
    QVERIFY(near(CustomSpringItem::drawnBottomFor(100), Bottom));
    QVERIFY(near(CustomSpringItem::drawnBottomFor(130), 251.6167));
}

void TestSpringItem::drawing()
{
    WorkSpace page;
    auto *spring = new CustomSpringItem(page.parentItem());
    const QList<Op> ops = ShapePainting::record(spring);
    // Hook, two lines, 252 coil lines, two lines, hook, handle.
    QCOMPARE(ops.size(), 1 + 2 + 252 + 2 + 1 + 1);
    QCOMPARE(ops.at(1).lines.first(), QLineF(20, 30, 20, 40));
    QCOMPARE(ops.at(2).lines.first().p1(), QPointF(20, 40));
    QVERIFY(near(ops.at(2).lines.first().x2(), 32.3213) && near(ops.at(2).lines.first().y2(), 50.6563));
    const Op lowerHook = ops.at(ops.size() - 2);
    QCOMPARE(lowerHook.kind, Op::Path);
    const QRectF hook = lowerHook.path.controlPointRect();
    // The lower hook ends 10 above the drawn bottom, at 215.4167. The handle's top is that same
    // value cut to a whole number, hence 215.
    QVERIFY(near(hook.bottom(), 185.4167 + 30, 0.5) && hook.top() > 185);
    QCOMPARE(handleBox(ops), QRect(15, 215, 5, 5));
    QCOMPARE(ops.last().pen, QPen(Qt::red, 0));
    QCOMPARE(ops.at(5).pen, QPen(Qt::black, 0));
    // Painting has a side effect: it stores the drawn bottom in lastPos, replacing the initial y
    // of 35.
    QVERIFY(near(spring->lastPos().y(), Bottom));
}

void TestSpringItem::dragLengthens()
{
    PageFixture fixture(true);
    auto *spring = new Spring(fixture.page->parentItem());
    spring->press(QPointF(20, Bottom));
    QVERIFY(spring->isDragging());
    // Pointer movement is added to the length one to one, so 30 down turns 100 into 130, although
    // the drawn bottom moves only 26.2.
    spring->moveTo(QPointF(20, Bottom + 30));
    QVERIFY(near(spring->lens(), 130));
    spring->release();
    QVERIFY(!spring->isDragging());
    // The release puts the handle's reference where the handle is drawn.
    QVERIFY(near(spring->lastPos().y(), 251.6167));
    QCOMPARE(handleBox(ShapePainting::record(spring)), QRect(15, 241, 5, 5));
    QCOMPARE(spring->pos(), QPointF(0, 0));
    // Press, move and release together must leave a single undo step, so one undo restores the
    // starting length.
    QCOMPARE(fixture.stack.count(), 1);
    fixture.stack.undo();
    QVERIFY(near(spring->lens(), 100));
    QCOMPARE(spring->boundingRect(), QRectF(0, 0, 40, 240));
    fixture.stack.redo();
    QVERIFY(near(spring->lens(), 130));
    // Redo gives 130 + 120 = 250, the same height that changeShape gives for this length, not the
    // 271.6 that the drawn bottom plus 20 would give.
    QVERIFY(near(spring->boundingRect().height(), 250));
}

void TestSpringItem::stepsAbovePointerLimitAreIgnored()
{
    WorkSpace page;
    auto *spring = new Spring(page.parentItem());
    spring->press(QPointF(20, Bottom));
    // This point is about 75 above the grab point. The step must change neither the length nor the
    // reference point; had the reference moved to 150, the next step would add about 85 instead of
    // 10.
    spring->moveTo(QPointF(20, 150));
    QCOMPARE(spring->lens(), 100.0);
    QCOMPARE(spring->pos(), QPointF(0, 0));
    // Resumes from the last accepted grab point.
    spring->moveTo(QPointF(20, Bottom + 10));
    QVERIFY(near(spring->lens(), 110));
    spring->release();
}

void TestSpringItem::boundsFollowEveryStep()
{
    WorkSpace page;
    auto *spring = new Spring(page.parentItem());
    spring->press(QPointF(20, Bottom));
    spring->moveTo(QPointF(20, Bottom + 100));
    // The handle is derived the way painting does it: 10 above the drawn bottom, cut to a whole
    // number. The check comes before release because bounds that lag during a drag would clip the
    // handle.
    const QRect handle(15, int(CustomSpringItem::drawnBottomFor(spring->lens()) - 10), 5, 5);
    QVERIFY(spring->boundingRect().contains(QRectF(handle)));
    QVERIFY(spring->boundingRect().contains(QRectF(handleBox(ShapePainting::record(spring)))));
    spring->moveTo(QPointF(20, Bottom + 400));
    spring->release();
    QVERIFY(spring->boundingRect().contains(QRectF(handleBox(ShapePainting::record(spring)))));
}

void TestSpringItem::grabBeforeTheFirstPaint()
{
    // Never painted: the handle is still grabbed where it will be drawn, and
    // the first step lengthens by the pointer's own movement.
    QGraphicsScene plain;
    auto *spring = new Spring;
    plain.addItem(spring);
    spring->press(QPointF(20, Bottom + 5));
    QVERIFY(spring->isDragging());
    spring->moveTo(QPointF(20, Bottom + 25));
    // The length grows by the distance from the drawn bottom, not from the press point: the
    // pointer ends 25 below Bottom, so the result is 125 even though it was pressed 5 below it.
    QVERIFY(near(spring->lens(), 100 + 25, 0.01));
    spring->release();
    // A press on the coil grabs nothing.
    spring->press(QPointF(20, 100));
    QVERIFY(!spring->isDragging());
    spring->release();
}

void TestSpringItem::coilStopsGrowing()
{
    // Beyond a length of 3000 the coil geometry is capped, while the length itself is not: the
    // drag below still yields 5100, and undo must return from there to 100.
    QCOMPARE(CustomSpringItem::coilPoint(262, 3000), CustomSpringItem::coilPoint(262, 9000));
    QVERIFY(CustomSpringItem::coilPoint(262, 2999).y() < CustomSpringItem::coilPoint(262, 3000).y());
    PageFixture fixture(true);
    auto *spring = new Spring(fixture.page->parentItem());
    spring->press(QPointF(20, Bottom));
    spring->moveTo(QPointF(20, Bottom + 5000));
    spring->release();
    QVERIFY(near(spring->lens(), 5100));
    fixture.stack.undo();
    QVERIFY(near(spring->lens(), 100));
}

void TestSpringItem::changeShapeHeight_data()
{
    QTest::addColumn<double>("lens");
    QTest::addColumn<double>("height");
    // Above the threshold the height is the length plus 120, so 130 gives 250.
    QTest::newRow("130") << 130.0 << 250.0;
    // The threshold itself does not count as above it, so the height of a new spring, 240, stays.
    QTest::newRow("110, at the threshold") << 110.0 << 240.0;
    // 111 + 120 = 231. The least height of 240 that setRect applies does not hold on this path, so
    // the height drops just past the threshold.
    QTest::newRow("111") << 111.0 << 231.0;
}

void TestSpringItem::changeShapeHeight()
{
    QFETCH(double, lens);
    QFETCH(double, height);
    CustomSpringItem spring;
    spring.changeShape(Variant(VariantKindReal, lens));
    QCOMPARE(spring.lens(), lens);
    QCOMPARE(spring.boundingRect(), QRectF(0, 0, 40, height));
}

void TestSpringItem::lockedSpringAndOneFinger()
{
    WorkSpace page;
    auto *spring = new Spring(page.parentItem());
    spring->touchDrag(QPointF(20, Bottom), QPointF(20, Bottom + 20));
    QVERIFY(near(spring->lens(), 120));
    spring->lock(true);
    // Taken after the touch drag has moved the handle, so both attempts below hit the handle's
    // present place and fail only because of the lock.
    const double bottom = spring->lastPos().y();
    spring->touchDrag(QPointF(20, bottom), QPointF(20, bottom + 20));
    spring->drag(QPointF(20, bottom), QPointF(20, bottom + 20));
    QVERIFY(near(spring->lens(), 120));
    QCOMPARE(spring->pos(), QPointF(0, 0));
}

void TestSpringItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/spring.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/spring_effect.hex");
}

void TestSpringItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    // Declared without a parent, as it lives on the stack. The item read back below does get the
    // page as parent, but its unique_ptr is declared after the page and so deletes it first.
    CustomSpringItem item;
    ShapeChecks::giveCanonicalLook(&item, effect);
    item.setLens(160);
    // Set by hand instead of painted. It must come back unchanged from the record, while the
    // height checked below is worked out from the length.
    item.setLastPos(QPointF(200, 260));
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());
    if (!effect)
        QCOMPARE(bytes.size(), 4 + 137);
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(read);
    auto *spring = static_cast<CustomSpringItem *>(read.get());
    QCOMPARE(spring->lens(), 160.0);
    QCOMPARE(spring->lastPos(), QPointF(200, 260));
    // The rectangle follows the length, as at the end of a drag.
    QVERIFY(near(spring->boundingRect().height(), CustomSpringItem::drawnBottomFor(160) + 20));
    QCOMPARE(spring->boundingRect().topLeft(), QPointF(0, 0));
    QCOMPARE(spring->pos(), QPointF(10, 20));
    QCOMPARE(spring->graphicsEffect() != nullptr, effect);
    // Writing the restored item again must give identical bytes, which catches a field that is
    // read but not kept, even if no getter check covers it.
    QCOMPARE(RecordBytes::write(spring).toHex(), expected.toHex());
}

void TestSpringItem::corruptRecords()
{
    CustomSpringItem item;
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Every proper prefix from 4 bytes up must yield no item, so a record cut at any field
    // boundary or inside a field is refused.
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
    }
    // A length far beyond any page is refused.
    QByteArray huge = bytes;
    // Overwrites the 8 bytes of the length at offset 44 and keeps the record's size, so the
    // refusal has to come from the value and not from missing data. The offsets must follow any
    // change in the record layout.
    huge.replace(4 + 16 + 8 + 16, 8, QByteArray::fromHex("7fefffffffffffff"));
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(huge, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
    // A refused record must not leave a half-built child on the page, from the truncated reads or
    // from this one.
    QVERIFY(page.parentItem()->childItems().isEmpty());
}

void TestSpringItem::copy()
{
    WorkSpace page;
    // Declared after the page, so it is destroyed first and detaches itself; in the other order
    // the parent would delete an object on the stack.
    CustomSpringItem spring(page.parentItem());
    spring.setLens(150);
    spring.setLastPos(QPointF(200, 270));
    spring.setPos(4, 5);
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&spring));
    auto *copy = static_cast<CustomSpringItem *>(made.get());
    QCOMPARE(copy->lens(), 150.0);
    QCOMPARE(copy->lastPos(), QPointF(200, 270));
    // 290 is the last point's y, 270, plus 20. The length would give 150 + 120 = 270, so the
    // copy's bounds do not come from the changeShape rule.
    QCOMPARE(copy->boundingRect(), QRectF(0, 0, 40, 290));
    QVERIFY(!copy->isDragging());
    const QString missing = ShapeChecks::copiedLookDifferences(*copy, spring);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestSpringItem::readBackLooksTheSame_data()
{
    QTest::addColumn<double>("lens");
    QTest::addColumn<double>("height");
    // A new spring keeps the least height; a shape change sets it from lens.
    QTest::newRow("new") << 100.0 << 240.0;
    QTest::newRow("lens 130") << 130.0 << 250.0;
    QTest::newRow("lens 400") << 400.0 << 520.0;
}

void TestSpringItem::readBackLooksTheSame()
{
    QFETCH(double, lens);
    QFETCH(double, height);
    WorkSpace page(0, 0, 200, 700);
    auto *spring = new CustomSpringItem(page.parentItem());
    if (lens != 100.0)
        spring->changeShape(Variant(VariantKindReal, lens));
    spring->setPos(60, 30);
    QCOMPARE(spring->boundingRect(), QRectF(0, 0, 40, height));
    const QRectF area(0, 0, 200, 700);
    // The first paint puts the drawn bottom into lastPos, which the record
    // keeps.
    const QImage original = ShapePainting::render(&page, area, area.size().toSize());
    const double bottom = CustomSpringItem::drawnBottomFor(lens);
    QVERIFY(near(spring->lastPos().y(), bottom));

    const QByteArray bytes = RecordBytes::write(spring);
    WorkSpace other(0, 0, 200, 700);
    QDataStream::Status status = QDataStream::Ok;
    // Held as a plain pointer because the item becomes a child of the other page's parent item,
    // which deletes it.
    CustomAbstractItem *read = RecordBytes::read(bytes, other.parentItem(), &status);
    QVERIFY(read);
    auto *copy = static_cast<CustomSpringItem *>(read);
    QCOMPARE(copy->lens(), lens);
    QCOMPARE(copy->pos(), QPointF(60, 30));
    // The bounds of a read spring follow the stored handle point: 20 below
    // the drawn bottom. For a new spring that is 245.42 against 240, as a
    // finished drag of it would give too.
    QVERIFY(near(copy->boundingRect().height(), bottom + 20));
    QCOMPARE(copy->boundingRect().topLeft(), QPointF(0, 0));
    QCOMPARE(copy->boundingRect().width(), 40.0);

    const QImage readBack = ShapePainting::render(&other, area, area.size().toSize());
    QCOMPARE(readBack.size(), original.size());
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            if (original.pixel(x, y) != readBack.pixel(x, y))
                ++differing;
            if (original.pixel(x, y) != qRgb(255, 255, 255))
                ++inked;
        }
    }
    // Two blank images would also be equal, so enough pixels must differ from white before the
    // comparison means anything.
    QVERIFY(inked > 500);
    QCOMPARE(differing, 0);
    // The red handle is drawn at the same place in both.
    const QRect handle(60 + 15, 30 + int(bottom - 10), 6, 6);
    int red = 0;
    for (int y = handle.top(); y <= handle.bottom(); ++y) {
        for (int x = handle.left(); x <= handle.right(); ++x)
            red += ShapePainting::near(readBack.pixelColor(x, y), Qt::red, 60) ? 1 : 0;
    }
    QVERIFY(red > 0);
}

void TestSpringItem::changedUnpaintedSpringReadsBackWhole()
{
    // An undo or a replay sets the length; the page is saved before the
    // spring was painted again, so the stored handle point is the old one.
    ShownPage first(QSize(200, 520));
    auto *spring = new CustomSpringItem(first.page->parentItem());
    spring->setPos(60, 20);
    // No paint happens between this and the write, so the record pairs length 250 with the initial
    // handle y of 35. Bounds taken from that point alone would be 35 + 20 = 55 high and would cut
    // off most of the spring.
    spring->changeShape(Variant(VariantKindReal, 250.0));
    const QByteArray bytes = RecordBytes::write(spring);

    ShownPage second(QSize(200, 520));
    QDataStream::Status status = QDataStream::Ok;
    auto *read = static_cast<CustomSpringItem *>(RecordBytes::read(bytes, second.page->parentItem(), &status));
    QVERIFY(read);
    QCOMPARE(read->lens(), 250.0);
    const double bottom = CustomSpringItem::drawnBottomFor(250);
    const QRectF handle(15, std::trunc(bottom - 10), 5, 5);
    QVERIFY(read->boundingRect().contains(handle));

    // The red handle and the lower hook show on the page.
    const QImage shot = second.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Widened by one pixel on each side, since mapping to the view rounds to whole pixels.
    const QRect box = second.view.mapFromScene(read->mapRectToScene(handle)).boundingRect().adjusted(-1, -1, 1, 1);
    int red = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
    }
    QVERIFY2(red >= 6, qPrintable(QString::number(red)));
    const int hookFoot = second.view.mapFromScene(read->mapToScene(QPointF(20, bottom - 10))).y();
    int dark = 0;
    // Two neighbouring rows are sampled because the rounded position may fall on either side of
    // the drawn line.
    for (int x = 55; x < 125; ++x)
        dark += qGray(shot.pixel(x, hookFoot - 1)) < 128 || qGray(shot.pixel(x, hookFoot)) < 128;
    QVERIFY(dark > 0);
}

void TestSpringItem::creationRecordAndReplay()
{
    CustomSpringItem item;
    item.setId(ShapeChecks::fixedId());
    item.setZValue(1.5);
    item.setPos(10, 20);
    const QByteArray record = RecordBytes::creation(&item);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("shapes/spring_creation.hex")).constData());
    QVERIFY(!expected.isEmpty());
    // The bytes are compared with a stored fixture, so the id, stacking value and position set
    // above must stay as they are.
    QCOMPARE(record.toHex(), expected.toHex());
    WorkSpace player;
    std::unique_ptr<CustomAbstractItem> built(RecordBytes::build(record, player.parentItem()));
    QVERIFY(built);
    QCOMPARE(built->type(), int(CustomItemTypeSpring));
    QCOMPARE(built->id(), ShapeChecks::fixedId());
    // The player starts from an empty page, so the id and the default length must both come out of
    // building from the record.
    QCOMPARE(static_cast<CustomSpringItem *>(built.get())->lens(), 100.0);
}

// Supplies main with a full application object, which the views and image rendering above need.
QTEST_MAIN(TestSpringItem)
#include "tst_springitem.moc"
