/*
 * Sends lists of touch points straight to an item's touchEvent and checks its transform, position,
 * undo stack and page recording. While the list holds two points the item scales and turns about
 * its own centre without any command; once it holds a single point the result is snapped, pushed
 * as one undo step and taken as the new baseline. Each touch point carries a last and a current
 * position, so each event is a relative step. The tests build their own fixture or scene and share
 * nothing.
 */
#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "commands/undocommandtype.h"
#include "motionitem.h"
#include "pagefixture.h"

#include <QGraphicsRectItem>
#include <QTest>
#include <QtMath>
#include <limits>

// Two-finger scale and rotation of a page item through its touch hook, and
// the commit with the rotation snap when the pinch ends.
class tst_Pinch : public QObject
{
    Q_OBJECT

private slots:
    void fingersApartScaleBy107_data();
    void fingersApartScaleBy107();
    void rotationIsASecondStepAboutTheCentre();
    void stationaryFingerStates_data();
    void stationaryFingerStates();
    void liftingAFingerCommitsWithSnap();
    void commitSnapTable_data();
    void commitSnapTable();
    void commitOffAPage();
    void secondFingerAfterADragCommitsTheMove();
    void everyEventIsRecorded();
    void degenerateFingers_data();
    void degenerateFingers();
};

namespace {
using TP = QTouchEvent::TouchPoint;

// Angle of the item's top edge on the screen, counter-clockwise, 0 to 360.
double topEdgeAngle(const QGraphicsItem &item)
{
    const QRectF r = item.boundingRect();
    // QLineF::angle counts counter-clockwise on a screen with y pointing down, while
    // QTransform::rotate turns clockwise, so rotate(4) reads as 356 here.
    return QLineF(item.mapToScene(r.topLeft()), item.mapToScene(r.topRight())).angle();
}

// A single NaN or infinite entry is enough to make the whole transform unusable, so all nine are
// looked at.
bool isFinite(const QTransform &t)
{
    for (double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
        if (!qIsFinite(v))
            return false;
    return true;
}

// The edge angle as the distance to the nearest multiple of 360.
double angleOffAxis(double angle, double axis)
{
    // Adding 720 keeps the argument of fmod positive for angles and axes within 0 to 360. Angle
    // 359 against axis 0 gives 359, and the shorter way round is 360 - 359 = 1.
    double d = std::fmod(angle - axis + 720.0, 360.0);
    return qMin(d, 360.0 - d);
}
} // namespace

void tst_Pinch::fingersApartScaleBy107_data()
{
    QTest::addColumn<int>("idA");
    QTest::addColumn<int>("idB");
    // The page's slots, and raw X11 touch sequence numbers: items go by the
    // order of the list, never by the id.
    QTest::newRow("slots") << 0 << 1;
    QTest::newRow("sequence numbers") << 4711 << 4712;
}

void tst_Pinch::fingersApartScaleBy107()
{
    QFETCH(int, idA);
    QFETCH(int, idB);
    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    const QPointF centre = item->mapToScene(QPointF(50, 25));

    // 100 units apart, then 110: the step is damped to 7 per cent.
    item->touchEvent({touchPoint(idA, Qt::TouchPointMoved, QPointF(100, 100), QPointF(95, 100)),
                      touchPoint(idB, Qt::TouchPointMoved, QPointF(200, 100), QPointF(205, 100))});
    // 1 + (110 / 100 - 1) * 0.7 = 1.07. The fingers move apart along their line, so there is no
    // turn and m12 stays 0.
    QVERIFY(qAbs(item->transform().m11() - 1.07) < 1e-12);
    QVERIFY(qAbs(item->transform().m22() - 1.07) < 1e-12);
    QVERIFY(qAbs(item->transform().m12()) < 1e-12);
    // The centre must keep its place on the scene, since scaling about the item's origin would
    // shift it.
    QVERIFY(QLineF(item->mapToScene(QPointF(50, 25)), centre).length() < 1e-9);

    // The same distances once more: the factor multiplies onto the transform already there, 1.07 *
    // 1.07 = 1.1449, and does not replace it.
    item->touchEvent({touchPoint(idA, Qt::TouchPointMoved, QPointF(100, 100), QPointF(95, 100)),
                      touchPoint(idB, Qt::TouchPointMoved, QPointF(200, 100), QPointF(205, 100))});
    QVERIFY(qAbs(item->transform().m11() - 1.07 * 1.07) < 1e-12);
    // Nothing is committed while two fingers stay down.
    QCOMPARE(fixture.stack.count(), 0);
    // The baseline for the undo step keeps its value during the pinch, so that the later commit
    // spans all of it.
    QCOMPARE(item->transformBeforeChanged(), QTransform());
}

void tst_Pinch::rotationIsASecondStepAboutTheCentre()
{
    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    // Moves the item well away from the fingers, so a turn about a finger or the scene origin
    // would carry the centre off and be noticed.
    item->setPos(300, 300);
    const QPointF centre = item->mapToScene(QPointF(50, 25));

    // A stays, B moves down: a turn of atan(0.1) clockwise, and the finger
    // distance grows from 100 to sqrt(10100).
    item->touchEvent({touchPoint(0, Qt::TouchPointStationary, QPointF(100, 100), QPointF(100, 100)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(200, 100), QPointF(200, 110))});
    const double degrees = std::atan(0.1) * 180 / M_PI;
    // The distance grows to about 100.499, so after damping s is about 1.0035.
    const double s = 1 + (std::sqrt(10100.0) / 100 - 1) * 0.7;
    // atan(0.1) is about 5.71 degrees; turned clockwise, the edge reads about 354.29.
    QVERIFY2(qAbs(angleOffAxis(topEdgeAngle(*item), 360 - degrees)) < 1e-4,
             qPrintable(QString::number(topEdgeAngle(*item))));
    const QTransform t = item->transform();
    // A rotation keeps the length of the matrix's first row, so the length gives the scale alone.
    QVERIFY(qAbs(std::hypot(t.m11(), t.m12()) - s) < 1e-6);
    QVERIFY(QLineF(item->mapToScene(QPointF(50, 25)), centre).length() < 1e-9);

    // Scale first, then rotate, each about the centre.
    QTransform expected;
    expected.translate(50, 25);
    expected.scale(s, s);
    expected.translate(-50, -25);
    QTransform rotated = expected;
    rotated.translate(50, 25);
    // The turn is worked out in float here and converted from radians to degrees; the tolerances
    // below are wide enough for the difference to the double value above.
    rotated.rotate(std::atan(0.1f) * 57.29577951308232);
    rotated.translate(-50, -25);
    QVERIFY(qAbs(t.m11() - rotated.m11()) < 1e-6 && qAbs(t.m12() - rotated.m12()) < 1e-6);
    QVERIFY(qAbs(t.dx() - rotated.dx()) < 1e-4 && qAbs(t.dy() - rotated.dy()) < 1e-4);
}

void tst_Pinch::stationaryFingerStates_data()
{
    QTest::addColumn<int>("stateA");
    QTest::addColumn<int>("stateB");
    QTest::addColumn<bool>("pinches");

    // The positions are the same in every row and would give a factor of 1 + (220 / 200 - 1) * 0.7
    // or more if used; only the states decide whether the item changes.
    QTest::newRow("both moved") << int(Qt::TouchPointMoved) << int(Qt::TouchPointMoved) << true;
    QTest::newRow("A moved, B still") << int(Qt::TouchPointMoved) << int(Qt::TouchPointStationary) << true;
    QTest::newRow("A still, B moved") << int(Qt::TouchPointStationary) << int(Qt::TouchPointMoved) << true;
    // B's position differs although its state says it is still, so the state wins over the
    // coordinates.
    QTest::newRow("both still") << int(Qt::TouchPointStationary) << int(Qt::TouchPointStationary) << false;
    // A finger that is just landing or lifting takes no part in a pinch, even if the other one
    // moves.
    QTest::newRow("B lands") << int(Qt::TouchPointMoved) << int(Qt::TouchPointPressed) << false;
    QTest::newRow("B lifts") << int(Qt::TouchPointStationary) << int(Qt::TouchPointReleased) << false;
}

void tst_Pinch::stationaryFingerStates()
{
    QFETCH(int, stateA);
    QFETCH(int, stateB);
    QFETCH(bool, pinches);

    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    item->touchEvent({touchPoint(0, Qt::TouchPointState(stateA), QPointF(100, 100), QPointF(100, 100)),
                      touchPoint(1, Qt::TouchPointState(stateB), QPointF(200, 100), QPointF(220, 100))});
    // Only whether the transform changed is compared; the amount is checked in the tests above.
    QCOMPARE(item->transform() != QTransform(), pinches);
    // Two fingers never drag the item.
    QCOMPARE(item->pos(), QPointF(0, 0));
}

void tst_Pinch::liftingAFingerCommitsWithSnap()
{
    PageFixture fixture(true);
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    const QString name = RecordingPageRecorder::name(item->id());

    // B moves up by tan(4 degrees): the top edge turns 4 degrees
    // counter-clockwise.
    const double up = 100 * std::tan(qDegreesToRadians(4.0));
    item->touchEvent({touchPoint(0, Qt::TouchPointStationary, QPointF(100, 100), QPointF(100, 100)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(200, 100), QPointF(200, 100 - up))});
    QVERIFY(qAbs(topEdgeAngle(*item) - 4) < 1e-3);
    // Kept so that the end of the test can tell the snapped transform from the one the fingers
    // left.
    const QTransform pinched = item->transform();

    // A finger lifts: the list holds one point.
    item->touchEvent({touchPoint(0, Qt::TouchPointReleased, QPointF(100, 100), QPointF(100, 100))});
    // 4 degrees lie within the snap range of 0, so the edge ends up level.
    QVERIFY2(angleOffAxis(topEdgeAngle(*item), 0) < 1e-9, qPrintable(QString::number(topEdgeAngle(*item))));
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("transform")});
    // With the baseline moved to the committed transform, a further one-point event finds no
    // difference and pushes nothing.
    QCOMPARE(item->transformBeforeChanged(), item->transform());
    // The scale of the pinch stays.
    QVERIFY(std::hypot(item->transform().m11(), item->transform().m12()) > 1.0001);

    // The recording ends at the snapped transform.
    const QStringList log = fixture.recorded();
    const QString touched1 = QStringLiteral("selectItemWithTouch %1 1").arg(name);
    // Two events and one report of the transform. The pinch step itself is not reported, and the
    // snapped result comes before the line of the event that caused it.
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0), QStringLiteral("selectItemWithTouch %1 2").arg(name));
    QVERIFY(log.at(1).startsWith(QStringLiteral("transformChanged %1 ").arg(name)));
    QCOMPARE(log.at(2), touched1);
    QCOMPARE(log.at(1), RecordingPageRecorder::transformLine(name, item->transform()));

    const QTransform committed = item->transform();
    // One undo takes back the scale, the turn and the snap together, and redo restores the snapped
    // state rather than the one under the fingers.
    fixture.stack.undo();
    QCOMPARE(item->transform(), QTransform());
    fixture.stack.redo();
    QCOMPARE(item->transform(), committed);
    QVERIFY(committed != pinched);

    // Further one-finger events commit nothing more.
    item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(100, 100), QPointF(100, 100))});
    QCOMPARE(fixture.stack.count(), 1);
}

