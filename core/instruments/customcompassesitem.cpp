/*
 * Builds a pair of compasses from three child parts and turns their signals into moves, turns,
 * changes of opening and arc requests. A press on the pencil lead first fixes the circle and the
 * start angle; each later turn about the needle tip adds to the sweep and emits the whole arc so
 * far. That order matters, since a turn only reads the circle the press stored. The opening is
 * kept in radians, the start angle and sweep in degrees.
 */
#include "instruments/customcompassesitem.h"

#include "instruments/compasseshand.h"
#include "instruments/compassesleftleg.h"
#include "instruments/compassesrightleg.h"
#include "instruments/instrumentgeometry.h"
#include "instruments/measuretooltype.h"

#include <QAction>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QMenu>
#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;

// Turns an item by degrees about its own point q, after its transform so far.
void turnItemAbout(QGraphicsItem *item, const QPointF &q, double degrees)
{
    // These calls act on a point in reverse order: q goes to the origin, the turn follows, q goes
    // back, then the earlier transform applies. So q keeps its place in the parent.
    QTransform t = item->transform();
    t.translate(q.x(), q.y());
    t.rotate(degrees);
    t.translate(-q.x(), -q.y());
    item->setTransform(t);
}

} // namespace

CustomCompassesItem::CustomCompassesItem(QGraphicsItem *parent)
    : CustomMeasureToolItem(parent)
{
    // Created in this order so that the hand lies on top.
    m_rightLeg = new CompassesRightLeg(20, 260, this);
    m_leftLeg = new CompassesLeftLeg(20, 260, this);
    m_hand = new CompassesHand(50, 70, this);
    m_hand->setPos(0, 0);
    const QPointF hinge = m_hand->mapToParent(m_hand->hinge());
    m_rightLeg->setPos(hinge);
    // Each leg takes half the opening, pi/6 * 90 / pi = 15 degrees, to opposite sides, which
    // leaves the hand on the bisector without a turn of its own.
    m_rightLeg->setTransform(QTransform().rotate(-m_opening * 90 / Pi), true);
    m_leftLeg->setPos(hinge);
    m_leftLeg->setTransform(QTransform().rotate(m_opening * 90 / Pi), true);

    connect(m_hand, qOverload<qreal, qreal>(&CompassesHand::posChanged), this, &CustomCompassesItem::Move);
    // This signal has two arguments, and a pointer to Rotate() cannot use its default ones, so the
    // lambda leaves isEnd and isStart false.
    connect(m_hand, qOverload<QPointF, QPointF>(&CompassesHand::posChanged), this,
            [this](QPointF previous, QPointF current) { Rotate(previous, current); });
    // Slots run in the order they were connected, so m_opening is already settled when the hand's
    // RadiusMarker() runs.
    connect(m_rightLeg, &CompassesRightLeg::AngleChanged, this, &CustomCompassesItem::AngleChange);
    connect(m_rightLeg, &CompassesRightLeg::AngleChanged, m_hand, &CompassesHand::RadiusMarker);
    connect(m_rightLeg, &CompassesRightLeg::posChanged, this, &CustomCompassesItem::Rotate);
    connect(m_rightLeg, &CompassesRightLeg::PenpointPressed, this, &CustomCompassesItem::SetArcStartAngle);
    connect(m_leftLeg, &CompassesLeftLeg::posChanged, this, &CustomCompassesItem::Move);
    connect(m_hand, &CompassesHand::SelectMenuSingal, this, &CustomCompassesItem::SelectMenuAction);

    m_drawArcAction = m_menu->addAction(QString());
    m_drawSectorAction = m_menu->addAction(QString());
    m_resetAction = m_menu->addAction(QString());
    m_quitAction = m_menu->addAction(QString());
    m_drawArcAction->setCheckable(true);
    m_drawArcAction->setChecked(true);
    m_drawSectorAction->setCheckable(true);
    connect(m_drawArcAction, &QAction::triggered, this, qOverload<>(&CustomCompassesItem::drawArc));
    connect(m_drawSectorAction, &QAction::triggered, this, &CustomCompassesItem::drawPie);
    connect(m_resetAction, &QAction::triggered, this, &CustomCompassesItem::doReset);
    connect(m_quitAction, &QAction::triggered, this, &CustomCompassesItem::removeFromScene);
    retranslateUi();
}

CustomCompassesItem::~CustomCompassesItem()
{
    // Each part leaves the scene as it is deleted, and the scene asks this
    // item for its bounds meanwhile: no part is asked once its deletion
    // began.
    QGraphicsItem *parts[] = {m_leftLeg, m_rightLeg, m_hand};
    m_leftLeg = nullptr;
    m_rightLeg = nullptr;
    m_hand = nullptr;
    for (QGraphicsItem *part : parts)
        delete part;
}

bool CustomCompassesItem::openingAllowed(double opening)
{
    // Zero, the closed position, passes even when rounding puts it slightly below; pi itself is
    // refused, and so is NaN, which fails both comparisons.
    return opening > -0.000001 && opening < Pi;
}

void CustomCompassesItem::retranslateUi()
{
    m_drawArcAction->setText(tr("Draw Arc"));
    m_drawSectorAction->setText(tr("Draw Sector"));
    m_resetAction->setText(tr("Reset"));
    m_quitAction->setText(tr("Quit"));
}

QList<QAction *> CustomCompassesItem::entries() const
{
    return {m_drawArcAction, m_drawSectorAction, m_resetAction, m_quitAction};
}

