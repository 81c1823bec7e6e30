/*
 * Tests a laboratory vessel whose liquid level can be dragged, from default geometry and painting
 * to input, undo, copying, stored records and replay. Painting is checked both as recorded paint
 * operations and as rendered pixels. The input tests drive a Vessel with press, moveTo, release
 * and touch, then look at the level, the movable flag and the undo stack and recorder of the page
 * fixture. In the default rectangles the level is the y coordinate of the surface, so a smaller
 * number means a fuller vessel. Each test builds its own items and pages, so no state passes from
 * one to the next.
 */
#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "commands/undocommandtype.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "records/variant.h"
#include "shapes/customchemistrycontaineritem.h"

#include "pagefixture.h"
#include "recordbytes.h"
#include "shapechecks.h"
#include "shapepainting.h"
#include "replayrig.h"
#include "testfixtures.h"

#include "rectdescription.h"

#include <QGraphicsOpacityEffect>
#include <QGraphicsSceneMouseEvent>
#include <QUndoStack>
#include <QtTest>

using Op = RecordingPaintEngine::Op;

namespace {

using Vessel = ShapeChecks::Driven<CustomChemistryContainerItem>;

// Current, last and start position are all the same, so the point describes a finger that has not
// moved. It serves the two-finger case, where a whole list of points is handed to touchEvent.
QTouchEvent::TouchPoint touchPoint(int id, Qt::TouchPointState state, const QPointF &scene)
{
    QTouchEvent::TouchPoint point(id);
    point.setState(state);
    point.setScenePos(scene);
    point.setLastScenePos(scene);
    point.setStartScenePos(scene);
    return point;
}

// Paint operations are recognised as liquid by this exact colour, alpha included. Over white,
// alpha 100 of 255 gives red 255 - 223 * 100 / 255, about 168, and likewise 210 and 246; the pixel
// tests look for that blend.
const QColor Liquid(32, 141, 232, 100);

// Picks the liquid out of a recording by its fill colour. Outlines are left out because they have
// another brush, so the size of the result tells how often liquid was painted.
QList<QPainterPath> liquidPaths(const QList<Op> &ops)
{
    QList<QPainterPath> paths;
    for (const Op &op : ops) {
        if (op.kind == Op::Path && op.brush.color() == Liquid)
            paths << op.path;
    }
    return paths;
}

// The id is part of the stored bytes, so the comparisons with fixture files need the same one on
// every run.
QUuid fixedId()
{
    return QUuid(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with the _data suffix adds;
// slots without such a partner run once.
class TestChemistryContainerItem : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void setRectResetsTheLevel();
    void boundsAndShape();
    void outlinePenAndLiquid_data();
    void outlinePenAndLiquid();
    void liquidPixels();
    void rotatedVesselKeepsItsSurfaceLevel();
    void cylinderGraduations();
    void extraLines_data();
    void extraLines();
    void dropperLiquidInTheTube();
    void mouseBand_data();
    void mouseBand();
    void mouseDragCommandAndRecord();
    void mouseDragClampsAndKeepsThePlace();
    void mouseDragIsInItemUnits();
    void rightButtonStartsNoDrag();
    void lockedVesselIgnoresTheMouse();
    void touchDragIsInSceneUnits();
    void lockedVesselIgnoresOneFinger();
    void touchOffTheSurfaceMovesTheVessel();
    void noCommandWithoutPage();
    void undoGoesThroughChangeShape();
    void eraseDoesNothing();
    void goldenRecord_data();
    void goldenRecord();
    void creationRecord();
    void replay_data();
    void replay();
    void corruptRecords();
    void copy();
    void contactSheet();
};

void TestChemistryContainerItem::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("draws");

    // Sizes and names are both indexed by the kind number, so the two lists must follow the enum's
    // order and the loop bound must match their length.
    const QList<QSizeF> sizes = {{96, 130},  {80, 150}, {42, 240},  {42, 240},  {120, 160},
                                 {200, 120}, {60, 240}, {120, 150}, {120, 150}, {100, 120},
                                 {150, 100}, {80, 200}, {120, 200}, {55, 100},  {20, 105}};
    // clang-format off
    const char *names[] = {"beaker", "flask", "measuring cylinder", "test tube", "conical beaker", "sink",
                           "long-neck funnel", "distillation flask", "pharmacy beaker", "funnel", "retort",
                           "volumetric flask", "set of cylinders", "U tube", "dropper"};
    // clang-format on
    for (int kind = 0; kind < 15; ++kind)
        QTest::newRow(names[kind]) << kind << sizes[kind] << true;
    // Kinds outside the known range take the beaker's size of 96 x 130 but paint nothing.
    QTest::newRow("unknown 15") << 15 << QSizeF(96, 130) << false;
    QTest::newRow("unknown -1") << -1 << QSizeF(96, 130) << false;
}

void TestChemistryContainerItem::kinds()
{
    QFETCH(int, kind);
    QFETCH(QSizeF, size);
    QFETCH(bool, draws);
    WorkSpace page;
    auto *item = new CustomChemistryContainerItem(ChemistryContainerType(kind), page.parentItem());
    QCOMPARE(item->type(), int(CustomItemTypeChemistryContainer));
    QCOMPARE(int(item->flags()), 0x10803);
    QCOMPARE(item->rect(), QRectF(QPointF(0, 0), size));
    // The lowest surface lies 6 above the bottom of the rectangle, for example at 124 in a beaker
    // 130 high.
    QCOMPARE(item->maximumSolutionHeight(), size.height() - 6);
    QCOMPARE(item->minimumSolutionHeight(), 0.0);
    // The default surface lies two thirds of the way down: 86.67 for a height of 130, so the
    // vessel starts out about one third full.
    QCOMPARE(item->solutionHeight(), 2 * size.height() / 3);
    QCOMPARE(item->boundingRect(), QRectF(-1, -1, size.width() + 2, size.height() + 2));
    QCOMPARE(item->metaObject()->className(), "CustomChemistryContainerItem");

    const QList<Op> ops = ShapePainting::record(item);
    // This covers both directions: known kinds must paint something and unknown kinds nothing at
    // all. The checks further down need an outline, so unknown kinds leave here.
    QCOMPARE(ops.isEmpty(), !draws);
    if (!draws)
        return;
    // The outline stays inside the rectangle (the pen reaches 1 beyond it,
    // the bounds are 1 larger) and every kind shows some liquid at its
    // default level.
    const QPainterPath outline = item->vesselOutline();
    QVERIFY(!outline.isEmpty());
    QVERIFY2(item->rect().adjusted(-0.01, -0.01, 0.01, 0.01).contains(outline.boundingRect()),
             rectDescription(outline.boundingRect()).constData());
    const QList<QPainterPath> liquid = liquidPaths(ops);
    // The liquid has to be painted as one path; pieces painted separately would fail here even if
    // they looked right.
    QCOMPARE(liquid.size(), 1);
    QVERIFY2(!liquid.first().isEmpty(), "no liquid at the default level");
    // The liquid lies below the surface and inside the outline.
    const double surface = item->solutionHeight();
    QVERIFY(liquid.first().boundingRect().top() >= surface - 1e-6);
    QVERIFY(outline.boundingRect().adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(liquid.first().boundingRect()));
}

void TestChemistryContainerItem::setRectResetsTheLevel()
{
    CustomChemistryContainerItem item;
    item.setSolutionHeight(5);
    QCOMPARE(item.solutionHeight(), 5.0);
    // A new rectangle discards the level set before: 5 becomes 2 * 60 / 3 = 40, and the limit
    // becomes 60 - 6 = 54. Code that wants its own level therefore has to set the rectangle first.
    item.setRect(QRectF(10, 20, 50, 60));
    QCOMPARE(item.rect(), QRectF(10, 20, 50, 60));
    QCOMPARE(item.solutionHeight(), 40.0);
    QCOMPARE(item.maximumSolutionHeight(), 54.0);
    // The kind alone changes nothing until setDefaultRect.
    item.setChemistryContainerType(ChemistryContainerTypeSink);
    QCOMPARE(item.rect(), QRectF(10, 20, 50, 60));
    // Only now does the sink's size of 200 x 120 arrive, and with it a level of 2 * 120 / 3 = 80.
    item.setDefaultRect();
    QCOMPARE(item.rect(), QRectF(0, 0, 200, 120));
    QCOMPARE(item.solutionHeight(), 80.0);
    // Stored without a clamp.
    item.setSolutionHeight(500);
    QCOMPARE(item.solutionHeight(), 500.0);
}

void TestChemistryContainerItem::boundsAndShape()
{
    CustomChemistryContainerItem item;
    // The width of 6 is far from the fixed margin of 1, so the next line shows that the bounds
    // ignore the item's pen, while the shape below does follow it.
    item.setPen(QPen(Qt::black, 6));
    QCOMPARE(item.boundingRect(), QRectF(-1, -1, 98, 132));
    const QPainterPath shape = item.shape();
    // The box widened by half the pen on each side.
    QVERIFY(shape.contains(QPointF(48, 60)));
    QVERIFY(shape.contains(QPointF(98.5, 60)));
    QVERIFY(!shape.contains(QPointF(100.5, 60)));
}

void TestChemistryContainerItem::outlinePenAndLiquid_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < 15; ++kind)
        QTest::newRow(QByteArray::number(kind).constData()) << kind;
}

