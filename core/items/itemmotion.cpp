// Pointer behaviour of CustomAbstractItem: mouse and one-finger drags with
// the glide and the recycle-bin drop, the two-finger pinch, and the
// transforms of the selection handles.

#include "items/customabstractitem.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "canvas/menus/recyclebin.h"
#include "canvas/page/workspace.h"
#include "items/itemgeometry.h"
#include "items/itemhost.h"
#include "platform/trackclock.h"
#include "records/recordreader.h"

#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QTimer>
#include <QtMath>
#include <climits>
#include <cmath>

namespace {
// A glide needs exactly this many samples, so a shorter drag ends where it was released.
constexpr int TrackLength = 5;
// Glide speeds at or below this (units per ms) do not glide.
constexpr double MinGlideSpeed = 0.1;
constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double RadiansToDegrees = 57.29577951308232;
// Edges and ratios below this would make the transform singular.
constexpr double MinScaleLength = 1e-6;

using RecordReader::isFinite;
} // namespace

void CustomAbstractItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A locked item can still be selected, but no drag state is saved and the base handler does
    // not run.
    if (m_locked) {
        setSelected(true);
        return;
    }
    // Only a running glide is ended, so a press never records a move that
    // did not happen.
    if (gliding())
        stopInertiaMove();
    // Start point of the undo step. It is set after a running glide has ended, because
    // stopInertiaMove still commits from the old start point.
    m_posBeforeMoved = pos();
    m_savedFlags = flags();
    m_flagsSaved = true;
    // A drag must not select the item; a click selects it at release. The
    // right button keeps it selectable for the context menu that X11
    // delivers at the press.
    const bool rightButton = event->button() == Qt::RightButton;
    if (!isSelected() && !rightButton)
        setFlag(ItemIsSelectable, false);
    if (!rightButton)
        QGraphicsObjectEx::mousePressEvent(event);
}

void CustomAbstractItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked)
        return;
    // The saved flags are back by the time a lost grab is reported, so the button and the movable
    // flag are tested at each move.
    if (!(event->buttons() & Qt::LeftButton) || !(flags() & ItemIsMovable))
        return;
    // Adding the pointer's step, rather than jumping to the pointer, keeps the grabbed spot under
    // it.
    setPos(pos() + (event->scenePos() - event->lastScenePos()));
    recordMove(pos());
    appendTrack(event->scenePos(), TrackClock::now());
}

void CustomAbstractItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked)
        return;
    // Must come before setSelected below: Qt ignores selection on an item whose selectable flag is
    // off, and the press may have cleared it.
    restoreSavedFlags();
    const bool rightButton = event->button() == Qt::RightButton;
    if (pos() != m_posBeforeMoved) {
        // A moved item has three ends, tried in this order: dropped on the bin, gliding on, or
        // committed at once. A glide commits later, in stopInertiaMove, so drag and glide form one
        // undo step.
        if (!dropOnRecycleBin(event->screenPos())) {
            // The release is a sample too. A pointer that rested before it lengthens the time span
            // and lowers the speed, which can prevent the glide.
            appendTrack(event->scenePos(), TrackClock::now());
            if (!startInertiaMove())
                pushMoveCommand();
        }
    } else if (!isSelected() && !rightButton) {
        setSelected(true);
    }
    if (!rightButton)
        QGraphicsObjectEx::mouseReleaseEvent(event);
}

void CustomAbstractItem::ungrabMouseEvent(QEvent *)
{
    // A popup or another grabber can take the release away.
    restoreSavedFlags();
}

bool CustomAbstractItem::sceneEvent(QEvent *event)
{
    // Qt reports a lost grab only as a scene event, so it is picked out here and then still passed
    // to the base class.
    if (event->type() == QEvent::UngrabMouse)
        ungrabMouseEvent(event);
    return QGraphicsObjectEx::sceneEvent(event);
}

void CustomAbstractItem::restoreSavedFlags()
{
    // Release and loss of the grab can both follow one press. The flag lets the first restore and
    // makes the second do nothing, so stale flags never overwrite later changes.
    if (!m_flagsSaved)
        return;
    m_flagsSaved = false;
    setFlags(m_savedFlags);
}

void CustomAbstractItem::recordMove(const QPointF &pos)
{
    WorkSpace *page = workSpace();
    PageRecorder *recorder = page ? page->recorder() : nullptr;
    if (!recorder)
        return;
    RecordGroup group(recorder, RecordGroup::MoveItem);
    recorder->moveItem(m_id, pos);
}