QRectF CustomCompassesItem::boundingRect() const
{
    // The parts' own rectangles, unmapped; none while they are deleted.
    if (!m_rightLeg || !m_leftLeg || !m_hand)
        return QRectF();
    return m_rightLeg->boundingRect() | m_leftLeg->boundingRect() | m_hand->boundingRect();
}

QPainterPath CustomCompassesItem::shape() const
{
    if (!m_rightLeg || !m_leftLeg || !m_hand)
        return QPainterPath();
    return m_rightLeg->shape().united(m_leftLeg->shape()).united(m_hand->shape());
}

void CustomCompassesItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}

void CustomCompassesItem::touchEvent(const QList<QTouchEvent::TouchPoint> &)
{
}

void CustomCompassesItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QGraphicsObjectEx::contextMenuEvent(event);
}

void CustomCompassesItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObjectEx::mousePressEvent(event);
}

void CustomCompassesItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObjectEx::mouseMoveEvent(event);
}

void CustomCompassesItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObjectEx::mouseReleaseEvent(event);
}

QPointF CustomCompassesItem::needleTip() const
{
    return mapToScene(m_leftLeg->mapToParent(m_leftLeg->needleTip()));
}

void CustomCompassesItem::Move(qreal dx, qreal dy)
{
    moveBy(dx, dy);
}

void CustomCompassesItem::Rotate(QPointF previous, QPointF current, bool isEnd, bool isStart)
{
    const QPointF n = needleTip();
    double theta = 0;
    // A step that cannot be computed turns nothing, but the stroke's start
    // and end still reach the page.
    if (!InstrumentGeometry::rotationStep(previous, current, n, theta))
        theta = 0;
    turnAbout(mapFromScene(n), theta * 180 / Pi);
    // The leg must still report drawing() during the last step, or the arc with isEnd set is not
    // sent.
    if (!m_rightLeg->drawing())
        return;
    // The sweep takes the opposite sign of the turn, as arc angles count with y up: a theta of 0.1
    // lowers it by about 5.73 degrees.
    m_sweep -= theta * 180 / Pi;
    emit drawArc(m_arcTopLeft, m_diameter, m_diameter, m_startAngle, m_sweep, m_sectorMode ? ArcTypeSector : ArcTypeArc,
                 isEnd, isStart);
}

void CustomCompassesItem::AngleChange(qreal delta)
{
    // The pencil leg takes all of delta and the needle leg keeps its angle: from 30 degrees, a
    // delta worth 10 leaves 20, and the hand turns by 5. A refused opening changes nothing.
    const double opening = m_opening - delta;
    if (!openingAllowed(opening))
        return;
    m_opening = opening;
    const QPointF hinge = m_hand->hinge();
    m_rightLeg->setPos(m_hand->mapToParent(hinge));
    m_rightLeg->setTransform(QTransform().rotate(delta * 180 / Pi), true);
    m_leftLeg->setPos(m_hand->mapToParent(hinge));
    // The hand stays on the bisector of the legs.
    turnItemAbout(m_hand, hinge, delta * 90 / Pi);
}

void CustomCompassesItem::SetArcStartAngle(QPointF tip)
{
    const QPointF p = mapToScene(tip);
    const QPointF n = needleTip();
    // With the needle at (100, 100) and the tip at (130, 60), r is 50, so the circle's square
    // starts at (50, 50) with side 100.
    const float r = float(QLineF(n, p).length());
    m_arcTopLeft = QPointF(n.x() - r, n.y() - r);
    m_diameter = 2 * double(r);
    // The direction of the tip seen from the needle, y up, in [0, 360].
    const double s = r > 1e-6f ? std::min(1.0, double(float(std::abs(n.y() - p.y())) / r)) : 0.0;
    // asin() yields only 0 to 90 degrees here, so the quadrant completes the angle: a sine of 0.8
    // gives 53.13 for a tip at (130, 60) and 233.13 at (70, 140). A tip straight to the right ends
    // in the last branch with 360; one on the needle matches none and keeps 0.
    const double a = std::asin(s);
    double angle = 0;
    if (p.x() >= n.x() && p.y() < n.y())
        angle = a;
    else if (p.x() < n.x() && p.y() <= n.y())
        angle = Pi - a;
    else if (p.x() <= n.x() && p.y() > n.y())
        angle = Pi + a;
    else if (p.x() > n.x() && p.y() >= n.y())
        angle = 2 * Pi - a;
    m_startAngle = angle * 180 / Pi;
    m_sweep = 0;
}

void CustomCompassesItem::SelectMenuAction()
{
    retranslateUi();
    m_menu->popup(QCursor::pos());
    m_menu->raise();
}

void CustomCompassesItem::doReset()
{
    // Clears the item's own transform before centring; m_opening and the parts' transforms are not
    // reset here.
    resetTransform();
    centreInScene();
}

void CustomCompassesItem::drawArc()
{
    m_sectorMode = false;
    // A click toggles a checkable action, so choosing the current mode again would untick it;
    // setting both marks keeps exactly one ticked.
    m_drawArcAction->setChecked(true);
    m_drawSectorAction->setChecked(false);
}

void CustomCompassesItem::drawPie()
{
    m_sectorMode = true;
    m_drawArcAction->setChecked(false);
    m_drawSectorAction->setChecked(true);
}
