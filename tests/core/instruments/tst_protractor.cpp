/*
 * Moves, turns, stretches and taps a protractor with simulated mouse and touch input, and checks
 * its geometry and the drawArc signals it sends. The fixture puts the item at (100, 50) on an 800
 * by 600 page with its default width of 266, and the literal coordinates in the tests follow from
 * that. Points on the dial are given as an angle and a radius, which at() turns into scene points,
 * also when the protractor is turned. Arc tests look at the signal's arguments by position: 0 is
 * the top left, 1 and 2 the diameters, 3 the start angle, 4 the sweep, 5 the kind, 6 the end flag
 * and 7 the start flag.
 */
#include "canvas/page/workspace.h"
#include "instruments/customarcitem.h"
#include "instruments/customprotractoritem.h"
#include "instruments/measuretooltype.h"
#include "platform/screeninfo.h"
#include "scenepointer.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

// The protractor: size from the screen, the half-disc shape, what a press
// takes, arc drawing along the rim, and the angle between the arms.
class TestProtractor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void defaultWidthComesFromTheScreen();
    void shapeIsTheHalfDiscAndStrip_data();
    void shapeIsTheHalfDiscAndStrip();
    void pressPrecedence_data();
    void pressPrecedence();
    void arcAlongTheRim_data();
    void arcAlongTheRim();
    void nothingIsDrawnBelowTheDiameter();
    void tapsDifferByPointer();
    void labelIsCappedAt360();
    void turnedProtractorStartsAtItemAngleMinusRotation();
    void turnAtTheCentreDoesNothing();
    void angleBetweenTheArms_data();
    void angleBetweenTheArms();
    void armsFoldOntoTheCircleAndAboveTheDiameter();
    void stretchHoldsAt250AndResetsTheArms();
    void nextPageCentresTheFullSquare();
    void menuChoosesTheKind();

private:
    // Scene point of the protractor's own angle (degrees) at radius r.
    QPointF at(double degrees, double r) const;
    std::unique_ptr<WorkSpace> m_page;
    // Deleted by cleanup, not left to the page, because some tests take it off the page or put it
    // on another one.
    CustomProtractorItem *m_protractor = nullptr;
};

void TestProtractor::init()
{
    m_page = std::make_unique<WorkSpace>(0, 0, 800, 600);
    m_protractor = new CustomProtractorItem;
    m_page->addItem(m_protractor);
    // Tests that check for movement compare with exactly this position.
    m_protractor->setPos(100, 50);
}

void TestProtractor::cleanup()
{
    // The order matters: a menu left open is closed first, then the item leaves its scene and is
    // deleted, and only then does the page go. A page destroyed with the item still on it would
    // delete it too.
    m_protractor->menu()->hide();
    if (m_protractor->scene())
        m_page->removeItem(m_protractor);
    delete m_protractor;
    m_page.reset();
    // The override would outlive the test and change the default width in the following ones.
    ScreenInfo::resetOverride();
}

// Scene y grows downwards, hence the minus sign: angles run counter-clockwise from the right, as
// on the dial. With the default item at(90, 120) is (133, 13) in the item and (233, 63) in the
// scene.
QPointF TestProtractor::at(double degrees, double r) const
{
    const double a = degrees * M_PI / 180;
    return m_protractor->mapToScene(m_protractor->centre() + QPointF(r * std::cos(a), -r * std::sin(a)));
}

void TestProtractor::defaultWidthComesFromTheScreen()
{
    // The offscreen screen is 800 wide.
    QCOMPARE(m_protractor->width(), 266.0);
    // A third of the screen width, cut to a whole number: 800 / 3 gives 266, and below 1201 / 3
    // gives 400.
    QCOMPARE(m_protractor->height(), 266.0);
    // Only the upper half is covered, plus 10 below the diameter: 133 + 10 = 143.
    QCOMPARE(m_protractor->boundingRect(), QRectF(0, 0, 266, 143));
    QCOMPARE(m_protractor->arm1End(), QPointF(0.6 * 266, 0.25 * 266 - 20));
    ScreenInfo::setOverride(QRect(0, 0, 1201, 900));
    m_protractor->doReset();
    QCOMPARE(m_protractor->width(), 400.0);
    // A reset also centres the item on the page. The height used is the half disc's, 400 / 2 + 10
    // = 210, which gives (200, 195).
    QCOMPARE(m_protractor->pos(), QPointF((800 - 400) / 2.0, (600 - 210) / 2.0));
}