void CustomAbstractItem::pushMoveCommand()
{
    // An unmoved item adds no undo step. The start point stays as it is; a caller that goes on
    // with the same gesture has to renew it, as touchEvent does.
    if (pos() == m_posBeforeMoved)
        return;
    if (ItemHost *page = host())
        page->commitMove(this, m_posBeforeMoved);
}

bool CustomAbstractItem::dropOnRecycleBin(const QPoint &screenPos)
{
    WorkSpace *page = workSpace();
    RecycleBin *bin = WorkSpace::recycleBin();
    if (!page || !bin || !bin->contains(screenPos))
        return false;
    // The item goes back first, and the recording with it, so it is removed from the place where
    // the drag began and not from under the bin. Callers must then skip both the glide and the
    // move step.
    setPos(m_posBeforeMoved);
    recordMove(m_posBeforeMoved);
    removeFromWorkspace();
    return true;
}

void CustomAbstractItem::appendTrack(const QPointF &scenePos, qint64 time)
{
    m_track.append({scenePos, time});
    while (m_track.size() > TrackLength)
        m_track.removeFirst();
}

bool CustomAbstractItem::startInertiaMove()
{
    bool started = false;
    // The speed is the length of the whole track over its time, while the direction runs straight
    // from the first sample to the last. Four steps of 10 units in 10 ms each give 40 / 40, or 1
    // unit per ms.
    if (m_track.size() == TrackLength) {
        double length = 0;
        for (int i = 1; i < m_track.size(); ++i)
            length += QLineF(m_track.at(i - 1).point, m_track.at(i).point).length();
        const double span = double(m_track.last().time - m_track.first().time);
        const double v = span > 0 ? length / span : 0.0;
        // A span of 0 (equal time stamps) or a non-finite length gives no glide.
        if (qIsFinite(v) && v > MinGlideSpeed) {
            m_glideDirection = QLineF(m_track.first().point, m_track.last().point).angle() * DegreesToRadians;
            // Width of a bell curve whose peak equals v, so the glide begins at about the release
            // speed and fades out. For v = 1 the width is about 0.4.
            m_glideWidth = 1.0 / (std::sqrt(2 * M_PI) * v);
            m_glideTime = 0;
            // Step and width both shrink with v, so the curve is walked in equal parts at any
            // speed: on tick n the speed is v * exp(-0.0314 * n * n). For v = 1 that is 0.97 on
            // the first tick and 0.04 on the tenth.
            m_glideStep = 0.1 / v;
            inertiaTimer()->start();
            started = true;
        }
    }
    // Cleared with or without a glide, so old samples do not count towards the next drag's speed.
    m_track.clear();
    return started;
}

void CustomAbstractItem::inertiaMove()
{
    m_glideTime += m_glideStep;
    const double x = m_glideTime / m_glideWidth;
    const double g = std::exp(-0.5 * x * x) / std::sqrt(2 * M_PI) / m_glideWidth;
    // The curve never reaches 0, so a speed below 1e-5 ends the glide; starting at 1 unit per ms,
    // that happens on tick 20. The last tick commits without moving the item.
    if (!qIsFinite(g) || (g > -1e-5 && g < 1e-5)) {
        stopInertiaMove();
        return;
    }
    const double k = InertiaIntervalMs * g;
    const double theta = m_glideDirection;
    // QLineF measures angles counter-clockwise while the scene's y grows downwards, hence the
    // minus before the sine.
    if (theta >= 0 && theta < 2 * M_PI)
        setPos(pos() + QPointF(k * std::cos(theta), -k * std::sin(theta)));
    recordMove(pos());
}

bool CustomAbstractItem::gliding() const
{
    // The timer is made at the first glide, so until then the pointer is null.
    return m_inertiaTimer && m_inertiaTimer->isActive();
}

QTimer *CustomAbstractItem::inertiaTimer()
{
    if (!m_inertiaTimer) {
        // The item owns the timer, and later glides reuse it with its single connection.
        m_inertiaTimer = new QTimer(this);
        m_inertiaTimer->setInterval(InertiaIntervalMs);
        connect(m_inertiaTimer, &QTimer::timeout, this, &CustomAbstractItem::inertiaMove);
    }
    return m_inertiaTimer;
}

// Ends a glide, whether it ran out or a new press cut it short, and commits the way from the start
// of the drag to the present position as one step.
void CustomAbstractItem::stopInertiaMove()
{
    if (m_inertiaTimer)
        m_inertiaTimer->stop();
    WorkSpace *page = workSpace();
    if (!page)
        return;
    host()->commitMove(this, m_posBeforeMoved);
    // The sizes are passed on as int, and converting a non-finite or too large double to int is
    // undefined, so such bounds are not reported.
    const QRectF r = sceneBoundingRect();
    if (isFinite(r.topLeft()) && qIsFinite(r.width()) && qIsFinite(r.height()) && qAbs(r.width()) < INT_MAX
        && qAbs(r.height()) < INT_MAX)
        page->areaSizeInertiaChange(r.topLeft(), int(r.width()), int(r.height()));
}

void CustomAbstractItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.isEmpty() || m_locked)
        return;
    const QTouchEvent::TouchPoint &first = points.first();
    // The first point's state alone drives the drag; the second finger matters only for the pinch
    // below.
    switch (first.state()) {
    case Qt::TouchPointPressed:
        if (points.size() == 1 && gliding())
            stopInertiaMove();
        m_posBeforeMoved = pos();
        break;
    case Qt::TouchPointMoved:
        // Two fingers pinch instead; the recorder replays the touch points.
        if (points.size() != 2) {
            const QPointF delta = first.scenePos() - first.lastScenePos();
            // A non-finite step is skipped, as it would spoil the position for good.
            if (isFinite(delta))
                setPos(pos() + delta);
            appendTrack(first.scenePos(), TrackClock::now());
        }
        break;
    case Qt::TouchPointReleased:
        if (points.size() == 1) {
            const bool moved = pos() != m_posBeforeMoved;
            // The short circuit keeps the order: after a drop on the bin neither a glide nor a
            // move step follows, and the step is pushed here only if no glide started.
            if (!(moved && dropOnRecycleBin(first.screenPos().toPoint())) && !startInertiaMove())
                pushMoveCommand();
        } else {
            // With more than one point in the event, the move so far is committed and the next one
            // starts from here, without a glide.
            pushMoveCommand();
            m_posBeforeMoved = pos();
        }
        break;
    default:
        break;
    }

    if (points.size() == 2) {
        // A one-finger drag that turns into a pinch becomes its own undo step first. The pinch
        // changes only the transform, so on later pinch events the position is unchanged and
        // nothing is pushed.
        pushMoveCommand();
        m_posBeforeMoved = pos();
        if (isPinchStep(points.at(0), points.at(1)))
            pinchStep(points.at(0), points.at(1));
    } else if (transform() != m_transformBeforeChanged) {
        // A finger lifted: the pinch ends here.
        commitTransform(true);
    }

    // The recorder gets the raw points at every touch event, after the item has handled them,
    // including those that moved nothing.
    WorkSpace *page = workSpace();
    if (PageRecorder *recorder = page ? page->recorder() : nullptr)
        recorder->selectItemWithTouch(m_id, points);
}

bool CustomAbstractItem::isPinchStep(const QTouchEvent::TouchPoint &a, const QTouchEvent::TouchPoint &b)
{
    const bool aMoved = a.state() == Qt::TouchPointMoved;
    const bool bMoved = b.state() == Qt::TouchPointMoved;
    const bool aStill = a.state() == Qt::TouchPointStationary;
    const bool bStill = b.state() == Qt::TouchPointStationary;
    // At least one finger has to move while the other moves or rests. A press or release of either
    // finger is no step.
    return (aMoved && bMoved) || (aMoved && bStill) || (aStill && bMoved);
}

void CustomAbstractItem::pinchStep(const QTouchEvent::TouchPoint &a, const QTouchEvent::TouchPoint &b)
{
    // B's new position with A's own movement taken out.
    const QPointF p = b.scenePos() + a.lastScenePos() - a.scenePos();
    // Fingers moving in parallel must not turn the item: A from (0,0) to (10,0) and B from (100,0)
    // to (110,0) put p back at (100,0), so the angle is 0, and the equal distances give a scale of
    // 1.
    const double angle = calc_rotate_angle(b.lastScenePos(), p, a.lastScenePos()) * RadiansToDegrees;
    const double lastDistance = QLineF(a.lastScenePos(), b.lastScenePos()).length();
    const double distance = QLineF(a.scenePos(), b.scenePos()).length();
    // Fingers that touched the same spot give no scale for this event.
    const double s = lastDistance > 0 ? calc_scale_ration(lastDistance, distance) : 1.0;
    // The centre is in item coordinates, which the transform does not alter, so it serves as the
    // fixed point for both the scale and the turn.
    const QPointF c = boundingRect().center();
    if (qIsFinite(s) && s > MinScaleLength)
        transformAbout(c, s, s, 0);
    if (qIsFinite(angle))
        transformAbout(c, 1, 1, angle);
}

