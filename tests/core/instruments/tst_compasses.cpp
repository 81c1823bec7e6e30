/*
 * Puts a pair of compasses on a page and works it by its three parts, mostly with simulated mouse
 * or touch input. Presses and drags on the needle leg, the pencil leg and the hand are turned into
 * moves, turns about the needle tip, a new opening or arc strokes. The results are read from the
 * item's getters and from a spy on its drawArc signal. Angles between the legs are in radians in
 * the item's interface and in degrees in QLineF and the arc signal, so the tests convert between
 * them.
 */
#include "canvas/menus/recyclebin.h"
#include "canvas/page/workspace.h"
#include "instruments/compasseshand.h"
#include "instruments/compassesleftleg.h"
#include "instruments/compassesrightleg.h"
#include "instruments/customarcitem.h"
#include "instruments/customcompassesitem.h"
#include "instruments/measuretooltype.h"
#include "scenepointer.h"
#include "shownpage.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

// The compasses: parts and placement, the opening limits, the radius label,
// pencil strokes and the circle they draw, menus and the recycle bin.
class TestCompasses : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row as well, so each one starts with the legs at their first opening.
    void init();
    void cleanup();

    void partsAndPlacement();
    void openingLimits_data();
    void openingLimits();
    void radiusLabel_data();
    void radiusLabel();
    void pencilPressStartsAnArcOnlyOnTheLead_data();
    void pencilPressStartsAnArcOnlyOnTheLead();
    void startAngleQuadrants_data();
    void startAngleQuadrants();
    void pencilCircleHasTheSetRadius_data();
    void pencilCircleHasTheSetRadius();
    void drawArcEvenWhenTheTurnCannotBeComputed();
    void openingDragTurnsTheLegAndHand();
    void knobTurnsBodyAndNeedleMove();
    void menuFromTheHandOnly();
    void recycleBinFromTheHandBodyOnly();
    void resetKeepsTheOpening();
    void onAShownPageAndDeletedWithIt();

private:
    using DrawArc = void (CustomCompassesItem::*)(QPointF, qreal, qreal, qreal, qreal, int, bool, bool);
    // Spelled out once for the signal spies. The tests read its arguments by index: 0 is the top
    // left, 1 and 2 the width and height, 3 the start angle, 4 the sweep, 5 the arc kind, 6 is
    // true on the last call of a stroke and 7 on the first.
    static constexpr DrawArc drawArcSignal = &CustomCompassesItem::drawArc;
    QPointF pencilTip() const;
    std::unique_ptr<WorkSpace> m_page;
    // Deleted in cleanup(), not by the page, because a test may have taken it off the page.
    CustomCompassesItem *m_compasses = nullptr;
};

void TestCompasses::init()
{
    m_page = std::make_unique<WorkSpace>(0, 0, 800, 600);
    m_compasses = new CustomCompassesItem;
    // The item goes straight onto the page without a parent item, so scene() tells whether it is
    // still there.
    m_page->addItem(m_compasses);
    m_compasses->setPos(300, 100);
}

// Takes the compasses down in an order that works whether or not they are still on the page.
void TestCompasses::cleanup()
{
    // A test may leave the menu open, and an open popup would stay around for the next row.
    m_compasses->menu()->hide();
    // The recycle bin test leaves the item without a scene, and then there is nothing to remove.
    if (m_compasses->scene())
        m_page->removeItem(m_compasses);
    // Must come before the page is dropped: a scene deletes the items still on it, and this
    // pointer would then be deleted twice.
    delete m_compasses;
    m_page.reset();
}

// In scene coordinates and worked out anew on each call, so it follows each turn of the leg or of
// the whole compasses.
QPointF TestCompasses::pencilTip() const
{
    CompassesRightLeg *leg = m_compasses->rightLeg();
    return leg->mapToScene(leg->tip());
}

