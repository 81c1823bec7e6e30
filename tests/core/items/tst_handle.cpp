/*
 * Drives the transform methods of MotionItem at three levels: direct calls, hand-built mouse and
 * touch events, and real clicks through a QGraphicsView. An operation number picks the call to
 * make, and the checks read the item's scene corners, the angle of its top edge, the undo stack
 * and the recorder's lines. A move changes the transform without an undo step and the release
 * makes the step, so a test that wants to undo has to send both. The tests build their own page
 * fixture and share no state.
 */
#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "items/customtoolitem.h"
#include "items/toolitemprivate.h"
#include "commands/undocommandtype.h"
#include "motionitem.h"
#include "pagefixture.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QTest>
#include <QWindow>
#include <QtMath>
#include <limits>

// The transforms the selection handles drive: the four edge scalings, the
// corner scaling and the rotation, their commits and their guards.
class tst_Handle : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void mouseCallbacks_data();
    void mouseCallbacks();
    void releaseCommitsEvenUnchanged();
    void releaseSnap_data();
    void releaseSnap();
    void rotatedItemScalesAlongItsEdge();
    void degenerateGeometry_data();
    void degenerateGeometry();
    void handlesThroughAView();
    void deleteAndLockHandlesThroughAView();
};

namespace {
// The order counts: loops below run from Left to Rotate, and releaseSnap_data() uses the value as
// an index into its list of names. The data tables store it as an int.
enum Op { Left, Right, Top, Bottom, Corner, Rotate };

// Calls the transform methods directly, so no press or release handling takes part. The four edges
// share horScaleSelf() and are told apart by its last argument: 0 left, 1 right, 2 top, 3 bottom.
void runOp(MotionItem *item, int op, const QPointF &last, const QPointF &current)
{
    switch (op) {
    case Left:
        item->horScaleSelf(last, current, 0);
        break;
    case Right:
        item->horScaleSelf(last, current, 1);
        break;
    case Top:
        item->horScaleSelf(last, current, 2);
        break;
    case Bottom:
        item->horScaleSelf(last, current, 3);
        break;
    case Corner:
        item->scaleSelf(last, current);
        break;
    case Rotate:
        item->rotateSelf(last, current);
        break;
    }
}

using MouseCallback = void (CustomAbstractItem::*)(QGraphicsSceneMouseEvent *);
using TouchCallback = void (CustomAbstractItem::*)(const QList<QTouchEvent::TouchPoint> &);

// Gives the handler as a pointer to member, so one test body can run over the different handles.
// Rotate has no case of its own: a new Op value added without one would be tested as a rotation.
MouseCallback mouseCallback(int op)
{
    switch (op) {
    case Left:
        return &CustomAbstractItem::horLeftScaleWithMouseEvent;
    case Right:
        return &CustomAbstractItem::horRightScaleWithMouseEvent;
    case Top:
        return &CustomAbstractItem::verTopScaleWithMouseEvent;
    case Bottom:
        return &CustomAbstractItem::verBottomScaleWithMouseEvent;
    case Corner:
        return &CustomAbstractItem::scaleWithMouseEvent;
    default:
        return &CustomAbstractItem::rotateWithMouseEvent;
    }
}

// The touch counterpart of mouseCallback(). Both switches have to pair the same operations,
// because mouseCallbacks() compares the transform made by one with the transform made by the
// other.
TouchCallback touchCallback(int op)
{
    switch (op) {
    case Left:
        return &CustomAbstractItem::horLeftScaleWithTouchEvent;
    case Right:
        return &CustomAbstractItem::horRightScaleWithTouchEvent;
    case Top:
        return &CustomAbstractItem::verTopScaleWithTouchEvent;
    case Bottom:
        return &CustomAbstractItem::verBottomScaleWithTouchEvent;
    case Corner:
        return &CustomAbstractItem::scaleWithTouchEvent;
    default:
        return &CustomAbstractItem::rotateWithTouchEvent;
    }
}

// Calls the handler straight on the item, past the scene's delivery and mouse grabbing, so the
// positions arrive as exact doubles and not as whole pixels. The event lives on the stack and ends
// with this call.
void sendMouse(MotionItem *item, int op, QEvent::Type type, const QPointF &last, const QPointF &current)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // On a release the button that went up is no longer among the held ones, as in the events Qt
    // sends; button() still names it.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setLastScenePos(last);
    event.setScenePos(current);
    (item->*mouseCallback(op))(&event);
}