bool CustomAbstractItem::transformAbout(const QPointF &fixed, double sx, double sy, double angle)
{
    if (!isFinite(fixed))
        return false;
    // QTransform puts each new operation before the earlier ones, so a point first moves by
    // -fixed, then turns, scales and moves back. With fixed x at 10 and sx = 2, x = 15 goes to 5,
    // 10, 20, while 10 stays at 10.
    QTransform t = transform();
    t.translate(fixed.x(), fixed.y());
    if (sx != 1 || sy != 1)
        t.scale(sx, sy);
    if (angle != 0)
        t.rotate(angle);
    t.translate(-fixed.x(), -fixed.y());
    // On a non-finite result the old transform stays, and false tells the caller that there is
    // nothing to record.
    if (!isFinite(t))
        return false;
    setTransform(t);
    return true;
}

bool CustomAbstractItem::applyRotationSnap()
{
    const double a = snapRotationAngle(this);
    // The limit filters out the 1e-5 that snapRotationAngle returns for no snap, and an item
    // already on an axis.
    if (a > 0.001 || a < -0.001)
        return transformAbout(boundingRect().center(), 1, 1, a);
    return false;
}

void CustomAbstractItem::commitTransform(bool snap)
{
    // The snap happens whatever the page, so a replay ends where the live
    // page did; the recording gets the snapped transform.
    const bool snapped = snap && applyRotationSnap();
    if (ItemHost *page = host())
        page->commitTransform(this, m_transformBeforeChanged, snapped);
    // The present transform is the starting point of the next gesture. touchEvent compares against
    // it, so without this line it would commit the same change again.
    m_transformBeforeChanged = transform();
}

// Stretches the item along one of its axes while the edge opposite the handle stays put. side is 0
// for left, 1 for right, 2 for top and 3 for bottom.
void CustomAbstractItem::horScaleSelf(const QPointF &last, const QPointF &current, int side)
{
    Q_UNUSED(last)
    boundingRect(); // classes with lazy bounds fill the cache here
    const QRectF r = *m_boundingRect;
    const QPointF local = mapFromScene(current);
    QPointF fixed;
    bool horizontal = true;
    QLineF edge;
    switch (side) {
    case 0:
        // A pointer at or beyond the fixed edge would flatten or mirror the item, so the step is
        // dropped. Written as a negation, the test also rejects NaN.
        if (!(local.x() < r.right()))
            return;
        fixed = r.bottomRight();
        edge = QLineF(r.bottomLeft(), r.bottomRight());
        break;
    case 1:
        if (!(local.x() > r.left()))
            return;
        fixed = r.bottomLeft();
        edge = QLineF(r.bottomLeft(), r.bottomRight());
        break;
    case 2:
        if (!(local.y() < r.bottom()))
            return;
        fixed = r.bottomLeft();
        edge = QLineF(r.topLeft(), r.bottomLeft());
        horizontal = false;
        break;
    case 3:
        if (!(local.y() > r.top()))
            return;
        fixed = r.topRight();
        edge = QLineF(r.topRight(), r.bottomRight());
        horizontal = false;
        break;
    default:
        return;
    }
    const QPointF sceneFixed = mapToScene(fixed);
    // The edge is measured as it now appears in the scene, so the ratio applies on top of the
    // present transform. An upright item 100 wide with the pointer 150 from the fixed edge gets
    // 1.5.
    const double divisor = QLineF(mapToScene(edge.p1()), mapToScene(edge.p2())).length();
    const double distance = horizontal ? qAbs(current.x() - sceneFixed.x()) : qAbs(current.y() - sceneFixed.y());
    // A zero-height line or a point on the fixed edge would make the
    // transform infinite or singular.
    if (!(divisor >= MinScaleLength))
        return;
    const double ratio = distance / divisor;
    if (!qIsFinite(ratio) || ratio < MinScaleLength)
        return;
    if (!(horizontal ? transformAbout(fixed, ratio, 1, 0) : transformAbout(fixed, 1, ratio, 0)))
        return;
    WorkSpace *page = workSpace();
    if (PageRecorder *recorder = page ? page->recorder() : nullptr)
        recorder->transformChanged(m_id, transform());
}