// Checks the geometry the other tests build on: the hinge at (25, 50), both legs 260 long and an
// opening of 30 degrees.
void TestCompasses::partsAndPlacement()
{
    QCOMPARE(m_compasses->boundingRect(), QRectF(-20, 0, 70, 260));
    // Without the movable flag the graphics framework does not drag the item, so moves have to
    // come from the parts' own handling.
    QCOMPARE(m_compasses->flags(), QGraphicsItem::GraphicsItemFlags());
    const QList<QGraphicsItem *> children = m_compasses->childItems();
    QCOMPARE(children.size(), 3);
    // The hand is made last and lies on top.
    QCOMPARE(children.last(), static_cast<QGraphicsItem *>(m_compasses->hand()));
    QCOMPARE(m_compasses->hand()->hinge(), QPointF(25, 50));
    // Legs 30 degrees apart, both hanging from the hinge.
    const QPointF hinge = m_compasses->mapToScene(QPointF(25, 50));
    // Both lines start at the hinge, so the angle between them is the real opening on the page.
    // The pencil leg's own coordinates have their origin at the hinge.
    const QLineF needle(hinge, m_compasses->needleTip());
    const QLineF pencil(hinge, m_compasses->rightLeg()->mapToScene(QPointF(0, 260)));
    // angleTo() counts counter-clockwise, so 30 and not 330 also says that the pencil lies on the
    // right of the needle.
    QVERIFY2(std::abs(needle.angleTo(pencil) - 30) < 1e-9, qPrintable(QString::number(needle.angleTo(pencil))));
    QVERIFY(std::abs(needle.length() - 260) < 1e-9);
    QVERIFY(pencil.p2().x() > needle.p2().x());
    QCOMPARE(m_compasses->hand()->radiusText(), QStringLiteral("3.7"));
    QCOMPARE(m_compasses->opening(), M_PI / 6);
}

// A positive change closes the legs: the new opening is pi/6 minus the change. The rows sit on
// both sides of the two limits and show that the opening must stay above -1e-6 and below pi, with
// both limits themselves refused.
void TestCompasses::openingLimits_data()
{
    QTest::addColumn<double>("delta");
    QTest::addColumn<bool>("taken");
    const double start = M_PI / 6;
    QTest::newRow("close a little") << 0.1 << true;
    QTest::newRow("open a little") << -0.1 << true;
    // Gives an opening of -0.0000009, slightly past closed and still accepted.
    QTest::newRow("close to just above -1e-6") << start + 0.0000009 << true;
    QTest::newRow("close to -1e-6") << start + 0.000001 << false;
    QTest::newRow("close past it") << start + 0.5 << false;
    QTest::newRow("open to just below pi") << start - M_PI + 1e-9 << true;
    QTest::newRow("open to pi") << start - M_PI << false;
}