// Measures the turn from two mapped corners, so it holds however the matrix was composed; the
// bounds need a width for it. QLineF::angle() counts counter-clockwise from 0 up to 360: an item
// turned 30 degrees clockwise on the screen reads 330.
double topEdgeAngle(const QGraphicsItem &item)
{
    const QRectF r = item.boundingRect();
    return QLineF(item.mapToScene(r.topLeft()), item.mapToScene(r.topRight())).angle();
}

// The distance in degrees between two directions, taken the short way round. For 359 against 0 the
// remainder is 359 and the result min(359, 1) = 1.
double angleOffAxis(double angle, double axis)
{
    // fmod() keeps the sign of its first argument, so 720 is added to make it positive for inputs
    // between 0 and 360: 10 against 350 becomes 380, with remainder 20.
    const double d = std::fmod(angle - axis + 720.0, 360.0);
    return qMin(d, 360.0 - d);
}

// Looks at all nine elements, since one NaN or infinity in the translation or projection part
// spoils mapped points even when the scale part looks normal.
bool isFinite(const QTransform &t)
{
    for (double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
        if (!qIsFinite(v))
            return false;
    return true;
}

// Compares by distance. A NaN coordinate makes the comparison false, so a broken transform fails
// the check instead of slipping through.
bool near(const QPointF &a, const QPointF &b, double eps = 1e-6)
{
    return QLineF(a, b).length() < eps;
}

} // namespace

void tst_Handle::operations_data()
{
    // The item: bounds (0, 0, 100, 50) at (100, 100), so its scene corners
    // are (100, 100) and (200, 150) and its centre (150, 125).
    QTest::addColumn<int>("op");
    // The pointer position in the scene. No previous position is listed: operations() passes (0,
    // 0) for it, so the expected corners have to follow from this point alone.
    QTest::addColumn<QPointF>("current");
    QTest::addColumn<QPointF>("topLeft"); // expected scene corners afterwards
    QTest::addColumn<QPointF>("bottomRight");

    // The factor is the distance from the pointer to the opposite edge over the width: (200 - 50)
    // / 100 = 1.5. The right edge stays at 200, and the pointer's y has no effect.
    QTest::newRow("left edge out") << int(Left) << QPointF(50, 120) << QPointF(50, 100) << QPointF(200, 150);
    QTest::newRow("left edge in") << int(Left) << QPointF(175, 120) << QPointF(175, 100) << QPointF(200, 150);
    // The pointer is right of the fixed edge, where the factor would be (200 - 250) / 100 = -0.5
    // and the item would come out mirrored. The step is refused and both corners stay.
    QTest::newRow("left handle past the right edge")
        << int(Left) << QPointF(250, 120) << QPointF(100, 100) << QPointF(200, 150);
    QTest::newRow("right edge out") << int(Right) << QPointF(250, 120) << QPointF(100, 100) << QPointF(250, 150);
    QTest::newRow("right handle past the left edge")
        << int(Right) << QPointF(50, 120) << QPointF(100, 100) << QPointF(200, 150);
    // The same rule on the other axis, with the height of 50: (150 - 50) / 50 = 2, and the bottom
    // edge stays at 150.
    QTest::newRow("top edge up") << int(Top) << QPointF(150, 50) << QPointF(100, 50) << QPointF(200, 150);
    QTest::newRow("top handle below the bottom")
        << int(Top) << QPointF(150, 200) << QPointF(100, 100) << QPointF(200, 150);
    QTest::newRow("bottom edge down") << int(Bottom) << QPointF(150, 200) << QPointF(100, 100) << QPointF(200, 200);
    QTest::newRow("bottom handle above the top")
        << int(Bottom) << QPointF(150, 50) << QPointF(100, 100) << QPointF(200, 150);
    // The corner handle scales about the centre. The pointer's offset (100, 50) is twice the half
    // diagonal (50, 25), so the opposite corners both move out by a factor of 2.
    QTest::newRow("corner twice as far") << int(Corner) << QPointF(250, 175) << QPointF(50, 75) << QPointF(250, 175);
    // The offset from the centre is (100, -15). One coordinate on the wrong side is enough to
    // refuse the step, although the pointer is farther from the centre than the corner is.
    QTest::newRow("corner right but above the centre")
        << int(Corner) << QPointF(250, 110) << QPointF(100, 100) << QPointF(200, 150);
    QTest::newRow("corner below but left of the centre")
        << int(Corner) << QPointF(120, 175) << QPointF(100, 100) << QPointF(200, 150);
}