void TestProtractor::shapeIsTheHalfDiscAndStrip_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    // Width 266: centre (133, 133), radius 133.
    QTest::newRow("centre") << QPointF(133, 130) << true;
    QTest::newRow("top of the rim") << QPointF(133, 2) << true;
    // The strip below the diameter at 133 belongs to the shape at 136 but no longer at 139,
    // although the bounding rectangle reaches 143.
    QTest::newRow("strip") << QPointF(5, 136) << true;
    QTest::newRow("below the strip") << QPointF(133, 139) << false;
    // Inside the rectangle but about 181 from the centre, well beyond the radius of 133.
    QTest::newRow("corner of the square") << QPointF(5, 5) << false;
}

void TestProtractor::shapeIsTheHalfDiscAndStrip()
{
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    QCOMPARE(m_protractor->shape().contains(point), inside);
}

// Each row names the single reaction a press at that point may cause. Points just inside and just
// outside a limit come in pairs where the limit matters.
void TestProtractor::pressPrecedence_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QString>("mode");
    // Handles: rotate centre (76.5, 123), stretch centre (209.5, 123).
    QTest::newRow("rotate handle at 10") << QPointF(66.5, 123) << "rotate";
    QTest::newRow("stretch handle at 10") << QPointF(209.5, 113) << "stretch";
    // The rim band starts at radius 133 - 30 = 103.
    QTest::newRow("rim at 103") << QPointF(133 + 103, 133) << "arc";
    QTest::newRow("inside the rim at 102.9") << QPointF(133 + 102.9, 132) << "move";
    // Arm 1 ends at (159.6, 46.5): exactly 20 away does not take it.
    QTest::newRow("arm 1 at 19.9") << QPointF(159.6, 66.4) << "arm1";
    QTest::newRow("arm 1 at 20") << QPointF(159.6, 66.5) << "move";
    QTest::newRow("arm 2") << QPointF(106.4, 50) << "arm2";
    QTest::newRow("body") << QPointF(133, 100) << "move";
}

// Makes the same short drag for each row and looks at everything that could have changed.
// Comparing each effect with the mode also shows that the others did not happen.
void TestProtractor::pressPrecedence()
{
    QFETCH(QPointF, press);
    QFETCH(QString, mode);
    QSignalSpy arcs(m_protractor, &CustomProtractorItem::drawArc);
    const QPointF arm1 = m_protractor->arm1End();
    const QPointF arm2 = m_protractor->arm2End();
    const double width = m_protractor->width();
    ScenePointer pointer(m_protractor);
    const QPointF start = m_protractor->mapToScene(press);
    // Up and left, staying above the diameter.
    const QPointF end = start + QPointF(-6, -8);
    pointer.press(start);
    pointer.move(end);
    pointer.release(end);
    QCOMPARE(m_protractor->transform() != QTransform(), mode == "rotate");
    QCOMPARE(m_protractor->width() != width, mode == "stretch");
    QCOMPARE(!arcs.isEmpty(), mode == "arc");
    QCOMPARE(m_protractor->pos() != QPointF(100, 50), mode == "move");
    // A stretch puts the arms back to their places for the new size.
    if (mode != "stretch") {
        // An arm's end may move only when that arm was pressed, so dragging the whole protractor
        // must leave both ends alone in item coordinates.
        QCOMPARE(m_protractor->arm1End() != arm1, mode == "arm1");
        QCOMPARE(m_protractor->arm2End() != arm2, mode == "arm2");
    }
}

// "start" is the angle the arc should begin at, and "step" is how far each of four moves turns;
// negative steps go clockwise.
void TestProtractor::arcAlongTheRim_data()
{
    QTest::addColumn<double>("pressed");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("step");
    QTest::newRow("right end") << 0.0 << 0.0 << 10.0;
    QTest::newRow("top") << 90.0 << 90.0 << 10.0;
    QTest::newRow("top, clockwise") << 90.0 << 90.0 << -10.0;
    QTest::newRow("left end, clockwise") << 180.0 << 180.0 << -10.0;
    // On the strip below the diameter the angle is folded upwards.
    QTest::newRow("strip, right") << -2.0 << 2.0 << 10.0;
}