// Sends one change and checks that it is taken by all parts or by none.
void TestCompasses::openingLimits()
{
    QFETCH(double, delta);
    QFETCH(bool, taken);
    // Kept to show that a refused change leaves no part half turned.
    const QTransform legBefore = m_compasses->rightLeg()->transform();
    const QString labelBefore = m_compasses->hand()->radiusText();
    // What the pencil leg's opening drag sends.
    emit m_compasses->rightLeg()->AngleChanged(delta);
    if (!taken) {
        // The body and the hand each have an opening of their own. They have to agree after a
        // refusal as well as after a change.
        QCOMPARE(m_compasses->opening(), M_PI / 6);
        QCOMPARE(m_compasses->hand()->opening(), M_PI / 6);
        QCOMPARE(m_compasses->rightLeg()->transform(), legBefore);
        QCOMPARE(m_compasses->hand()->radiusText(), labelBefore);
        return;
    }
    QCOMPARE(m_compasses->opening(), M_PI / 6 - delta);
    QCOMPARE(m_compasses->hand()->opening(), M_PI / 6 - delta);
    const QPointF hinge = m_compasses->mapToScene(QPointF(25, 50));
    const QLineF needle(hinge, m_compasses->needleTip());
    const QLineF pencil(hinge, m_compasses->rightLeg()->mapToScene(QPointF(0, 260)));
    double apart = needle.angleTo(pencil);
    // angleTo() gives 0 to 360, so an opening just below zero comes out near 359.99995.
    // Subtracting a turn brings it back to about -0.00005.
    if (apart > 359)
        apart -= 360;
    QVERIFY2(std::abs(apart - m_compasses->opening() * 180 / M_PI) < 1e-6, qPrintable(QString::number(apart)));
    // The hand turns by half the change, staying on the bisector.
    const QLineF handAxis(m_compasses->hand()->mapToScene(QPointF(25, 50)),
                          m_compasses->hand()->mapToScene(QPointF(25, 0)));
    // The hand's axis is reversed to point down from the hinge, and is compared with the line to
    // the midpoint of the two tips. The legs are equally long, so that line is the bisector.
    const double off = QLineF(handAxis.p2(), handAxis.p1()).angleTo(QLineF(hinge, (needle.p2() + pencil.p2()) / 2));
    // An angle slightly below 360 is as close as one slightly above 0. The tolerance is loose
    // because with the legs almost flat the midpoint is only about 1.3e-7 from the hinge, which
    // makes its direction imprecise.
    QVERIFY2(std::min(off, 360 - off) < 1e-4, qPrintable(QString::number(off)));
}

// Fixes the label at the two ends and at a right angle. It does not start from zero: closed legs
// still show 0.3.
void TestCompasses::radiusLabel_data()
{
    QTest::addColumn<double>("opening");
    QTest::addColumn<QString>("label");
    QTest::newRow("nearly closed") << 0.0 << "0.3";
    QTest::newRow("right angle") << M_PI / 2 << "9.5";
    QTest::newRow("nearly flat") << M_PI - 1e-7 << "13";
}

void TestCompasses::radiusLabel()
{
    QFETCH(double, opening);
    QFETCH(QString, label);
    // The argument is a change and not an opening. For a right angle it is pi/6 - pi/2, or -pi/3,
    // negative because the legs open. Only the hand is told, so this tests the label alone.
    m_compasses->hand()->RadiusMarker(M_PI / 6 - opening);
    QCOMPARE(m_compasses->hand()->radiusText(), label);
}

// The pencil leg has two uses, split at about 230 along its length: the lead below draws and the
// bar above sets the opening. The rows keep 0.1 away from the border on either side.
void TestCompasses::pencilPressStartsAnArcOnlyOnTheLead_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("draws");
    QTest::newRow("lead at 230.1") << 230.1 << true;
    QTest::newRow("lead at 250") << 250.0 << true;
    QTest::newRow("bar at 229.9") << 229.9 << false;
    QTest::newRow("bar at 100") << 100.0 << false;
}

// The same gesture is made on both parts of the leg, and exactly one effect must follow: a drawn
// arc with the opening kept, or a changed opening with nothing drawn.
void TestCompasses::pencilPressStartsAnArcOnlyOnTheLead()
{
    QFETCH(double, y);
    QFETCH(bool, draws);
    QSignalSpy spy(m_compasses, drawArcSignal);
    CompassesRightLeg *leg = m_compasses->rightLeg();
    const double opening = m_compasses->opening();
    ScenePointer pointer(leg);
    const QPointF start = leg->mapToScene(QPointF(10, y));
    const QPointF needle = m_compasses->needleTip();
    // Around the needle, so a stroke keeps its radius.
    QLineF around(needle, start);
    // setAngle() keeps the line's start and length, so the pointer moves 5 degrees about the
    // needle at an unchanged distance.
    around.setAngle(around.angle() + 5);
    pointer.press(start);
    pointer.move(around.p2());
    pointer.release(around.p2());
    QCOMPARE(spy.isEmpty(), !draws);
    // Compared exactly, because a stroke must not touch the opening at all, not even by rounding.
    QCOMPARE(m_compasses->opening() == opening, draws);
    // Holds for both uses: the needle tip is the fixed point of the stroke and is not moved by
    // opening the legs.
    QCOMPARE(m_compasses->needleTip(), needle);
}