void tst_Handle::operations()
{
    QFETCH(int, op);
    QFETCH(QPointF, current);
    QFETCH(QPointF, topLeft);
    QFETCH(QPointF, bottomRight);

    PageFixture fixture(true);
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    item->setPos(100, 100);
    runOp(item, op, QPointF(), current);
    QVERIFY2(
        near(item->mapToScene(QPointF(0, 0)), topLeft),
        qPrintable(
            QStringLiteral("%1,%2").arg(item->mapToScene(QPointF(0, 0)).x()).arg(item->mapToScene(QPointF(0, 0)).y())));
    QVERIFY(near(item->mapToScene(QPointF(100, 50)), bottomRight));

    // Each step that acts reports the new transform; none pushes a command.
    const bool changed = item->transform() != QTransform();
    // The expected count comes from the transform itself. In the six refused rows it is still the
    // identity, so a line in the log would mean that a step without effect was reported.
    const QStringList log = fixture.recorded();
    QCOMPARE(log.size(), changed ? 1 : 0);
    if (changed) {
        QCOMPARE(log.first(),
                 RecordingPageRecorder::transformLine(RecordingPageRecorder::name(item->id()), item->transform()));
    }
    QCOMPARE(fixture.stack.count(), 0);
}

void tst_Handle::mouseCallbacks_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QPointF>("last");
    QTest::addColumn<QPointF>("current");
    QTest::addColumn<QPointF>("movedCorner"); // item point that must land on current
    QTest::addColumn<QPointF>("fixedCorner"); // item point that stays

    // (200 - 60) / 100 = 1.4 puts the left edge at 60 while the bottom right corner stays at (200,
    // 150). The two corner columns are in item coordinates, the pointer columns in scene
    // coordinates.
    QTest::newRow("left") << int(Left) << QPointF(100, 120) << QPointF(60, 120) << QPointF(0, 50) << QPointF(100, 50);
    QTest::newRow("right") << int(Right) << QPointF(200, 120) << QPointF(230, 120) << QPointF(100, 50)
                           << QPointF(0, 50);
    // (150 - 80) / 50 = 1.4, measured from the bottom edge.
    QTest::newRow("top") << int(Top) << QPointF(150, 100) << QPointF(150, 80) << QPointF(0, 0) << QPointF(0, 50);
    QTest::newRow("bottom") << int(Bottom) << QPointF(150, 150) << QPointF(150, 190) << QPointF(100, 50)
                            << QPointF(100, 0);
    // The offset (75, 37.5) over the half diagonal (50, 25) gives 1.5. The pointer is on the
    // diagonal, so one factor for both axes can put the corner exactly on it; the fixed point is
    // the centre.
    QTest::newRow("corner") << int(Corner) << QPointF(200, 150) << QPointF(225, 162.5) << QPointF(100, 50)
                            << QPointF(50, 25);
}