void tst_Pinch::commitSnapTable_data()
{
    QTest::addColumn<double>("rotation"); // QTransform::rotate, clockwise on screen
    QTest::addColumn<bool>("withStack");
    QTest::addColumn<double>("edgeAfter");
    QTest::addColumn<bool>("snapped");

    // A negative rotation is counter-clockwise, so the edge starts at minus the first column: -93
    // gives 93.
    QTest::newRow("4 ccw to 0") << -4.0 << true << 0.0 << true;
    QTest::newRow("4 ccw to 0, no undo stack") << -4.0 << false << 0.0 << true;
    QTest::newRow("356 to 0") << 4.0 << true << 0.0 << true;
    QTest::newRow("93 to 90") << -93.0 << true << 90.0 << true;
    QTest::newRow("93 to 90, no undo stack") << -93.0 << false << 90.0 << true;
    // 84 is 6 degrees from 90 and snaps; 83 in the next row is 7 away and stays, as does 7 against
    // 0.
    QTest::newRow("84 to 90") << -84.0 << true << 90.0 << true;
    QTest::newRow("83 stays") << -83.0 << true << 83.0 << false;
    QTest::newRow("7 stays") << -7.0 << true << 7.0 << false;
    QTest::newRow("45 stays") << -45.0 << false << 45.0 << false;
    QTest::newRow("183 to 180") << -183.0 << true << 180.0 << true;
}