// One row for each quadrant and each axis between them. Angles grow counter-clockwise from the
// right, so on screen 90 is up.
void TestCompasses::startAngleQuadrants_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("angle");
    // Offsets of the pencil tip from the needle on screen (y down).
    QTest::newRow("right, level") << QPointF(100, 0) << 360.0;
    QTest::newRow("right, above") << QPointF(100, -100) << 45.0;
    QTest::newRow("straight up") << QPointF(0, -100) << 90.0;
    QTest::newRow("left, above") << QPointF(-100, -100) << 135.0;
    QTest::newRow("left, level") << QPointF(-100, 0) << 180.0;
    QTest::newRow("left, below") << QPointF(-100, 100) << 225.0;
    QTest::newRow("straight down") << QPointF(0, 100) << 270.0;
    QTest::newRow("right, below") << QPointF(100, 100) << 315.0;
    QTest::newRow("on the needle") << QPointF(0, 0) << 0.0;
}

void TestCompasses::startAngleQuadrants()
{
    QFETCH(QPointF, offset);
    QFETCH(double, angle);
    // The offsets are meant on the page, while SetArcStartAngle() takes a point in the item's own
    // coordinates.
    const QPointF tip = m_compasses->mapFromScene(m_compasses->needleTip() + offset);
    m_compasses->SetArcStartAngle(tip);
    QVERIFY2(std::abs(m_compasses->arcStartAngle() - angle) < 1e-4,
             qPrintable(QString::number(m_compasses->arcStartAngle())));
    // A newly set start angle comes with no sweep, so a stroke counts from there.
    QCOMPARE(m_compasses->arcSweep(), 0.0);
    QVERIFY(std::isfinite(m_compasses->arcStartAngle()));
}

void TestCompasses::pencilCircleHasTheSetRadius_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<bool>("sector");
    QTest::newRow("mouse, arc") << false << false;
    QTest::newRow("touch, sector") << true << true;
}

// Follows a whole turn of the pencil and checks three things: the tip keeps its distance while
// turning, the signals mark the start and end of the stroke, and their arguments give the circle.
void TestCompasses::pencilCircleHasTheSetRadius()
{
    QFETCH(bool, touch);
    QFETCH(bool, sector);
    // The second menu entry switches to sectors. It is chosen before the press, so the whole
    // stroke is of that kind.
    if (sector)
        m_compasses->entries().at(1)->trigger();
    QSignalSpy spy(m_compasses, drawArcSignal);
    const QPointF needle = m_compasses->needleTip();
    const QPointF tip = pencilTip();
    // Measured at the lead's tip. The pointer holds the leg at another spot, so its own distance
    // from the needle is not the radius.
    const double radius = QLineF(needle, tip).length();
    CompassesRightLeg *leg = m_compasses->rightLeg();
    ScenePointer pointer(leg, touch);
    // The pointer takes the lead once round the needle, counter-clockwise
    // on screen, in 5 degree steps, a little off the circle.
    const QPointF grip = leg->mapToScene(QPointF(10, 245));
    QLineF path(needle, grip);
    const double startAngle = path.angle();
    pointer.press(grip);
    double maxOff = 0;
    for (int step = 1; step <= 72; ++step) {
        // Each angle is counted from the start and not added to the last one, so rounding in the
        // test does not build up over the 72 steps.
        path.setAngle(startAngle + 5 * step);
        pointer.move(path.p2());
        // Keeps the worst case of the whole turn. A drift that cancelled out by the end would
        // otherwise go unseen.
        maxOff = std::max(maxOff, std::abs(QLineF(needle, pencilTip()).length() - radius));
    }
    pointer.release(path.p2());
    QVERIFY2(maxOff < 0.5, qPrintable(QString::number(maxOff)));
    QCOMPARE(m_compasses->needleTip(), needle);

    // One call for each of the 72 moves and one for the release. The press alone sends none.
    QCOMPARE(spy.count(), 73);
    QVERIFY(spy.first().at(7).toBool());
    QVERIFY(spy.last().at(6).toBool());
    const QList<QVariant> last = spy.last();
    QCOMPARE(last.at(5).toInt(), sector ? int(ArcTypeSector) : int(ArcTypeArc));
    // A full turn has to arrive as 360. A sweep folded back into one turn would give 0 and an
    // empty arc.
    QVERIFY2(std::abs(last.at(4).toDouble() - 360) < 0.5, qPrintable(last.at(4).toString()));
    // The arc the page would make: a circle of the set radius about the needle.
    CustomArcItem arc;
    // The signal's width and height become the extent point, and its other arguments go into
    // setArc() in the same order.
    arc.setArc(last.at(0).toPointF(), QPointF(last.at(1).toDouble(), last.at(2).toDouble()), last.at(3).toDouble(),
               last.at(4).toDouble(), last.at(5).toInt());
    const QPainterPath outline = arc.path();
    QVERIFY(outline.elementCount() > 12);
    // After the line from the centre, every curve ends on the circle.
    for (int i = 1; i < outline.elementCount(); i += 3) {
        // Element 0 is the centre and element 1 the start of the arc. From there each curve takes
        // three elements, so indexes 4, 7 and so on are curve ends. The control points between
        // them lie off the circle and are skipped.
        const QPainterPath::Element e = outline.elementAt(i);
        QVERIFY2(std::abs(QLineF(needle, QPointF(e.x, e.y)).length() - radius) < 0.5, qPrintable(QString::number(i)));
    }
    // The box is centred on the needle, so half its width is the radius.
    QVERIFY(std::abs(last.at(1).toDouble() / 2 - radius) < 0.5);
}