void TestChemistryContainerItem::outlinePenAndLiquid()
{
    QFETCH(int, kind);
    WorkSpace page;
    auto *item = new CustomChemistryContainerItem(ChemistryContainerType(kind), page.parentItem());
    // The item's own pen never draws.
    item->setPen(QPen(Qt::red, 9));
    // Red and width 9 differ from the expected black and width 2, so a leak of the item's pen into
    // the painting would fail the comparisons below.
    const QList<Op> ops = ShapePainting::record(item);
    bool outline = false;
    for (const Op &op : ops) {
        if (op.kind != Op::Path)
            continue;
        // Liquid is checked apart from the outline because its pen differs. Width 0 makes a
        // cosmetic pen in Qt, one device pixel wide at any scale.
        if (op.brush.color() == Liquid) {
            QCOMPARE(op.pen.widthF(), 0.0);
            QCOMPARE(op.pen.color(), QColor(Qt::black));
            QCOMPARE(op.pen.style(), Qt::SolidLine);
            continue;
        }
        // Remembers that at least one outline path was seen; without it the test would pass for a
        // vessel that paints only liquid.
        outline = true;
        QCOMPARE(op.pen.widthF(), 2.0);
        QCOMPARE(op.pen.color(), QColor(Qt::black));
        QVERIFY(!op.antialiased);
        // Only the dropper's bulb is filled.
        if (kind == ChemistryContainerTypeDropper && op.brush.style() != Qt::NoBrush)
            QCOMPARE(op.brush.color(), QColor(112, 64, 0));
        else
            QCOMPARE(op.brush.style(), Qt::NoBrush);
    }
    QVERIFY(outline);
}