void tst_Pinch::commitSnapTable()
{
    QFETCH(double, rotation);
    QFETCH(bool, withStack);
    QFETCH(double, edgeAfter);
    QFETCH(bool, snapped);

    PageFixture fixture(true);
    // Without a stack there is nowhere to push a command, but the snap and the new baseline are
    // still expected.
    if (!withStack)
        fixture.page->setUndoStack(nullptr);
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    // Where a pinch left it.
    QTransform t;
    t.translate(50, 25);
    t.rotate(rotation);
    t.translate(-50, -25);
    // Set directly and not by touch, so the baseline is still the identity and the next event has
    // a difference to commit.
    item->setTransform(t);
    const QPointF centre = item->mapToScene(QPointF(50, 25));

    // One point with equal last and current positions: it triggers the commit without dragging.
    // The state is Moved, so the commit depends on the list holding one point and not on a
    // release.
    item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(10, 10), QPointF(10, 10))});
    QVERIFY2(angleOffAxis(topEdgeAngle(*item), edgeAfter) < 1e-6, qPrintable(QString::number(topEdgeAngle(*item))));
    // The snap turns about the centre as well, so the item does not jump.
    QVERIFY(QLineF(item->mapToScene(QPointF(50, 25)), centre).length() < 1e-9);
    QCOMPARE(item->transformBeforeChanged(), item->transform());
    // A turn too far from an axis is committed just like a snapped one; only the recording tells
    // them apart, since transformChanged is reported for a snap alone.
    QCOMPARE(fixture.stack.count(), withStack ? 1 : 0);
    const bool reported = fixture.recorded().filter(QStringLiteral("transformChanged")).size() == 1;
    QCOMPARE(reported, snapped);
}