// A stroke must not lose its signal when a move gives no angle, so the drawing side can still
// follow it to its end.
void TestCompasses::drawArcEvenWhenTheTurnCannotBeComputed()
{
    QSignalSpy spy(m_compasses, drawArcSignal);
    CompassesRightLeg *leg = m_compasses->rightLeg();
    ScenePointer pointer(leg);
    // Starts a stroke on the lead. No signal has gone out at this point, which is why the count
    // below is 1.
    pointer.press(leg->mapToScene(QPointF(10, 250)));
    const QTransform before = m_compasses->transform();
    // From the needle tip itself: no direction, no turn, but the call goes out.
    const QPointF needle = m_compasses->needleTip();
    // The turn is taken from the directions of two points seen from the needle. The first point is
    // the needle itself, so its line has no length and no angle.
    m_compasses->Rotate(needle, needle + QPointF(10, 0), false, true);
    QCOMPARE(m_compasses->transform(), before);
    QCOMPARE(spy.count(), 1);
    // A division by the zero length must not reach the sweep as a value that is not a number.
    QVERIFY(std::isfinite(spy.first().at(4).toDouble()));
    pointer.release(leg->mapToScene(QPointF(10, 250)));
    // The release adds the closing call even though the stroke never turned.
    QCOMPARE(spy.count(), 2);
    QVERIFY(spy.last().at(6).toBool());
}