void TestChemistryContainerItem::liquidPixels()
{
    // A default beaker: the surface point is (47, 86.67); the liquid colour
    // over white is about (168, 210, 246).
    WorkSpace page(0, 0, 200, 200);
    auto *item = new CustomChemistryContainerItem(ChemistryContainerTypeBeaker, page.parentItem());
    item->setPos(20, 30);
    // The page area and the image are both 200 x 200, so one page unit is one pixel and item
    // coordinates need only the offset of (20, 30).
    const QImage image = ShapePainting::render(&page, QRectF(0, 0, 200, 200), QSize(200, 200));
    ShapePainting::saveArtefact(image, QStringLiteral("beaker_default"));
    const QPoint origin(20, 30);
    QVERIFY2(ShapePainting::near(image.pixelColor(origin + QPoint(48, 110)), QColor(168, 210, 246), 3),
             qPrintable(image.pixelColor(origin + QPoint(48, 110)).name()));
    QCOMPARE(image.pixelColor(origin + QPoint(48, 60)), QColor(Qt::white));
    // Just below and just above the surface line.
    QVERIFY(ShapePainting::near(image.pixelColor(origin + QPoint(48, 89)), QColor(168, 210, 246), 3));
    // The probes at 84 and 89 keep two to three pixels away from the surface at 86.67, so the edge
    // line and rounding do not disturb them.
    QCOMPARE(image.pixelColor(origin + QPoint(48, 84)), QColor(Qt::white));
    // Outside the outline, beside the wall, nothing.
    QCOMPARE(image.pixelColor(origin + QPoint(3, 110)), QColor(Qt::white));
}

void TestChemistryContainerItem::rotatedVesselKeepsItsSurfaceLevel()
{
    WorkSpace page(0, 0, 300, 300);
    auto *item = new CustomChemistryContainerItem(ChemistryContainerTypeBeaker, page.parentItem());
    item->setPos(200, 50);
    // The turn by 90 degrees maps an item point (x, y) to (200 - y, 50 + x) on the page, so the
    // vessel lies on its side with its top towards the right.
    item->setTransform(QTransform().rotate(90));
    item->setSolutionHeight(40);

    // The liquid's outline mapped to the page has a flat top.
    const QList<QPainterPath> liquid = liquidPaths(ShapePainting::record(item));
    QCOMPARE(liquid.size(), 1);
    const QPainterPath onPage = item->mapToScene(liquid.first());
    // The surface is anchored at the middle of the width less 1. Here (47, 40) lands on the page
    // at (160, 97), and the liquid must fill the vessel from y = 97 downwards although the item's
    // own axis points sideways.
    const QPointF surface = item->mapToScene(QPointF(96 / 2 - 1, 40));
    QVERIFY2(qAbs(onPage.boundingRect().top() - surface.y()) < 1e-6,
             rectDescription(onPage.boundingRect()).constData());
    // A single vertex at that height could be a mere corner touching the line. Two or more show an
    // edge that lies along the surface.
    int onSurface = 0;
    for (int i = 0; i < onPage.elementCount(); ++i) {
        if (qAbs(onPage.elementAt(i).y - surface.y()) < 1e-6)
            ++onSurface;
    }
    QVERIFY(onSurface >= 2);

    // On screen: above the surface line is empty glass, below it liquid,
    // along the whole width of the lying vessel.
    const QImage image = ShapePainting::render(&page, QRectF(0, 0, 300, 300), QSize(300, 300));
    ShapePainting::saveArtefact(image, QStringLiteral("beaker_rotated"));
    const int y = int(surface.y());
    // The lying vessel covers x from 70 to 200 on the page, so these columns from 100 to 180 all
    // cross its body.
    for (int x = 100; x < 190; x += 10) {
        QVERIFY2(ShapePainting::near(image.pixelColor(x, y + 4), QColor(168, 210, 246), 3),
                 qPrintable(QStringLiteral("%1: %2").arg(x).arg(image.pixelColor(x, y + 4).name())));
        QCOMPARE(image.pixelColor(x, y - 4), QColor(Qt::white));
    }
}

void TestChemistryContainerItem::cylinderGraduations()
{
    WorkSpace page;
    auto *item = new CustomChemistryContainerItem(ChemistryContainerTypeMesscylinder, page.parentItem());
    const QList<Op> ops = ShapePainting::record(item);
    QList<QLineF> ticks;
    QStringList numbers;
    QList<QPointF> origins;
    // Ticks and numbers are gathered in painting order, and the comparisons below check that order
    // as well as the positions.
    for (const Op &op : ops) {
        if (op.kind == Op::Lines) {
            QCOMPARE(op.pen.widthF(), 1.0);
            ticks << op.lines.toList();
        } else if (op.kind == Op::Text) {
            numbers << op.text;
            origins << op.textOrigin;
        }
    }
    QCOMPARE(ticks.size(), 51);
    for (int i = 0; i <= 50; ++i) {
        // Ticks climb from the bottom in steps of 4: number 0 is at 232, number 10 at 192 and
        // number 50 at 32. Every tenth one is 8 long instead of 5 and has its number beside it at
        // the same height.
        const double y = 232 - 4 * i;
        QCOMPARE(ticks[i], QLineF(6, y, i % 10 == 0 ? 14 : 11, y));
    }
    QCOMPARE(numbers, QStringList({"0", "10", "20", "30", "40", "50"}));
    QCOMPARE(origins, QList<QPointF>({{18, 232}, {18, 192}, {18, 152}, {18, 112}, {18, 72}, {18, 32}}));
}