void tst_Pinch::commitOffAPage()
{
    QGraphicsScene scene;
    // No page and no undo stack here. The scene takes ownership of the item with addItem, so it
    // needs no delete.
    auto *item = new MotionItem(QRectF(0, 0, 100, 50));
    scene.addItem(item);
    const double up = 100 * std::tan(qDegreesToRadians(5.0));
    item->touchEvent({touchPoint(0, Qt::TouchPointStationary, QPointF(100, 100), QPointF(100, 100)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(200, 100), QPointF(200, 100 - up))});
    QVERIFY(qAbs(topEdgeAngle(*item) - 5) < 1e-3);
    // The point left in the list has id 1 and not 0; the commit does not depend on which finger
    // remains.
    item->touchEvent({touchPoint(1, Qt::TouchPointReleased, QPointF(200, 100 - up), QPointF(200, 100 - up))});
    QVERIFY(angleOffAxis(topEdgeAngle(*item), 0) < 1e-9);
    QCOMPARE(item->transformBeforeChanged(), item->transform());
}

void tst_Pinch::secondFingerAfterADragCommitsTheMove()
{
    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    // Press and move with one finger first: 10 to 30 drags the item by 20, still without a command
    // on the stack at this point.
    item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(10, 10), QPointF(10, 10))});
    item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(10, 10), QPointF(30, 10))});
    QCOMPARE(item->pos(), QPointF(20, 0));
    // The landing second finger ends the drag, so the move becomes a step of its own before the
    // pinch changes the transform.
    item->touchEvent({touchPoint(0, Qt::TouchPointStationary, QPointF(30, 10), QPointF(30, 10)),
                      touchPoint(1, Qt::TouchPointPressed, QPointF(80, 10), QPointF(80, 10))});
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("move")});
    QCOMPARE(item->posBeforeMoved(), QPointF(20, 0));
    // Pinch and lift: one transform step, no further move.
    item->touchEvent({touchPoint(0, Qt::TouchPointStationary, QPointF(30, 10), QPointF(30, 10)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(80, 10), QPointF(100, 10))});
    item->touchEvent({touchPoint(1, Qt::TouchPointReleased, QPointF(100, 10), QPointF(100, 10))});
    // The extra parentheses are needed: the preprocessor would split the list at its comma and see
    // too many macro arguments.
    QCOMPARE(commandTypes(fixture.stack), (QStringList{QStringLiteral("move"), QStringLiteral("transform")}));
    // Undone in reverse order, first the transform and then the move, back to the untouched item.
    fixture.stack.undo();
    fixture.stack.undo();
    QCOMPARE(item->pos(), QPointF(0, 0));
    QCOMPARE(item->transform(), QTransform());
}