// Takes one handle through press, move, release, undo and redo, then repeats the move by touch on
// a second item and expects the same matrix.
void tst_Handle::mouseCallbacks()
{
    QFETCH(int, op);
    QFETCH(QPointF, last);
    QFETCH(QPointF, current);
    QFETCH(QPointF, movedCorner);
    QFETCH(QPointF, fixedCorner);

    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    item->setPos(100, 100);
    const QPointF fixedBefore = item->mapToScene(fixedCorner);

    // A press does nothing.
    sendMouse(item, op, QEvent::GraphicsSceneMousePress, last, current);
    QCOMPARE(item->transform(), QTransform());

    sendMouse(item, op, QEvent::GraphicsSceneMouseMove, last, current);
    QVERIFY(near(item->mapToScene(fixedCorner), fixedBefore));
    const QPointF moved = item->mapToScene(movedCorner);
    // Edge handles move one coordinate; the corner both.
    if (op == Left || op == Right)
        QVERIFY(qAbs(moved.x() - current.x()) < 1e-9);
    else if (op == Top || op == Bottom)
        QVERIFY(qAbs(moved.y() - current.y()) < 1e-9);
    else
        QVERIFY(near(moved, current));
    // The move has changed the item but not the stack; a step per move would split one drag into
    // many undo steps.
    QCOMPARE(fixture.stack.count(), 0);

    sendMouse(item, op, QEvent::GraphicsSceneMouseRelease, current, current);
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("transform")});
    // The release also takes the new transform as the start of the next drag. Without that, the
    // next undo step would reach back over this one.
    QCOMPARE(item->transformBeforeChanged(), item->transform());
    const QTransform after = item->transform();
    fixture.stack.undo();
    // Undo leads to the transform before the move, so the start must have been kept from before
    // the drag and not read at the release.
    QCOMPARE(item->transform(), QTransform());
    fixture.stack.redo();
    QCOMPARE(item->transform(), after);

    // The touch callback moves the same way, from the first point.
    auto *twin = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    // Same bounds and position as the first item, so the same input must give an equal matrix. The
    // second touch point ends at (500, 500); if it took part, the result would differ.
    twin->setPos(100, 100);
    (twin->*touchCallback(op))({touchPoint(0, Qt::TouchPointMoved, last, current),
                                touchPoint(1, Qt::TouchPointMoved, QPointF(), QPointF(500, 500))});
    QCOMPARE(twin->transform(), after);
    (twin->*touchCallback(op))({touchPoint(0, Qt::TouchPointReleased, current, current)});
    // One step from each of the two items; undo and redo moved along the stack without adding to
    // it.
    QCOMPARE(fixture.stack.count(), 2);
}

void tst_Handle::releaseCommitsEvenUnchanged()
{
    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    for (int op = Left; op <= Rotate; ++op) {
        sendMouse(item, op, QEvent::GraphicsSceneMouseRelease, QPointF(), QPointF());
        (item->*touchCallback(op))({touchPoint(0, Qt::TouchPointReleased, QPointF(), QPointF())});
    }
    // Six operations with one mouse and one touch release each make 12. A release with nothing
    // moved is still a step, and it leaves the identity untouched.
    QCOMPARE(fixture.stack.count(), 12);
    QCOMPARE(item->transform(), QTransform());

    // Off a page: nothing to push, the transform is still taken as the start.
    MotionItem loose;
    // Set directly, without a move, so the start transform differs from the current one until the
    // release takes it over.
    loose.setTransform(QTransform::fromScale(2, 2));
    sendMouse(&loose, Corner, QEvent::GraphicsSceneMouseRelease, QPointF(), QPointF());
    QCOMPARE(loose.transformBeforeChanged(), QTransform::fromScale(2, 2));
}

void tst_Handle::releaseSnap_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("touch");
    QTest::addColumn<bool>("withStack");
    QTest::addColumn<bool>("snaps");

    for (int op = Left; op <= Rotate; ++op) {
        const QByteArray name = QByteArrayList{"left", "right", "top", "bottom", "corner", "rotate"}.at(op);
        QTest::newRow(QByteArray(name + " mouse").constData()) << op << false << true << true;
        // By touch, the release snaps for the rotate handle alone; by mouse it snaps for all six
        // operations.
        QTest::newRow(QByteArray(name + " touch").constData()) << op << true << true << (op == Rotate);
    }
    // Without a stack there is no step to make, but the turn onto the axis must still happen.
    QTest::newRow("corner mouse, no undo stack") << int(Corner) << false << false << true;
    QTest::newRow("rotate touch, no undo stack") << int(Rotate) << true << false << true;
}