void TestChemistryContainerItem::extraLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QLineF>>("lines");
    // The offset is about 13.68, so the flask's lines run from x = 53.68 to x = 26.32. They go
    // from right to left, and QLineF equality depends on the direction.
    const double s20 = 40 * std::sin(qDegreesToRadians(20.0));
    QTest::newRow("volumetric flask") << int(ChemistryContainerTypeVolumetricFlask)
                                      << QList<QLineF>{QLineF(40 + s20, 10, 40 - s20, 10),
                                                       QLineF(40 + s20, 40, 40 - s20, 40),
                                                       QLineF(40 + s20, 45, 40 - s20, 45)};
    QTest::newRow("set of cylinders") << int(ChemistryContainerTypeSetOfCylinders)
                                      << QList<QLineF>{QLineF(20, 25, 100, 25), QLineF(20, 7, 100, 7)};
    // An empty list is a real expectation: the beaker must paint no separate lines.
    QTest::newRow("beaker") << int(ChemistryContainerTypeBeaker) << QList<QLineF>{};
}

void TestChemistryContainerItem::extraLines()
{
    QFETCH(int, kind);
    QFETCH(QList<QLineF>, lines);
    WorkSpace page;
    auto *item = new CustomChemistryContainerItem(ChemistryContainerType(kind), page.parentItem());
    QList<QLineF> drawn;
    for (const Op &op : ShapePainting::record(item)) {
        if (op.kind != Op::Lines)
            continue;
        // These lines share the outline's width of 2. The measuring cylinder's graduations have
        // width 1 and would fail here, which is why they have a test of their own.
        QCOMPARE(op.pen.widthF(), 2.0);
        drawn << op.lines.toList();
    }
    QCOMPARE(drawn, lines);
}

void TestChemistryContainerItem::dropperLiquidInTheTube()
{
    WorkSpace page;
    auto *item = new CustomChemistryContainerItem(ChemistryContainerTypeDropper, page.parentItem());
    // Default level 70: in the tube, below the bulb's collar at 40.
    QCOMPARE(item->solutionHeight(), 70.0);
    const QList<QPainterPath> liquid = liquidPaths(ShapePainting::record(item));
    QCOMPARE(liquid.size(), 1);
    const QRectF box = liquid.first().boundingRect();
    // The tube is only 4 wide, from x = 8 to x = 12, and ends at the item's bottom edge of 105.
    // The liquid must start exactly at the level and stay between the walls.
    QVERIFY2(qAbs(box.top() - 70) < 1e-6 && box.left() >= 8 - 1e-6 && box.right() <= 12 + 1e-6,
             rectDescription(box).constData());
    QVERIFY(qAbs(box.bottom() - 105) < 1e-6);
}

void TestChemistryContainerItem::mouseBand_data()
{
    // Offsets are y distances from the surface, positive below it. A press grabs the surface when
    // -8 < offset < 10, so the band reaches further down than up.
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("grabs");
    // Surface of a default beaker at 86.67; the band is strict.
    QTest::newRow("exactly 10 below") << 10.0 << false;
    QTest::newRow("9.9 below") << 9.9 << true;
    QTest::newRow("on the surface") << 0.0 << true;
    QTest::newRow("7.9 above") << -7.9 << true;
    QTest::newRow("exactly 8 above") << -8.0 << false;
}

void TestChemistryContainerItem::mouseBand()
{
    QFETCH(double, offset);
    QFETCH(bool, grabs);
    PageFixture fixture;
    auto *item = new Vessel(ChemistryContainerTypeBeaker, fixture.page->parentItem());
    // A whole-number level keeps the band's edges exact.
    item->setSolutionHeight(80);
    item->press(QPointF(48, 80 + offset));
    QCOMPARE(item->isDragging(), grabs);
    // The movable flag is off while the level is dragged, so that the same pointer movement does
    // not also shift the vessel. The release has to bring it back, whether or not a drag took
    // place.
    QCOMPARE(bool(item->flags() & QGraphicsItem::ItemIsMovable), !grabs);
    item->release();
    QVERIFY(!item->isDragging());
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);

    // One finger tests the same band.
    item->touch(Qt::TouchPointPressed, QPointF(48, 80 + offset), QPointF(48, 80 + offset));
    QCOMPARE(item->isDragging(), grabs);
    item->touch(Qt::TouchPointReleased, QPointF(48, 80 + offset), QPointF(48, 80 + offset));
    QVERIFY(!item->isDragging());
}