// Draws one arc and checks the whole series of signals. The pointer moves at a smaller radius than
// it was pressed at, since only its direction should count.
void TestProtractor::arcAlongTheRim()
{
    QFETCH(double, pressed);
    QFETCH(double, start);
    QFETCH(double, step);
    QSignalSpy spy(m_protractor, &CustomProtractorItem::drawArc);
    ScenePointer pointer(m_protractor);
    pointer.press(at(pressed, 120));
    // The press alone sends nothing. The start flag comes with the first move.
    QVERIFY(spy.isEmpty());
    QVERIFY(std::abs(m_protractor->arcStartAngle() - start) < 1e-3);
    for (int k = 1; k <= 4; ++k)
        pointer.move(at(pressed + step * k, 110));
    pointer.release(at(pressed + step * 4, 110));
    // Four moves and the release. The release repeats the last sweep, so the expected sweeps for a
    // step of 10 are 10, 20, 30, 40 and 40.
    QCOMPARE(spy.count(), 5);
    for (int i = 0; i < spy.count(); ++i) {
        const QList<QVariant> call = spy.at(i);
        // The whole circle in scene coordinates.
        QCOMPARE(call.at(0).toPointF(), m_protractor->mapToScene(QPointF(0, 0)));
        // Width and height are both the full diameter even though only half of the disc is shown.
        QCOMPARE(call.at(1).toDouble(), 266.0);
        QCOMPARE(call.at(2).toDouble(), 266.0);
        QVERIFY(std::abs(call.at(3).toDouble() - start) < 1e-3);
        QCOMPARE(call.at(5).toInt(), int(ArcTypeArc));
        QCOMPARE(call.at(7).toBool(), i == 0);
        QCOMPARE(call.at(6).toBool(), i == 4);
        // Counter-clockwise pointer movement adds to the sweep.
        QVERIFY2(std::abs(call.at(4).toDouble() - step * std::min(i + 1, 4)) < 1e-3, qPrintable(call.at(4).toString()));
    }
    // The label shows the size of the sweep without a sign, so the clockwise rows read 40 as well.
    QCOMPARE(m_protractor->sweepLabel(), QStringLiteral("40"));
}

void TestProtractor::nothingIsDrawnBelowTheDiameter()
{
    QSignalSpy spy(m_protractor, &CustomProtractorItem::drawArc);
    ScenePointer pointer(m_protractor);
    pointer.press(at(-3, 120));
    // Neither of these two moves sends a signal, as the direction is below the diameter.
    pointer.move(at(-20, 120));
    pointer.move(at(-40, 120));
    pointer.release(at(-40, 120));
    // Only the release's end call: a page ignores it without a start.
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.first().at(6).toBool());
    QVERIFY(!spy.first().at(7).toBool());
}

// A tap is a press and release without movement. Both pointers open the menu, but only touch also
// sends a drawArc.
void TestProtractor::tapsDifferByPointer()
{
    QSignalSpy spy(m_protractor, &CustomProtractorItem::drawArc);
    ScenePointer mouse(m_protractor);
    mouse.press(at(45, 120));
    mouse.release(at(45, 120));
    QVERIFY(m_protractor->menu()->isVisible());
    QCOMPARE(spy.count(), 0);
    // Closed again, so that the touch tap has to open the menu itself for the next check to hold.
    m_protractor->menu()->hide();

    ScenePointer touch(m_protractor, true);
    touch.press(at(45, 120));
    touch.release(at(45, 120));
    QVERIFY(m_protractor->menu()->isVisible());
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.first().at(6).toBool());
    // The one signal is start and end at once, with a sweep of zero.
    QVERIFY(spy.first().at(7).toBool());
    QCOMPARE(spy.first().at(4).toDouble(), 0.0);
}

// The drawn sweep goes on adding up, while the label stops at a full circle.
void TestProtractor::labelIsCappedAt360()
{
    ScenePointer pointer(m_protractor);
    pointer.press(at(1, 120));
    // Three passes over the top: 3 x 178 degrees drawn; below the diameter
    // the turn is followed but nothing is added.
    for (int pass = 0; pass < 3; ++pass) {
        for (int d = 10; d <= 359; d += 10)
            pointer.move(at(d, 120));
        // 361 degrees is the same place as 1 degree, so each pass ends where the first one began.
        pointer.move(at(361, 120));
    }
    pointer.release(at(1, 120));
    // Three passes give about 3 * 178 = 534, which shows that the cap applies to the label only.
    QVERIFY(m_protractor->arcSweep() > 500);
    QCOMPARE(m_protractor->sweepLabel(), QStringLiteral("360"));
}