void CustomAbstractItem::scaleSelf(const QPointF &last, const QPointF &current)
{
    Q_UNUSED(last)
    boundingRect();
    const QRectF r = *m_boundingRect;
    const QPointF local = mapFromScene(current);
    const QPointF c = r.center();
    // Only the quarter beyond the centre towards the bottom right corner counts, so the corner
    // cannot be pulled through the centre.
    if (!(local.x() > c.x() && local.y() > c.y()))
        return;
    const QPointF sceneCentre = mapToScene(c);
    const double divisor = QLineF(mapToScene(r.bottomRight()), sceneCentre).length();
    if (!(divisor >= MinScaleLength))
        return;
    // Both lengths start at the centre: with the corner 50 away and the pointer 75 away, the item
    // grows by 1.5 in both directions.
    const double ratio = QLineF(current, sceneCentre).length() / divisor;
    if (!qIsFinite(ratio) || ratio < MinScaleLength)
        return;
    if (!transformAbout(c, ratio, ratio, 0))
        return;
    WorkSpace *page = workSpace();
    if (PageRecorder *recorder = page ? page->recorder() : nullptr)
        recorder->transformChanged(m_id, transform());
}

// Unlike the scale handles, which derive the size from the current point alone, this adds the turn
// between two successive points, so last matters here.
void CustomAbstractItem::rotateSelf(const QPointF &last, const QPointF &current)
{
    // Called for its effect on the cache that the next line reads.
    boundingRect();
    const QPointF c = m_boundingRect->center();
    const double angle = calc_rotate_angle(last, current, mapToScene(c)) * 180 / 3.141592653589793;
    // A point on the pivot gives no angle; there is no step to report.
    if (!qIsFinite(angle) || angle == 0 || !transformAbout(c, 1, 1, angle))
        return;
    WorkSpace *page = workSpace();
    if (PageRecorder *recorder = page ? page->recorder() : nullptr)
        recorder->transformChanged(m_id, transform());
}

void CustomAbstractItem::runHandleOperation(HandleOperation op, const QPointF &last, const QPointF &current)
{
    switch (op) {
    case HandleLeft:
        horScaleSelf(last, current, 0);
        break;
    case HandleRight:
        horScaleSelf(last, current, 1);
        break;
    case HandleTop:
        horScaleSelf(last, current, 2);
        break;
    case HandleBottom:
        horScaleSelf(last, current, 3);
        break;
    case HandleCorner:
        scaleSelf(last, current);
        break;
    case HandleRotate:
        rotateSelf(last, current);
        break;
    }
}

void CustomAbstractItem::handleMouse(QGraphicsSceneMouseEvent *event, HandleOperation op)
{
    if (!event)
        return;
    // Each move changes the item at once, and the release turns the sum of these steps into one
    // undo step. Other event types are ignored.
    if (event->type() == QEvent::GraphicsSceneMouseMove)
        runHandleOperation(op, event->lastScenePos(), event->scenePos());
    else if (event->type() == QEvent::GraphicsSceneMouseRelease)
        commitTransform(true);
}

void CustomAbstractItem::handleTouch(const QList<QTouchEvent::TouchPoint> &points, HandleOperation op, bool snap)
{
    if (points.isEmpty())
        return;
    const QTouchEvent::TouchPoint &first = points.first();
    // Only the first finger works a handle. A press or a resting finger changes nothing.
    if (first.state() == Qt::TouchPointMoved)
        runHandleOperation(op, first.lastScenePos(), first.scenePos());
    else if (first.state() == Qt::TouchPointReleased)
        commitTransform(snap);
}

// With the mouse the release snaps for every handle, not just for rotation: an item tilted by 3
// degrees and then stretched ends up level. The touch variants of the scale handles leave the tilt
// alone.
void CustomAbstractItem::horLeftScaleWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    handleMouse(event, HandleLeft);
}

void CustomAbstractItem::horLeftScaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    handleTouch(points, HandleLeft, false);
}

void CustomAbstractItem::horRightScaleWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    handleMouse(event, HandleRight);
}

void CustomAbstractItem::horRightScaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    handleTouch(points, HandleRight, false);
}

// The bottom edge stays in place.
void CustomAbstractItem::verTopScaleWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    handleMouse(event, HandleTop);
}

void CustomAbstractItem::verTopScaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    handleTouch(points, HandleTop, false);
}

void CustomAbstractItem::verBottomScaleWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    handleMouse(event, HandleBottom);
}

void CustomAbstractItem::verBottomScaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    handleTouch(points, HandleBottom, false);
}

// The corner handle keeps the centre in place, so the opposite corner moves as well.
void CustomAbstractItem::scaleWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    handleMouse(event, HandleCorner);
}

void CustomAbstractItem::scaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    handleTouch(points, HandleCorner, false);
}

// The turn follows the pointer freely during the drag; the snap comes only at the release.
void CustomAbstractItem::rotateWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    handleMouse(event, HandleRotate);
}

void CustomAbstractItem::rotateWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    // Of the touch commits only the rotation snaps.
    handleTouch(points, HandleRotate, true);
}