void tst_Handle::releaseSnap()
{
    QFETCH(int, op);
    QFETCH(bool, touch);
    QFETCH(bool, withStack);
    QFETCH(bool, snaps);

    PageFixture fixture(true);
    if (!withStack)
        fixture.page->setUndoStack(nullptr);
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    // An item standing at 3 degrees (counter-clockwise on the screen).
    QTransform t;
    // Moving the centre to the origin and back keeps (50, 25) in place. Positive angles turn
    // clockwise on the screen, because y points down, so -3 here reads as 3 in topEdgeAngle().
    t.translate(50, 25);
    t.rotate(-3);
    t.translate(-50, -25);
    item->setTransform(t);
    QVERIFY(qAbs(topEdgeAngle(*item) - 3) < 1e-9);

    if (touch)
        (item->*touchCallback(op))({touchPoint(0, Qt::TouchPointReleased, QPointF(), QPointF())});
    else
        sendMouse(item, op, QEvent::GraphicsSceneMouseRelease, QPointF(), QPointF());

    // One comparison serves both outcomes: a snapped item is within 1e-9 of the axis, while an
    // unsnapped one must still stand at its 3 degrees, as the next check confirms.
    QCOMPARE(angleOffAxis(topEdgeAngle(*item), 0) < 1e-9, snaps);
    if (!snaps)
        QVERIFY(qAbs(topEdgeAngle(*item) - 3) < 1e-9);
    // The step is made whether or not the item snapped; what decides is the presence of a stack.
    QCOMPARE(fixture.stack.count(), withStack ? 1 : 0);
    QCOMPARE(item->transformBeforeChanged(), item->transform());
    // The snap is part of the recording.
    QCOMPARE(fixture.recorded().filter(QStringLiteral("transformChanged")).size(), snaps ? 1 : 0);
}

void tst_Handle::rotatedItemScalesAlongItsEdge()
{
    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    item->setPos(100, 100);

    // 30 degrees clockwise about the centre (150, 125).
    const QPointF centre(150, 125);
    const QPointF last(200, 125);
    // About (193.3, 150). With y growing downwards, a positive sine lies below the centre, which
    // makes the turn clockwise.
    const QPointF current = centre + QPointF(50 * std::cos(M_PI / 6), 50 * std::sin(M_PI / 6));
    sendMouse(item, Rotate, QEvent::GraphicsSceneMouseMove, last, current);
    QVERIFY(qAbs(topEdgeAngle(*item) - 330) < 1e-4);
    QVERIFY(near(item->mapToScene(QPointF(50, 25)), centre));
    // Counter-clockwise back by 10 degrees.
    const QPointF back = centre + QPointF(50 * std::cos(M_PI / 9), 50 * std::sin(M_PI / 9));
    // The turn is the angle between the last and the current point, here from 30 back to 20
    // degrees, so the second move has to start where the first one ended. The edge angle goes from
    // 330 to 340.
    sendMouse(item, Rotate, QEvent::GraphicsSceneMouseMove, current, back);
    QVERIFY(qAbs(topEdgeAngle(*item) - 340) < 1e-4);

    // The right handle of the turned item: the ratio is the horizontal scene
    // distance to the fixed corner over the scene length of the bottom edge.
    const QPointF fixedScene = item->mapToScene(QPointF(0, 50));
    // 150 over an edge length of 100 gives the factor 1.5. The distance is the horizontal one:
    // measured along the edge, which is turned by 20 degrees, the same drag would count as about
    // 141.
    const QPointF drag = fixedScene + QPointF(150, 0);
    // Last and current are the same point, so the step has to work from the absolute position; one
    // built on their difference would do nothing.
    sendMouse(item, Right, QEvent::GraphicsSceneMouseMove, drag, drag);
    QVERIFY(near(item->mapToScene(QPointF(0, 50)), fixedScene));
    const double bottom = QLineF(item->mapToScene(QPointF(0, 50)), item->mapToScene(QPointF(100, 50))).length();
    QVERIFY(qAbs(bottom - 150) < 1e-6);
    // The scale acts along the item's own edge, so the turn stays.
    QVERIFY2(qAbs(topEdgeAngle(*item) - 340) < 1e-4, qPrintable(QString::number(topEdgeAngle(*item), 'g', 12)));
}