void TestProtractor::turnedProtractorStartsAtItemAngleMinusRotation()
{
    ScenePointer pointer(m_protractor);
    // A 30 degree clockwise turn about the centre by the rotate handle.
    const QPointF centre = m_protractor->mapToScene(m_protractor->centre());
    // rotateHandle() is a corner of the handle; adding (10, 10) gives its middle.
    const QPointF handle = m_protractor->mapToScene(m_protractor->rotateHandle() + QPointF(10, 10));
    const QLineF arm(centre, handle);
    QLineF turned = arm;
    // QLineF counts angles counter-clockwise, so taking 30 away turns the line clockwise, which
    // the item reports as a rotation of +30.
    turned.setAngle(arm.angle() - 30);
    pointer.press(handle);
    pointer.move(turned.p2());
    pointer.release(turned.p2());
    QVERIFY2(std::abs(m_protractor->rotation() - 30) < 1e-3, qPrintable(QString::number(m_protractor->rotation())));
    QSignalSpy spy(m_protractor, &CustomProtractorItem::drawArc);
    pointer.press(at(0.5, 120));
    pointer.move(at(10, 120));
    pointer.release(at(10, 120));
    QVERIFY(!spy.isEmpty());
    // The pressed angle on the dial minus the rotation: 0.5 - 30 = -29.5.
    QVERIFY2(std::abs(spy.first().at(3).toDouble() + 29.5) < 1e-3, qPrintable(spy.first().at(3).toString()));
    // The arc item built from it starts where the pointer started on screen.
    CustomArcItem arc;
    const QPointF topLeft = spy.first().at(0).toPointF();
    arc.setArc(topLeft, QPointF(266, 266), spy.last().at(3).toDouble(), spy.last().at(4).toDouble(), ArcTypeArc);
    QPainterPath ends;
    // Finds the start point from the signal's rectangle and angle alone. It has to meet the place
    // on the rim, at the full radius of 133, that the turned protractor shows for 0.5 degrees.
    ends.arcMoveTo(QRectF(topLeft, QSizeF(266, 266)), spy.last().at(3).toDouble());
    const QPointF onRim = at(0.5, 133);
    // Within the curve approximation of the circle.
    QVERIFY2(QLineF(ends.currentPosition(), onRim).length() < 0.05, qPrintable(QStringLiteral("%1,%2 %3,%4")
                                                                                   .arg(ends.currentPosition().x())
                                                                                   .arg(ends.currentPosition().y())
                                                                                   .arg(onRim.x())
                                                                                   .arg(onRim.y())));
}

// With the pointer on the centre there is no direction to turn towards, so the item has to keep
// its angle.
void TestProtractor::turnAtTheCentreDoesNothing()
{
    ScenePointer pointer(m_protractor);
    const QPointF centre = m_protractor->mapToScene(m_protractor->centre());
    pointer.press(m_protractor->mapToScene(m_protractor->rotateHandle() + QPointF(10, 10)));
    pointer.move(centre);
    pointer.release(centre);
    QCOMPARE(m_protractor->transform(), QTransform());
    QCOMPARE(m_protractor->rotation(), 0.0);
}

// The angle lies between the arms whichever was set first, and it starts at the smaller of the two
// directions. The text has one decimal and a degree sign.
void TestProtractor::angleBetweenTheArms_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("start");
    QTest::newRow("30 and 150") << 30.0 << 150.0 << QStringLiteral("120.0\u00B0") << 30.0;
    QTest::newRow("150 and 30") << 150.0 << 30.0 << QStringLiteral("120.0\u00B0") << 30.0;
    QTest::newRow("same direction") << 60.0 << 60.0 << QStringLiteral("0.0\u00B0") << 60.0;
    QTest::newRow("45 and 90") << 45.0 << 90.0 << QStringLiteral("45.0\u00B0") << 45.0;
}

void TestProtractor::angleBetweenTheArms()
{
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(QString, text);
    QFETCH(double, start);
    ScenePointer pointer(m_protractor);
    // Radius 60 is inside the rim band and within the arms' reach, so the ends land exactly where
    // they are dropped.
    pointer.drag(m_protractor->mapToScene(m_protractor->arm1End()), at(first, 60));
    pointer.drag(m_protractor->mapToScene(m_protractor->arm2End()), at(second, 60));
    QCOMPARE(m_protractor->armAngleText(), text);
    double s = 0, sweep = 0;
    m_protractor->armAngle(s, sweep);
    // With both arms in one direction there is no span to start from, so a sweep near zero is
    // accepted in place of the start angle.
    QVERIFY2(std::abs(s - start) < 1e-6 || (text.startsWith("0.0") && std::abs(sweep) < 1e-6),
             qPrintable(QString::number(s)));
}