// Drags the bar of the pencil leg about the hinge, where the opening is measured, and not about
// the needle as in a stroke.
void TestCompasses::openingDragTurnsTheLegAndHand()
{
    CompassesRightLeg *leg = m_compasses->rightLeg();
    const QPointF hinge = m_compasses->mapToScene(QPointF(25, 50));
    const QPointF grip = leg->mapToScene(QPointF(10, 150));
    // Turning this line about the hinge keeps the grip at the same distance along the leg.
    QLineF arm(hinge, grip);
    arm.setAngle(arm.angle() + 10);
    QSignalSpy spy(m_compasses, drawArcSignal);
    ScenePointer(leg).drag(grip, arm.p2());
    // Turned anticlockwise on screen: the legs open by 10 degrees.
    QVERIFY2(std::abs(m_compasses->opening() - (M_PI / 6 + M_PI / 18)) < 1e-4,
             qPrintable(QString::number(m_compasses->opening())));
    QCOMPARE(m_compasses->hand()->opening(), m_compasses->opening());
    QVERIFY(spy.isEmpty());
    // A move onto the hinge cannot be turned: nothing changes.
    const double opening = m_compasses->opening();
    ScenePointer pointer(leg);
    pointer.press(grip);
    // A line from the hinge to the hinge has no direction, so no change can be worked out from it.
    pointer.move(hinge);
    pointer.release(hinge);
    QCOMPARE(m_compasses->opening(), opening);
}

// What a drag on the hand does depends on where it starts: the knob at y 10 turns the compasses,
// the body at y 60 moves them.
void TestCompasses::knobTurnsBodyAndNeedleMove()
{
    const QPointF needle = m_compasses->needleTip();
    CompassesHand *hand = m_compasses->hand();
    QSignalSpy spy(m_compasses, drawArcSignal);
    // The knob: a turn about the needle tip, nothing drawn.
    const QPointF knob = hand->mapToScene(QPointF(25, 10));
    QLineF arm(needle, knob);
    // Ten degrees clockwise on screen, with the pointer kept at its distance from the needle tip.
    arm.setAngle(arm.angle() - 10);
    ScenePointer(hand).drag(knob, arm.p2());
    QVERIFY(m_compasses->transform() != QTransform());
    // The turn is about the needle tip, so the tip has to stay where it was while the transform
    // changes.
    QVERIFY(QLineF(m_compasses->needleTip(), needle).length() < 1e-9);
    QVERIFY(spy.isEmpty());
    // The body and the needle leg move the compasses.
    const QPointF before = m_compasses->pos();
    const QPointF body = hand->mapToScene(QPointF(25, 60));
    ScenePointer(hand).drag(body, body + QPointF(30, 20));
    // The compasses are still turned by the knob here, yet the position changes by exactly the
    // pointer's path on the page.
    QCOMPARE(m_compasses->pos(), before + QPointF(30, 20));
    const QPointF needleGrip = m_compasses->leftLeg()->mapToScene(QPointF(-10, 100));
    ScenePointer(m_compasses->leftLeg(), true).drag(needleGrip, needleGrip + QPointF(-40, 0));
    // Adds to the move before: 30 - 40 gives -10 across, and the 20 down stays.
    QCOMPARE(m_compasses->pos(), before + QPointF(-10, 20));
    // A press that was dragged does not count as a click, so none of these drags opened the menu.
    QVERIFY(!m_compasses->menu()->isVisible());
}

// A press and release without a move opens the menu when it is on the hand. On either leg it does
// nothing.
void TestCompasses::menuFromTheHandOnly()
{
    ScenePointer leg(m_compasses->leftLeg());
    const QPointF onLeg = m_compasses->leftLeg()->mapToScene(QPointF(-10, 100));
    leg.press(onLeg);
    leg.release(onLeg);
    ScenePointer pencil(m_compasses->rightLeg());
    const QPointF onPencil = m_compasses->rightLeg()->mapToScene(QPointF(10, 100));
    pencil.press(onPencil);
    pencil.release(onPencil);
    // Checked after both legs and before the hand, whose click would hide a menu opened too early.
    QVERIFY(!m_compasses->menu()->isVisible());
    ScenePointer hand(m_compasses->hand(), true);
    const QPointF knob = m_compasses->hand()->mapToScene(QPointF(25, 10));
    hand.press(knob);
    hand.release(knob);
    QVERIFY(m_compasses->menu()->isVisible());
    QStringList names;
    for (QAction *a : m_compasses->entries())
        names << a->text();
    // The order matters beyond the display, since other tests pick the entries by index.
    QCOMPARE(names, QStringList({"Draw Arc", "Draw Sector", "Reset", "Quit"}));
    // Arc and sector exclude each other, also when the checked one is chosen.
    QAction *arc = m_compasses->entries().at(0);
    QAction *sector = m_compasses->entries().at(1);
    arc->trigger();
    QVERIFY(arc->isChecked() && !sector->isChecked() && !m_compasses->sectorMode());
    sector->trigger();
    QVERIFY(!arc->isChecked() && sector->isChecked() && m_compasses->sectorMode());
    // Triggering a checkable action a second time would normally uncheck it, which would leave
    // neither mode chosen.
    sector->trigger();
    QVERIFY(!arc->isChecked() && sector->isChecked() && m_compasses->sectorMode());
}