void tst_Pinch::everyEventIsRecorded()
{
    PageFixture fixture(true);
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    const QString name = RecordingPageRecorder::name(item->id());
    // An empty list is dropped before anything is recorded.
    item->touchEvent({});
    QVERIFY(fixture.recorded().isEmpty());

    item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(10, 10), QPointF(10, 10))});
    item->touchEvent({touchPoint(0, Qt::TouchPointStationary, QPointF(10, 10), QPointF(10, 10)),
                      touchPoint(1, Qt::TouchPointPressed, QPointF(60, 10), QPointF(60, 10))});
    // The number after the name is the count of points, 3 here, and no other line appears, since
    // nothing has been committed or snapped.
    item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(10, 10), QPointF(5, 10)),
                      touchPoint(1, Qt::TouchPointMoved, QPointF(60, 10), QPointF(65, 10)),
                      touchPoint(2, Qt::TouchPointPressed, QPointF(90, 10), QPointF(90, 10))});
    QCOMPARE(fixture.recorded(), (QStringList{QStringLiteral("selectItemWithTouch %1 1").arg(name),
                                              QStringLiteral("selectItemWithTouch %1 2").arg(name),
                                              QStringLiteral("selectItemWithTouch %1 3").arg(name)}));
    // Three fingers drag rather than pinch.
    QCOMPARE(item->transform(), QTransform());
    // The first point of the list leads the drag: it goes from 10 to 5, so the item moves by -5
    // although the second finger moves the other way.
    QCOMPARE(item->pos(), QPointF(-5, 0));

    item->lock(true);
    // Once locked, the item neither moves nor records; recorded() keeps the three earlier lines.
    item->touchEvent({touchPoint(0, Qt::TouchPointMoved, QPointF(5, 10), QPointF(0, 10))});
    QCOMPARE(fixture.recorded().size(), 3);
    QCOMPARE(item->pos(), QPointF(-5, 0));
}

void tst_Pinch::degenerateFingers_data()
{
    QTest::addColumn<QPointF>("aLast");
    QTest::addColumn<QPointF>("aNow");
    QTest::addColumn<QPointF>("bLast");
    QTest::addColumn<QPointF>("bNow");
    QTest::addColumn<bool>("changes");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A start distance of 0 gives a factor of 1, and a finger starting on the other gives no
    // angle, so nothing changes.
    QTest::newRow("fingers were on one spot")
        << QPointF(50, 50) << QPointF(50, 50) << QPointF(50, 50) << QPointF(80, 60) << false;
    // Damping keeps the scale off zero: 1 + (0 / 20 - 1) * 0.7 = 0.3. The item shrinks but can
    // still be scaled back.
    QTest::newRow("fingers meet") << QPointF(40, 50) << QPointF(50, 50) << QPointF(60, 50) << QPointF(50, 50) << true;
    QTest::newRow("B back on A's old spot")
        << QPointF(50, 50) << QPointF(50, 50) << QPointF(80, 50) << QPointF(50, 50) << true;
    // One coordinate that is not finite cancels the whole step; the transform stays the identity.
    QTest::newRow("not a number") << QPointF(50, 50) << QPointF(nan, 50) << QPointF(80, 50) << QPointF(90, 50) << false;
    QTest::newRow("infinite") << QPointF(50, 50) << QPointF(50, 50) << QPointF(80, 50) << QPointF(inf, 50) << false;
}

void tst_Pinch::degenerateFingers()
{
    QFETCH(QPointF, aLast);
    QFETCH(QPointF, aNow);
    QFETCH(QPointF, bLast);
    QFETCH(QPointF, bNow);
    QFETCH(bool, changes);

    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    item->touchEvent(
        {touchPoint(0, Qt::TouchPointMoved, aLast, aNow), touchPoint(1, Qt::TouchPointMoved, bLast, bNow)});
    QVERIFY(isFinite(item->transform()));
    // A transform without an inverse would leave no way to map scene points back into the item.
    QVERIFY(item->transform().isInvertible());
    QCOMPARE(item->transform() != QTransform(), changes);
    // The commit stays finite as well.
    item->touchEvent({touchPoint(0, Qt::TouchPointReleased, aNow, aNow)});
    QVERIFY(isFinite(item->transform()));
    // aNow can be NaN here, and it must not reach the position by way of a drag.
    QCOMPARE(item->pos(), QPointF(0, 0));
}

QTEST_MAIN(tst_Pinch)
#include "tst_pinch.moc"