void TestChemistryContainerItem::mouseDragCommandAndRecord()
{
    PageFixture fixture(true);
    auto *item = new Vessel(ChemistryContainerTypeBeaker, fixture.page->parentItem());
    item->setSolutionHeight(80);
    const QString id = RecordingPageRecorder::name(item->id());
    // The press is 2 below the surface, and that distance must be kept: the pointer goes from 82
    // to 62, a change of -20, so the level goes from 80 to 60 and does not jump to 62.
    item->press(QPointF(48, 82));
    item->moveTo(QPointF(48, 72));
    item->moveTo(QPointF(48, 62));
    QCOMPARE(item->solutionHeight(), 60.0);
    item->release();
    // Two moves still make a single command, so one undo step takes back the whole drag.
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(static_cast<const AbstractUndoCommand *>(fixture.stack.command(0))->type(),
             int(UndoCommandTypeShapeChanged));
    // Ignoring case lets the filter catch the begin and end entries, where the word starts with a
    // capital, together with the change itself.
    const QStringList shapeRecords = fixture.recorded().filter(QStringLiteral("ChangeShape"), Qt::CaseInsensitive);
    QCOMPARE(shapeRecords,
             QStringList({QStringLiteral("beginChangeShape"), QStringLiteral("changeShape %1 0:60").arg(id),
                          QStringLiteral("endChangeShape")}));
    // The push did not apply the value again; undo puts the old one back.
    QCOMPARE(item->solutionHeight(), 60.0);
    // Undo returns to 80, the level at the press, and not to 70, which the first move had reached.
    fixture.stack.undo();
    QCOMPARE(item->solutionHeight(), 80.0);
    fixture.stack.redo();
    QCOMPARE(item->solutionHeight(), 60.0);

    // A press and release in the band without a move still reports.
    fixture.recorder->log.clear();
    // The second command holds the same level before and after. The cleared log makes sure that
    // the entry found below comes from this press.
    item->press(QPointF(48, 60));
    item->release();
    QCOMPARE(fixture.stack.count(), 2);
    QCOMPARE(fixture.recorded().filter(QStringLiteral("changeShape ")),
             QStringList({QStringLiteral("changeShape %1 0:60").arg(id)}));
}

void TestChemistryContainerItem::mouseDragClampsAndKeepsThePlace()
{
    PageFixture fixture;
    auto *item = new Vessel(ChemistryContainerTypeBeaker, fixture.page->parentItem());
    item->setPos(100, 100);
    item->setSolutionHeight(80);
    // With the item at (100, 100) this is the item point (48, 80), exactly on the surface.
    item->press(QPointF(148, 180));
    item->moveTo(QPointF(148, 500));
    // The pointer moved down by 320, which would give 400; the drag limits it to 130 - 6 = 124.
    // The position is checked too, because a drag of the level must not carry the vessel along.
    QCOMPARE(item->solutionHeight(), 124.0);
    QCOMPARE(item->pos(), QPointF(100, 100));
    item->moveTo(QPointF(148, -400));
    // Upwards the limit is 0, the top of the rectangle, although the pointer is far above it.
    QCOMPARE(item->solutionHeight(), 0.0);
    QCOMPARE(item->pos(), QPointF(100, 100));
    item->release();
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
    QCOMPARE(item->pos(), QPointF(100, 100));
}

void TestChemistryContainerItem::mouseDragIsInItemUnits()
{
    // Turned by 90 degrees and scaled by 2, the level follows the pointer
    // along the item's own vertical axis, in item units.
    PageFixture fixture;
    auto *item = new Vessel(ChemistryContainerTypeBeaker, fixture.page->parentItem());
    item->setPos(300, 100);
    item->setTransform(QTransform().rotate(90).scale(2, 2));
    item->setSolutionHeight(80);
    const QPointF onSurface = item->mapToScene(QPointF(48, 80));
    item->press(onSurface);
    QVERIFY(item->isDragging());
    // The item's y axis points to the page's -x.
    item->moveTo(onSurface + QPointF(-20, 0));
    // Moving 20 towards -x on the page runs along the turned y axis, and the scale of 2 halves it
    // to 10 item units, so the level becomes 80 + 10 = 90.
    QCOMPARE(item->solutionHeight(), 90.0);
    // The extra 50 down the page runs along the item's x axis and so must not change the level.
    item->moveTo(onSurface + QPointF(-20, 50));
    QCOMPARE(item->solutionHeight(), 90.0);
    item->release();
}

void TestChemistryContainerItem::rightButtonStartsNoDrag()
{
    PageFixture fixture;
    auto *item = new Vessel(ChemistryContainerTypeBeaker, fixture.page->parentItem());
    item->setSolutionHeight(80);
    // The point lies exactly on the surface, where the left button would start a drag, so only the
    // choice of button can prevent it.
    item->press(QPointF(48, 80), Qt::RightButton);
    QVERIFY(!item->isDragging());
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
    item->release(Qt::RightButton);
    QCOMPARE(fixture.stack.count(), 0);
}

void TestChemistryContainerItem::lockedVesselIgnoresTheMouse()
{
    PageFixture fixture(true);
    auto *item = new Vessel(ChemistryContainerTypeBeaker, fixture.page->parentItem());
    item->setSolutionHeight(80);
    item->lock(true);
    // The press is on the surface, so the lock is the only reason for no drag. The move that
    // follows must not start one late.
    item->press(QPointF(48, 80));
    QVERIFY(!item->isDragging());
    item->moveTo(QPointF(48, 100));
    item->release();
    QCOMPARE(item->solutionHeight(), 80.0);
    QCOMPARE(fixture.stack.count(), 0);
    // Only shape entries are ruled out here; the one-finger test for a locked vessel expects a
    // wholly empty log.
    QVERIFY(fixture.recorded().filter(QStringLiteral("ChangeShape"), Qt::CaseInsensitive).isEmpty());
}