// Rows whose factor or angle would be a division by zero, a huge or tiny number, or not finite.
// The item stays at the origin, so its coordinates and those of the scene agree.
void tst_Handle::degenerateGeometry_data()
{
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<int>("op");
    QTest::addColumn<QPointF>("current");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A straight horizontal line: no height at all, or the 1e-8 of a
    // stroked outline.
    for (double h : {0.0, 1e-8}) {
        // The tiny height is a case of its own: it passes a test for zero, yet a pointer 40 away
        // would give a factor of 40 / 1e-8 = 4e9.
        const QByteArray tag = h == 0 ? "zero height" : "1e-8 height";
        QTest::newRow(QByteArray(tag + ", top").constData()) << QRectF(0, 0, 100, h) << int(Top) << QPointF(50, -40);
        QTest::newRow(QByteArray(tag + ", bottom").constData())
            << QRectF(0, 0, 100, h) << int(Bottom) << QPointF(50, 40);
        // The corner works on the diagonal, so the width is 0 here too; with a width of 100 there
        // would still be a length to divide by.
        QTest::newRow(QByteArray(tag + ", corner").constData()) << QRectF(0, 0, 0, h) << int(Corner) << QPointF(40, 40);
    }
    QTest::newRow("zero width, left") << QRectF(0, 0, 0, 50) << int(Left) << QPointF(-40, 20);
    QTest::newRow("zero width, right") << QRectF(0, 0, 0, 50) << int(Right) << QPointF(40, 20);
    // The factor would be 1e-9 / 100 = 1e-11, which flattens the item so far that no later drag
    // could sensibly stretch it back.
    QTest::newRow("point on the fixed edge") << QRectF(0, 0, 100, 50) << int(Right) << QPointF(1e-9, 20);
    // Comparisons with NaN are false, so a plain range check can let such a point through.
    QTest::newRow("not a number, right") << QRectF(0, 0, 100, 50) << int(Right) << QPointF(nan, 20);
    QTest::newRow("infinite, corner") << QRectF(0, 0, 100, 50) << int(Corner) << QPointF(inf, inf);
    // This is the centre of the bounds: an arm of no length has no direction to turn to.
    QTest::newRow("rotate onto the centre") << QRectF(0, 0, 100, 50) << int(Rotate) << QPointF(50, 25);
    QTest::newRow("rotate to infinity") << QRectF(0, 0, 100, 50) << int(Rotate) << QPointF(inf, 25);
}

void tst_Handle::degenerateGeometry()
{
    QFETCH(QRectF, bounds);
    QFETCH(int, op);
    QFETCH(QPointF, current);

    PageFixture fixture(true);
    auto *item = new MotionItem(bounds, fixture.page->parentItem());
    sendMouse(item, op, QEvent::GraphicsSceneMouseMove, QPointF(100, 25), current);
    // A refused move leaves the exact identity, not just something close to it, and reports
    // nothing to the recorder.
    QCOMPARE(item->transform(), QTransform());
    QVERIFY(fixture.recorded().isEmpty());
    // The release gets the same bad point and still makes its step. The matrix it keeps must be
    // invertible, because mapping scene points back to the item needs the inverse.
    sendMouse(item, op, QEvent::GraphicsSceneMouseRelease, current, current);
    QVERIFY(isFinite(item->transform()));
    QVERIFY(item->transform().isInvertible());
    QCOMPARE(fixture.stack.count(), 1);
}