// Only a drag of the hand's body can throw the compasses away. The needle leg moves them too, but
// letting it go over the bin leaves them on the page.
void TestCompasses::recycleBinFromTheHandBodyOnly()
{
    // Sets up the shared tools first, as the bin is fetched from them on the next line.
    WorkSpace::initializeStaticTool();
    RecycleBin *bin = WorkSpace::recycleBin();
    bin->show();
    // Passed to the release as a second point, apart from the scene position, so the pointer can
    // end on the bin while the compasses have moved by only 5.
    const QPoint onBin = bin->geometry().center();
    ScenePointer leg(m_compasses->leftLeg());
    const QPointF onLeg = m_compasses->leftLeg()->mapToScene(QPointF(-10, 100));
    leg.press(onLeg);
    leg.move(onLeg + QPointF(5, 0));
    leg.release(onLeg + QPointF(5, 0), onBin);
    QVERIFY(m_compasses->scene());
    ScenePointer hand(m_compasses->hand());
    const QPointF body = m_compasses->hand()->mapToScene(QPointF(25, 60));
    hand.press(body);
    hand.move(body + QPointF(5, 0));
    hand.release(body + QPointF(5, 0), onBin);
    // The item is taken off the page but not deleted: cleanup() still uses the pointer and deletes
    // it.
    QVERIFY(!m_compasses->scene());
    // The bin belongs to the class and not to this page, so left visible it would be there for the
    // tests that follow.
    bin->hide();
}

// Reset undoes the turn and centres the compasses but leaves the legs as they were opened.
void TestCompasses::resetKeepsTheOpening()
{
    // Negative, so it opens the legs by 0.2.
    m_compasses->AngleChange(-0.2);
    m_compasses->setTransform(QTransform().rotate(40));
    m_compasses->doReset();
    QCOMPARE(m_compasses->transform(), QTransform());
    QCOMPARE(m_compasses->opening(), M_PI / 6 + 0.2);
    // The bounds are 70 by 260 on an 800 by 600 page, so the position is (365, 170).
    QCOMPARE(m_compasses->pos(), QPointF((800 - 70) / 2.0, (600 - 260) / 2.0));
}

void TestCompasses::onAShownPageAndDeletedWithIt()
{
    // Made on a page that a view shows, the compasses are asked for their
    // bounds before all their parts exist, and again while each part is
    // deleted; they show, go, and go with the page.
    auto shown = std::make_unique<ShownPage>(QSize(300, 400));
    // The picture to compare with, taken before the compasses exist.
    const QImage empty = shown->view.grab().toImage();
    // Passing the parent puts the item on the shown page while its constructor is still running.
    // Adding it afterwards would not exercise that.
    auto *compasses = new CustomCompassesItem(shown->page->parentItem());
    compasses->setPos(100, 60);
    QVERIFY(shown->view.grab().toImage() != empty);
    delete compasses;
    // The exact starting picture must come back, with no traces left where the parts were.
    QCOMPARE(shown->view.grab().toImage(), empty);
    // The pointer is not kept, as the page's parent item owns the compasses and deletes them when
    // the page goes.
    new CustomCompassesItem(shown->page->parentItem());
    shown.reset();
}

QTEST_MAIN(TestCompasses)
#include "tst_compasses.moc"