void TestChemistryContainerItem::touchDragIsInSceneUnits()
{
    PageFixture fixture(true);
    auto *item = new Vessel(ChemistryContainerTypeBeaker, fixture.page->parentItem());
    item->setPos(100, 100);
    item->setTransform(QTransform().scale(2, 2));
    item->setSolutionHeight(80);
    const QPointF onSurface = item->mapToScene(QPointF(48, 80));
    item->touch(Qt::TouchPointPressed, onSurface, onSurface);
    QVERIFY(item->isDragging());
    QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));
    // 10 page units, not 5 item units.
    item->touch(Qt::TouchPointMoved, onSurface + QPointF(0, 10), onSurface);
    // The scale of 2 does not count for touch: 10 page units add 10 to the level. The mouse path
    // would divide by the scale and arrive at 85.
    QCOMPARE(item->solutionHeight(), 90.0);
    // The last argument repeats the position of the previous event, so this step alone covers 490
    // units and runs into the limit of 124.
    item->touch(Qt::TouchPointMoved, onSurface + QPointF(0, 500), onSurface + QPointF(0, 10));
    QCOMPARE(item->solutionHeight(), 124.0);
    // A finger that rests does not end the drag; only the release does, and it also restores the
    // movable flag.
    item->touch(Qt::TouchPointStationary, onSurface + QPointF(0, 500), onSurface + QPointF(0, 500));
    QVERIFY(item->isDragging());
    item->touch(Qt::TouchPointReleased, onSurface + QPointF(0, 500), onSurface + QPointF(0, 500));
    QVERIFY(!item->isDragging());
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
    QCOMPARE(item->pos(), QPointF(100, 100));
    // The whole touch sequence makes one command, and the recorded level is the limited 124, not
    // the distance the finger travelled.
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(fixture.recorded().filter(QStringLiteral("changeShape ")),
             QStringList({QStringLiteral("changeShape %1 0:124").arg(RecordingPageRecorder::name(item->id()))}));
}

void TestChemistryContainerItem::lockedVesselIgnoresOneFinger()
{
    PageFixture fixture(true);
    auto *item = new Vessel(ChemistryContainerTypeBeaker, fixture.page->parentItem());
    item->setPos(100, 100);
    item->setSolutionHeight(80);
    item->lock(true);
    const QPointF onSurface = item->mapToScene(QPointF(48, 80));
    item->touch(Qt::TouchPointPressed, onSurface, onSurface);
    QVERIFY(!item->isDragging());
    item->touch(Qt::TouchPointMoved, onSurface + QPointF(0, 20), onSurface);
    item->touch(Qt::TouchPointReleased, onSurface + QPointF(0, 20), onSurface + QPointF(0, 20));
    QCOMPARE(item->solutionHeight(), 80.0);
    QCOMPARE(item->pos(), QPointF(100, 100));
    QCOMPARE(fixture.stack.count(), 0);
    // Neither a shape change nor a move may be logged, so the locked vessel leaves no trace of the
    // gesture.
    QVERIFY(fixture.recorded().isEmpty());
}

void TestChemistryContainerItem::touchOffTheSurfaceMovesTheVessel()
{
    PageFixture fixture;
    auto *item = new Vessel(ChemistryContainerTypeBeaker, fixture.page->parentItem());
    item->setPos(100, 100);
    item->setSolutionHeight(80);
    // Near the top, far from the surface: the base moves the vessel.
    item->touch(Qt::TouchPointPressed, QPointF(148, 110), QPointF(148, 110));
    QVERIFY(!item->isDragging());
    item->touch(Qt::TouchPointMoved, QPointF(158, 120), QPointF(148, 110));
    item->touch(Qt::TouchPointReleased, QPointF(158, 120), QPointF(158, 120));
    QCOMPARE(item->pos(), QPointF(110, 110));
    QCOMPARE(item->solutionHeight(), 80.0);
    // Two fingers go to the base as well, and start no level drag.
    item->touchEvent({touchPoint(1, Qt::TouchPointPressed, item->mapToScene(QPointF(48, 80))),
                      touchPoint(2, Qt::TouchPointPressed, item->mapToScene(QPointF(20, 20)))});
    QVERIFY(!item->isDragging());
    // An event without any points must be accepted too and must leave no drag behind.
    item->touchEvent({});
    QVERIFY(!item->isDragging());
}

void TestChemistryContainerItem::noCommandWithoutPage()
{
    // A plain QGraphicsScene is no WorkSpace, so the release finds no page to report to. The drag
    // must still set the level and give back the movable flag.
    QGraphicsScene plain;
    auto *item = new Vessel(ChemistryContainerTypeBeaker);
    plain.addItem(item);
    item->setSolutionHeight(80);
    item->press(QPointF(48, 80));
    item->moveTo(QPointF(48, 90));
    item->release();
    QCOMPARE(item->solutionHeight(), 90.0);
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);

    // A page without a stack or recorder: the drag works, nothing is pushed.
    WorkSpace page;
    auto *onPage = new Vessel(ChemistryContainerTypeBeaker, page.parentItem());
    onPage->setSolutionHeight(80);
    onPage->press(QPointF(48, 80));
    onPage->moveTo(QPointF(48, 70));
    onPage->release();
    QCOMPARE(onPage->solutionHeight(), 70.0);
}

void TestChemistryContainerItem::undoGoesThroughChangeShape()
{
    CustomChemistryContainerItem item;
    // Sends a level in the form that undo and replay use, a Variant of the real kind, without any
    // mouse or touch involved.
    item.changeShape(Variant(VariantKindReal, 12.5));
    QCOMPARE(item.solutionHeight(), 12.5);
    // Outside the limits is applied unchanged.
    item.changeShape(Variant(VariantKindReal, 400.0));
    QCOMPARE(item.solutionHeight(), 400.0);
    // A value that is not a number leaves the level alone.
    item.changeShape(Variant(VariantKindPoint, QPointF(1, 2)));
    QCOMPARE(item.solutionHeight(), 400.0);
    // NaN comes with the right kind, so testing the kind alone is not enough to keep it out.
    item.changeShape(Variant(VariantKindReal, qQNaN()));
    QCOMPARE(item.solutionHeight(), 400.0);
}