void TestProtractor::armsFoldOntoTheCircleAndAboveTheDiameter()
{
    ScenePointer pointer(m_protractor);
    const QPointF c = m_protractor->centre();
    // Beyond the rim band: onto radius (266 - 80) / 2 = 93 in the same direction.
    pointer.drag(m_protractor->mapToScene(m_protractor->arm1End()), at(45, 110));
    const QPointF arm = m_protractor->arm1End();
    // The drop was at radius 110 and is pulled in to 93, with the direction kept.
    QVERIFY(std::abs(QLineF(c, arm).length() - 93) < 1e-9);
    QVERIFY(std::abs(QLineF(c, arm).angle() - 45) < 1e-6);
    // Below the diameter: held on the diameter line.
    pointer.drag(m_protractor->mapToScene(m_protractor->arm2End()), at(-30, 50));
    // The height of the centre, so the arm lies flat on the diameter.
    QCOMPARE(m_protractor->arm2End().y(), 133.0);
}

void TestProtractor::stretchHoldsAt250AndResetsTheArms()
{
    ScenePointer pointer(m_protractor);
    // Moves an arm away from its default first; otherwise the reset by the stretch would not be
    // visible.
    pointer.drag(m_protractor->mapToScene(m_protractor->arm1End()), at(20, 60));
    const QPointF handle = m_protractor->mapToScene(m_protractor->stretchHandle() + QPointF(10, 10));
    pointer.drag(handle, handle + QPointF(-100, 0));
    // A pull of 100 to the left stops at the smallest width, 250.
    QCOMPARE(m_protractor->width(), 250.0);
    QCOMPARE(m_protractor->boundingRect(), QRectF(0, 0, 250, 135));
    // The default place worked out for the new width: 0.6 * 250 = 150 and 0.25 * 250 - 20 = 42.5.
    QCOMPARE(m_protractor->arm1End(), QPointF(150, 0.25 * 250 - 20));
    // The top-left corner stays.
    QCOMPARE(m_protractor->pos(), QPointF(100, 50));
}

void TestProtractor::nextPageCentresTheFullSquare()
{
    m_protractor->removeFromScene();
    QVERIFY(!m_protractor->scene());
    // Off a page the rectangle is the full square, not the half disc with its 143.
    QCOMPARE(m_protractor->boundingRect(), QRectF(0, 0, 266, 266));
    WorkSpace next(0, 0, 800, 600);
    next.addItem(m_protractor);
    // Just after joining the new page the rectangle is still the square, so centring with it gives
    // (800 - 266) / 2 = 267 and (600 - 266) / 2 = 167.
    const QRectF b = m_protractor->boundingRect();
    QCOMPARE(QPointF((800 - b.width()) / 2, (600 - b.height()) / 2), QPointF(267, 167));
    // The local page would delete the item on leaving this function, and cleanup would then delete
    // it again.
    next.removeItem(m_protractor);
}

void TestProtractor::menuChoosesTheKind()
{
    // The tests below pick entries by index, so the order checked here has to stay in step with
    // them.
    const QList<QAction *> entries = m_protractor->entries();
    QStringList names;
    for (QAction *a : entries)
        names << a->text();
    QCOMPARE(names, QStringList({"Draw Arc", "Draw Sector", "Draw Angle", "Reset", "Quit"}));
    QVERIFY(entries[0]->isChecked());
    // Choosing one kind has to clear the mark on the others.
    entries[2]->trigger();
    QCOMPARE(m_protractor->arcType(), int(ArcTypeAngle));
    QVERIFY(!entries[0]->isChecked());
    entries[1]->trigger();
    QCOMPARE(m_protractor->arcType(), int(ArcTypeSector));
    QSignalSpy spy(m_protractor, &CustomProtractorItem::drawArc);
    ScenePointer pointer(m_protractor);
    pointer.press(at(20, 120));
    pointer.move(at(40, 120));
    pointer.release(at(40, 120));
    // The chosen kind has to travel with the signal, since it is the receiver that builds the
    // shape.
    QCOMPARE(spy.last().at(5).toInt(), int(ArcTypeSector));
    // Quit also takes it off the page.
    entries[4]->trigger();
    QVERIFY(!m_protractor->scene());
}

QTEST_MAIN(TestProtractor)
#include "tst_protractor.moc"