void tst_Handle::handlesThroughAView()
{
    PageFixture fixture(true);
    QGraphicsView view(fixture.page);
    // Without a frame or scroll bars the viewport fills the view, and its size can't change when
    // the item grows.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The events go to the window, so a scene point is mapped to the viewport and on to the view.
    // mapFromScene() rounds to whole pixels, which is why the checks on the scale below are loose.
    auto windowPoint = [&view](const QPointF &scenePos) {
        return view.viewport()->mapTo(&view, view.mapFromScene(scenePos));
    };

    auto *item = new MotionItem(QRectF(0, 0, 200, 100), fixture.page->parentItem());
    item->setPos(200, 200);
    item->installToolItem();
    item->setSelected(true);
    ToolItemPrivate *set = item->toolItemPrivate();
    QVERIFY(set);

    // Drag the corner handle outwards along the diagonal.
    CustomToolItem *corner = set->handle(ToolItemPrivate::CornerScale);
    const QPointF start = corner->sceneBoundingRect().center();
    const QPointF centre = item->mapToScene(QPointF(100, 50));
    // One and a half times as far from the centre, on the same line, so neither coordinate crosses
    // the centre and the step isn't refused.
    const QPointF end = centre + (start - centre) * 1.5;
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint(start));
    // Shows that the press reached the handle; a press that landed on the item would drag it
    // instead. The cast gives both sides of QCOMPARE the same type.
    QCOMPARE(fixture.page->mouseGrabberItem(), static_cast<QGraphicsItem *>(corner));
    QTest::mouseMove(view.windowHandle(), windowPoint(end));
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint(end));
    // The length of the first matrix row is the scale along x, whatever the turn. Pixel rounding
    // keeps it from being exactly 1.5, hence the lower bound of 1.3.
    const double s = std::hypot(item->transform().m11(), item->transform().m12());
    QVERIFY2(s > 1.3, qPrintable(QString::number(s)));
    QVERIFY(near(item->mapToScene(QPointF(100, 50)), centre, 1e-6));
    QCOMPARE(commandTypes(fixture.stack), QStringList{QStringLiteral("transform")});

    // Then turn it with the rotate handle: one more step, ending on an axis
    // when released close to one.
    CustomToolItem *rotate = set->handle(ToolItemPrivate::Rotate);
    const QPointF grip = rotate->sceneBoundingRect().center();
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint(grip));
    QCOMPARE(fixture.page->mouseGrabberItem(), static_cast<QGraphicsItem *>(rotate));
    const QLineF arm(centre, grip);
    // setAngle() keeps the first point and the length, so the end of the line is the grip swung
    // round the centre.
    QLineF turned = arm;
    turned.setAngle(arm.angle() - 4); // 4 degrees clockwise
    QTest::mouseMove(view.windowHandle(), windowPoint(turned.p2()));
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint(turned.p2()));
    QVERIFY2(angleOffAxis(topEdgeAngle(*item), 0) < 1e-9, qPrintable(QString::number(topEdgeAngle(*item))));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(commandTypes(fixture.stack), (QStringList{QStringLiteral("transform"), QStringLiteral("transform")}));
    QVERIFY(!fixture.recorded().filter(QStringLiteral("transformChanged")).isEmpty());
}

void tst_Handle::deleteAndLockHandlesThroughAView()
{
    PageFixture fixture;
    QGraphicsView view(fixture.page);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Press and release at one pixel with no move between, so a handle sees a click and not a
    // drag.
    auto click = [&view](const QPointF &scenePos) {
        const QPoint p = view.viewport()->mapTo(&view, view.mapFromScene(scenePos));
        QTest::mousePress(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    };

    auto *item = new MotionItem(QRectF(0, 0, 200, 100), fixture.page->parentItem());
    item->setPos(200, 200);
    item->installToolItem();
    // Locking from code makes no undo step of its own, as the count of 1 after the unlocking click
    // shows.
    item->lock(true);
    item->setSelected(true);
    ToolItemPrivate *set = item->toolItemPrivate();

    // The lock handle of a locked item unlocks it in one undo step.
    click(set->handle(ToolItemPrivate::Lock)->sceneBoundingRect().center());
    QVERIFY(!item->locked());
    QCOMPARE(fixture.stack.count(), 1);

    // The delete handle hides it where it stands; nothing is dragged.
    const QPointF deleteAt = set->handle(ToolItemPrivate::Delete)->sceneBoundingRect().center();
    click(deleteAt);
    QVERIFY(!item->isVisible());
    QCOMPARE(item->pos(), QPointF(200, 200));
    QCOMPARE(item->transform(), QTransform());
    QCOMPARE(fixture.stack.count(), 2);
    // The deleted item still exists while its command is on the stack, so the pointer stays usable
    // and undo can show the item again.
    fixture.stack.undo();
    QVERIFY(item->isVisible());
}

QTEST_MAIN(tst_Handle)
#include "tst_handle.moc"