void TestChemistryContainerItem::eraseDoesNothing()
{
    CustomChemistryContainerItem item;
    item.erase(QRegion(0, 0, 50, 50));
    item.erase({QPointF(10, 10), QPointF(40, 40)}, 20);
    item.restorErase({QPointF(10, 10)}, 20);
    // Both forms of erase and the restore call are accepted but have no effect, so the region
    // stays empty and the vessel cannot be partly rubbed out.
    QVERIFY(item.eraseRegion().isEmpty());
}

void TestChemistryContainerItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/chemistrycontainer.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/chemistrycontainer_effect.hex");
}

void TestChemistryContainerItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    CustomChemistryContainerItem item(ChemistryContainerTypeFlask);
    item.setId(fixedId());
    // Pen, brush and opacity get values unlike the defaults, so the checks after reading can tell
    // that they were left out of the record.
    item.setPen(QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    item.setBrush(QBrush(Qt::green));
    item.setSolutionHeight(200); // beyond the limit, kept as stored
    item.setZValue(1.5);
    item.setOpacity(0.75);
    item.setPos(10, 20);
    item.setTransform(QTransform().rotate(30));
    if (effect) {
        // The item takes ownership of the effect. The second fixture shows that an effect is
        // stored even though the item's own opacity is not.
        auto *opacity = new QGraphicsOpacityEffect;
        opacity->setOpacity(0.5);
        item.setGraphicsEffect(opacity);
    }
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());
    if (!effect)
        QCOMPARE(bytes.size(), 4 + 125);

    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(read);
    auto *vessel = static_cast<CustomChemistryContainerItem *>(read.get());
    QCOMPARE(vessel->id(), fixedId());
    QCOMPARE(vessel->chemistryContainerType(), ChemistryContainerTypeFlask);
    QCOMPARE(vessel->rect(), QRectF(0, 0, 80, 150));
    QCOMPARE(vessel->maximumSolutionHeight(), 144.0);
    // The size of 80 x 150 alone would give a level of 100 and a limit of 144. Reading 200 back
    // shows that the stored level wins over the default and is not limited.
    QCOMPARE(vessel->solutionHeight(), 200.0);
    QCOMPARE(vessel->zValue(), 1.5);
    QCOMPARE(vessel->pos(), QPointF(10, 20));
    QCOMPARE(vessel->transform(), QTransform().rotate(30));
    // Not stored: pen, brush, opacity.
    QCOMPARE(vessel->pen(), QPen(Qt::black, 0));
    QCOMPARE(vessel->brush(), QBrush());
    QCOMPARE(vessel->opacity(), 1.0);
    QCOMPARE(vessel->graphicsEffect() != nullptr, effect);
    // Writing the item just read must give the same bytes again, so nothing the record holds is
    // lost or altered on the way through.
    QCOMPARE(RecordBytes::write(vessel).toHex(), expected.toHex());
}

void TestChemistryContainerItem::corruptRecords()
{
    CustomChemistryContainerItem item(ChemistryContainerTypeSink);
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Cuts the record at every length from 4 bytes up to one short of complete, so the end of
    // input falls once on each position inside the body.
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
        QVERIFY(status != QDataStream::Ok);
    }
    // A failed read gets the page's parent item as its parent, so a half-built vessel left behind
    // would show up among the children.
    QVERIFY(page.parentItem()->childItems().isEmpty());
    // A level that is not a number is refused.
    QByteArray bad = bytes;
    // The level starts at byte 4 + 16 + 4 = 24 and fills eight bytes. The pattern is positive
    // infinity in big-endian order, and the length stays the same, so only the value can be the
    // reason for refusal.
    bad.replace(4 + 16 + 4, 8, QByteArray::fromHex("7ff0000000000000"));
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(bad, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

void TestChemistryContainerItem::copy()
{
    WorkSpace page;
    // The vessel lives on the stack but has a parent. It is declared after the page and so
    // destroyed first, which takes it out of the parent's children; in the reverse order the
    // parent would delete it.
    CustomChemistryContainerItem item(ChemistryContainerTypeRetort, page.parentItem());
    // The rectangle comes before the level because setRect resets it. The copy must likewise
    // arrive at 33 and not at the default of 2 * 70 / 3.
    item.setRect(QRectF(5, 5, 60, 70));
    item.setSolutionHeight(33);
    item.setPen(QPen(Qt::blue, 3));
    item.setLink(QStringLiteral("https://example.org"));
    item.lock(true);
    item.setOpacity(0.5);
    item.setPos(7, 8);
    item.setZValue(2);
    item.setTransform(QTransform().rotate(45));
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&item));
    QVERIFY(made);
    auto *copy = static_cast<CustomChemistryContainerItem *>(made.get());
    // The copy is an item in its own right: it has a new id and no parent, so the unique_ptr is
    // its only owner.
    QVERIFY(copy->id() != item.id());
    QVERIFY(!copy->parentItem());
    QCOMPARE(copy->chemistryContainerType(), ChemistryContainerTypeRetort);
    QCOMPARE(copy->rect(), QRectF(5, 5, 60, 70));
    QCOMPARE(copy->solutionHeight(), 33.0);
    QCOMPARE(copy->maximumSolutionHeight(), 64.0);
    QVERIFY(!copy->isDragging());
    QVERIFY(copy->locked());
    QCOMPARE(copy->link(), QStringLiteral("https://example.org"));
    QCOMPARE(copy->pen(), item.pen());
    QCOMPARE(copy->flags(), item.flags());
    QCOMPARE(copy->opacity(), 0.5);
    QCOMPARE(copy->pos(), QPointF(7, 8));
    QCOMPARE(copy->zValue(), 2.0);
    QCOMPARE(copy->transform(), QTransform().rotate(45));
}

void TestChemistryContainerItem::contactSheet()
{
    // The 15 vessels at their default level, for a reviewer.
    WorkSpace page(0, 0, 1010, 830);
    for (int kind = 0; kind < 15; ++kind) {
        auto *item = new CustomChemistryContainerItem(ChemistryContainerType(kind), page.parentItem());
        // Five columns 200 apart and three rows 270 apart. Kind 7, for example, goes to column 2
        // of row 1, at (410, 280).
        item->setPos(10 + (kind % 5) * 200, 10 + (kind / 5) * 270);
    }
    const QImage sheet = ShapePainting::render(&page, QRectF(0, 0, 1010, 830), QSize(1010, 830));
    QVERIFY(!ShapePainting::saveArtefact(sheet, QStringLiteral("vessels_contact_sheet")).isEmpty());
    // Every vessel shows liquid somewhere in its cell.
    for (int kind = 0; kind < 15; ++kind) {
        // The cell starts at the vessel's corner and is 250 high, 20 less than the row distance,
        // so liquid of the row below cannot count for this one.
        const QRect cell(10 + (kind % 5) * 200, 10 + (kind / 5) * 270, 200, 250);
        bool blue = false;
        // Both loops stop at the first matching pixel, since one is enough to show that the vessel
        // has liquid.
        for (int y = cell.top(); y < cell.bottom() && !blue; ++y) {
            for (int x = cell.left(); x < cell.right() && !blue; ++x)
                blue = ShapePainting::near(sheet.pixelColor(x, y), QColor(168, 210, 246), 4);
        }
        QVERIFY2(blue, qPrintable(QStringLiteral("no liquid in vessel %1").arg(kind)));
    }
}

void TestChemistryContainerItem::creationRecord()
{
    CustomChemistryContainerItem item(ChemistryContainerTypeFlask);
    item.setId(fixedId());
    item.setSolutionHeight(20);
    item.setZValue(1.5);
    item.setPos(10, 20);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("shapes/chemistrycontainer_creation.hex")).constData());
    QVERIFY(!expected.isEmpty());
    // The creation form has its own fixture and is compared in the writing direction only; the
    // replay test covers the way back.
    QCOMPARE(RecordBytes::creation(&item).toHex(), expected.toHex());
}

void TestChemistryContainerItem::replay_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = ChemistryContainerTypeBeaker; kind <= ChemistryContainerTypeDropper; ++kind)
        QTest::newRow(qPrintable(QStringLiteral("kind %1").arg(kind))) << kind;
    // A kind outside the enum has to survive the replay as well, with its number unchanged.
    QTest::newRow("unknown kind") << 99;
}

void TestChemistryContainerItem::replay()
{
    QFETCH(int, kind);
    ReplayRig rig;
    auto *vessel = new CustomChemistryContainerItem(ChemistryContainerType(kind), rig.page->parentItem());
    vessel->setPos(200, 150);
    vessel->setZValue(2);
    // Position and z value are set before the item is recorded, so the creation entry already
    // carries them. The z value is not recorded again and must still come out as 2.
    rig.recorder()->createItem(vessel);
    // A level drag ends with the shape-change triple.
    const double level = (vessel->minimumSolutionHeight() + vessel->maximumSolutionHeight()) / 3;
    vessel->changeShape(Variant(VariantKindReal, level));
    // The vessel was changed directly, which the recorder is told here by hand with the same
    // value. Both are needed, or the replayed page would differ from the original.
    rig.recorder()->beginChangeShape();
    rig.recorder()->changeShape(vessel->id(), Variant(VariantKindReal, level));
    rig.recorder()->endChangeShape();
    rig.move(vessel, QPointF(260, 180));
    // Guards against comparing two blank pages. The unknown kind is exempt because it paints
    // nothing.
    if (kind <= ChemistryContainerTypeDropper)
        QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 100);

    QCOMPARE(rig.replayAndCompare(), 0);
    // The replayed vessel is looked up by the original's id, and qobject_cast gives null if
    // another class of item was created.
    auto *replayed = qobject_cast<CustomChemistryContainerItem *>(rig.replayed(vessel->id()));
    QVERIFY(replayed);
    QCOMPARE(int(replayed->chemistryContainerType()), kind);
    QCOMPARE(replayed->rect(), vessel->rect());
    QCOMPARE(replayed->solutionHeight(), vessel->solutionHeight());
    QCOMPARE(replayed->pos(), QPointF(260, 180));
    QCOMPARE(replayed->zValue(), 2.0);
}

// The vessels are painted and placed in graphics scenes, which needs the full application object
// that this macro sets up.
QTEST_MAIN(TestChemistryContainerItem)
#include "tst_chemistrycontaineritem.moc"
