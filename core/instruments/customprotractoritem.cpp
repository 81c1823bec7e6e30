/*
 * Draws a half-disc protractor and turns one pointer gesture into a turn, a stretch, a drag, an
 * arm movement or an arc. The press picks the action in a fixed order: handles, rim band, arm
 * ends, then the rest of the body. It also stores the centre in scene coordinates as m_pivot,
 * which the turning and arc steps rely on until the release. Moves apply increments from the
 * previous position, and the release sends the final arc, opens the menu after a tap and clears
 * the gesture flags. Angles grow counter-clockwise for arcs and arms but clockwise for m_rotation,
 * hence the minus signs.
 */
#include "instruments/customprotractoritem.h"

#include "instruments/instrumentgeometry.h"
#include "items/paintguard.h"
#include "platform/screeninfo.h"
#include "shapes/shapetypes.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineF>
#include <QMenu>
#include <QPainter>
#include <cmath>

using InstrumentGeometry::truncatedInt;

namespace {
constexpr double Pi = 3.141592653589793;
}

CustomProtractorItem::CustomProtractorItem(QGraphicsItem *parent)
    : CustomMeasureToolItem(parent)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
    m_drawArcAction = m_menu->addAction(QString());
    m_drawSectorAction = m_menu->addAction(QString());
    m_drawAngleAction = m_menu->addAction(QString());
    m_resetAction = m_menu->addAction(QString());
    m_quitAction = m_menu->addAction(QString());
    m_arcGroup = new QActionGroup(this);
    m_arcGroup->setExclusive(true);
    // The position in this list becomes the arc type: 0 for arc, 1 for sector, 2 for angle.
    // Reordering it changes the number that drawArc sends.
    const QList<QAction *> kinds{m_drawArcAction, m_drawSectorAction, m_drawAngleAction};
    for (int i = 0; i < kinds.size(); ++i) {
        kinds[i]->setCheckable(true);
        kinds[i]->setProperty("type", i);
        m_arcGroup->addAction(kinds[i]);
        connect(kinds[i], &QAction::triggered, this, &CustomProtractorItem::setArcType);
    }
    // setChecked() does not emit triggered(), so setArcType is not called; the check mark agrees
    // with the initial m_arcType of 0.
    m_drawArcAction->setChecked(true);
    connect(m_resetAction, &QAction::triggered, this, &CustomProtractorItem::doReset);
    connect(m_quitAction, &QAction::triggered, this, &CustomProtractorItem::removeFromScene);
    // Needs all five actions to exist, since it sets the text of each one.
    retranslateUi();

    m_label = new QLabel;
    m_label->setAlignment(Qt::AlignHCenter);
    m_label->setNum(0);
    m_label->setFixedSize(20, 10);
    QPalette palette(QColor(255, 215, 0, 0));
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red));
    m_label->setPalette(palette);
    m_labelProxy = new QGraphicsProxyWidget(this);
    // The proxy takes ownership of the label and is itself a child of this item, so neither is
    // deleted by hand.
    m_labelProxy->setWidget(m_label);
    // Comes last because placing the label goes through m_labelProxy.
    setDefaults(defaultWidth());
}

double CustomProtractorItem::defaultWidth()
{
    // Integer division drops the fraction: a screen 1366 wide gives 455.
    return ScreenInfo::primaryScreenGeometry().width() / 3;
}

// Keeps the height equal to the width, so the circle stays round, and puts the arms back in their
// starting places. A width of 640 gives a frame of 640 x 330 and arm ends at (384, 140) and (256,
// 140). Stretching comes through here as well, so it also resets the arms.
void CustomProtractorItem::setDefaults(double width)
{
    m_width = width;
    m_height = width;
    placeArmsAndLabel();
    setFrame(QRectF(0, 0, m_width, m_height / 2 + 10));
}

void CustomProtractorItem::placeArmsAndLabel()
{
    m_arm1 = QPointF(0.6 * m_width, 0.25 * m_height - 20);
    m_arm2 = QPointF(0.4 * m_width, 0.25 * m_height - 20);
    m_labelProxy->setPos(m_width / 2 - 10, m_height / 2 - 10);
}

void CustomProtractorItem::retranslateUi()
{
    m_drawArcAction->setText(tr("Draw Arc"));
    m_drawSectorAction->setText(tr("Draw Sector"));
    m_drawAngleAction->setText(tr("Draw Angle"));
    m_resetAction->setText(tr("Reset"));
    m_quitAction->setText(tr("Quit"));
}

QList<QAction *> CustomProtractorItem::entries() const
{
    return {m_drawArcAction, m_drawSectorAction, m_drawAngleAction, m_resetAction, m_quitAction};
}

QPointF CustomProtractorItem::rotateHandle() const
{
    return QPointF(m_width / 4, m_height / 2 - 20);
}

QPointF CustomProtractorItem::stretchHandle() const
{
    return QPointF(3 * m_width / 4, m_height / 2 - 20);
}

void CustomProtractorItem::setArcType()
{
    if (QObject *entry = sender())
        m_arcType = entry->property("type").toInt();
}

void CustomProtractorItem::doReset()
{
    resetTransform();
    // Cleared together with the transform; emitArc subtracts this value, so the two have to agree.
    m_rotation = 0;
    setDefaults(defaultWidth());
    centreInScene();
}

void CustomProtractorItem::removeFromScene()
{
    // Fetched first, because scene() is null once the base class has removed the item.
    QGraphicsScene *s = scene();
    CustomMeasureToolItem::removeFromScene();
    if (s)
        s->update();
}

void CustomProtractorItem::leftScene()
{
    // The next page centres the whole square, as it does after a reset.
    setFrame(QRectF(0, 0, m_width, m_height));
}

QPainterPath CustomProtractorItem::shape() const
{
    // The path starts at the centre, so arcTo first adds a line to the right end of the diameter
    // and then runs counter-clockwise over the top to the left end. Filling closes it to a half
    // disc, and the 5 px strip extends it below the diameter.
    QPainterPath path(centre());
    path.arcTo(QRectF(0, 0, m_width, m_height), 0, 180);
    path.addRect(QRectF(0, m_height / 2, m_width, 5));
    return path;
}

QString CustomProtractorItem::sweepLabel() const
{
    // Drops the sign and rounds halves up: -44.5 shows 45, and a sweep of -725 shows 360.
    const double r = std::floor(std::abs(m_sweep) + 0.5);
    return QString::number(int(std::min(r, 360.0)));
}

void CustomProtractorItem::armAngle(double &start, double &sweep) const
{
    const double d1 = vectorAngle(m_arm1, centre()) * 180 / Pi;
    const double d2 = vectorAngle(m_arm2, centre()) * 180 / Pi;
    // Counter-clockwise from arm 1 to arm 2; equal directions give 360.
    const double x = d1 < d2 ? d2 - d1 : 360 - (d1 - d2);
    // Picks the side that is at most 180 degrees. With arm 1 at 150 and arm 2 at 30, x is 240, so
    // the arc starts at 30 and sweeps 120. Equal directions give x = 360 and thus a sweep of 0.
    if (x > 180) {
        start = d2;
        sweep = 360 - x;
    } else {
        start = d1;
        sweep = x;
    }
}

QString CustomProtractorItem::armAngleText() const
{
    double start = 0;
    double sweep = 0;
    armAngle(start, sweep);
    return QString::number(sweep, 'f', 1) + QChar(0x00B0);
}

void CustomProtractorItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(bodyColor(), 0));
    painter->setBrush(bodyColor());
    // Qt counts arc angles in sixteenths of a degree: 2880 is 180 degrees.
    painter->drawChord(QRectF(0, 0, m_width, m_height), 0, 2880);
    painter->drawRect(QRectF(0, m_height / 2, m_width, 5));
    paintScale(painter);
    painter->setPen(QPen(Qt::blue, 0));
    for (const QPointF &arm : {m_arm1, m_arm2}) {
        painter->drawLine(centre(), arm);
        painter->drawEllipse(QRectF(arm.x() - 3, arm.y() - 3, 6, 6));
    }
    paintArmAngle(painter);
    painter->drawPixmap(rotateHandle(), rotateIcon());
    painter->drawPixmap(stretchHandle(), stretchIcon());
}

void CustomProtractorItem::paintScale(QPainter *painter)
{
    painter->save();
    painter->translate(centre());
    painter->setPen(QPen(Qt::blue, 0));
    painter->setBrush(Qt::blue);
    painter->drawEllipse(QRect(-2, -2, 4, 4));
    painter->setPen(QPen(Qt::red, 0));
    painter->setBrush(QBrush());
    const double r = m_width / 2;
    // Drawn in a frame whose negative y axis points along angle t.
    auto mark = [&](int t) {
        // Each degree gets a 20 px tick, every fifth 30 px, and every tenth a line from 10 px off
        // the centre to the rim.
        painter->drawLine(QPointF(0, -(r - 20)), QPointF(0, -r));
        if (t % 5 == 0)
            painter->drawLine(QPointF(0, -(r - 30)), QPointF(0, -r));
        if (t % 10 == 0) {
            painter->drawLine(QPointF(0, -10), QPointF(0, -r));
            const int inner = 180 - t;
            // The inner scale runs the other way: at t = 80 it reads 100. Its three-digit numbers
            // start further left to sit over their line.
            const double innerX = (t < 90 && inner >= 100) ? -10 : -5;
            painter->drawText(QPointF(-5, -(r - 40)), QString::number(t));
            painter->drawText(QPointF(innerX, -(r - 60)), QString::number(inner));
        }
    };
    // Two sweeps from the top: left down to 180, then right down to 0.
    painter->save();
    for (int t = 90; t <= 180; ++t) {
        mark(t);
        painter->rotate(-1);
    }
    // Undoes the 91 one-degree turns of the first sweep, so the second one starts upright again.
    painter->restore();
    painter->save();
    for (int t = 89; t >= 0; --t) {
        // Turns before marking, because the first sweep has already drawn 90.
        painter->rotate(1);
        mark(t);
    }
    painter->restore();
    painter->restore();
}

void CustomProtractorItem::paintArmAngle(QPainter *painter)
{
    if (!painter || !painter->isActive())
        return;
    double start = 0;
    double sweep = 0;
    armAngle(start, sweep);
    const QPointF c = centre();
    painter->drawArc(QRectF(c.x() - 20, c.y() - 20, 40, 40), truncatedInt(start * 16), truncatedInt(sweep * 16));
    QFont font = painter->font();
    font.setPointSize(10);
    font.setWeight(75);
    painter->save();
    painter->setFont(font);
    painter->setPen(QPen(Qt::blue, 0));
    painter->setBrush(Qt::blue);
    const QString text = armAngleText();
    const int tw = QFontMetrics(font).horizontalAdvance(text);
    painter->drawText(QPointF(c.x() - tw / 3, c.y() / 2), text);
    painter->restore();
}

void CustomProtractorItem::emitArc(bool isEnd, bool isStart)
{
    // The top-left corner of the full circle's square, unrotated in the scene. The turn is carried
    // by the start angle instead: a press at 60 on a protractor turned 30 clockwise starts at 30.
    const QPointF topLeft = m_pivot - QPointF(m_width / 2, m_height / 2);
    emit drawArc(topLeft, m_width, m_height, m_startAngle - m_rotation, m_sweep, m_arcType, isEnd, isStart);
}

void CustomProtractorItem::pointerPress(const Pointer &pointer)
{
    startPointer(pointer.scenePos);
    if (!pointer.touch)
        m_moved = false;
    // Fixed for the whole gesture, so rounding in later turns cannot make the centre wander.
    m_pivot = mapToScene(centre());
    const QPointF p = pointer.pos;
    m_rotating = InstrumentGeometry::hitsHandle(p, rotateHandle());
    m_stretching = InstrumentGeometry::hitsHandle(p, stretchHandle());
    if (m_rotating || m_stretching)
        return;
    const QPointF c = centre();
    const float d = float(QLineF(p, c).length());
    // For a width of 640 the rim band begins 290 px from the centre. It is tested before the arms,
    // so a press there draws even when an arm end is near.
    if (d >= m_width / 2 - RimBand) {
        // The press angle, folded into the upper half. A press on the centre
        // (only on a protractor too small for its rim band) has no angle.
        double s = d > 1e-6f ? double(float(std::abs(c.y() - p.y())) / d) : 0.0;
        // Rounding may push the ratio just above 1, where asin would return NaN.
        s = std::min(1.0, s);
        // asin alone covers the right-hand quarter; the left is mirrored, so a ratio of 0.5 means
        // 30 degrees on the right and 150 on the left.
        const double a = p.x() > c.x() ? std::asin(s) : Pi - std::asin(s);
        m_startAngle = a * 180 / Pi;
        m_sweep = 0;
        m_drawing = true;
        // Makes the first arc sent in this gesture carry the start mark.
        m_arcStartPending = true;
        return;
    }
    if (QLineF(p, m_arm1).length() < 20)
        m_draggingArm1 = true;
    else if (QLineF(p, m_arm2).length() < 20)
        m_draggingArm2 = true;
    else
        m_dragging = true;
}

// Inside the rim band's inner edge the arm end follows the pointer. Beyond it the end snaps to a
// circle 40 px inside the edge, radius 280 for a width of 640. That is short of the band at 290,
// so the next press can grab the arm again instead of starting an arc.
void CustomProtractorItem::dragArm(QPointF &arm, const QPointF &p)
{
    const QPointF c = centre();
    arm = p;
    const double d = QLineF(p, c).length();
    if (d >= m_width / 2 - RimBand && d > 1e-6) {
        const double s = std::min(1.0, std::abs(c.y() - p.y()) / d);
        const double q = std::sqrt(1 - s * s);
        const double rx = (m_width - 80) / 2;
        const double ry = (m_height - 80) / 2;
        arm = p.x() <= c.x() ? QPointF(c.x() - q * rx, c.y() - s * ry) : QPointF(c.x() + q * rx, c.y() - s * ry);
    }
    // Keeps the arm ends from going below the diameter.
    arm.setY(std::min(arm.y(), m_height / 2));
    update();
}

void CustomProtractorItem::pointerMove(const Pointer &pointer)
{
    if (!pointer.touch)
        m_moved = true;
    m_tap = false;
    const QPointF p = pointer.pos;
    if (m_stretching) {
        const double step = pointer.touch ? pointer.scenePos.x() - pointer.lastScenePos.x()
                                          : p.x() - pointer.lastPos.x();
        m_width += step;
        if (m_width <= MinimumWidth)
            m_width = MinimumWidth;
        setDefaults(m_width);
        update();
    }
    if (m_rotating || m_drawing) {
        double turn = 0;
        // Leaves before m_previousScenePos is updated, so the next step is measured from the last
        // usable position.
        if (!turnTo(pointer.scenePos, turn))
            return;
        if (m_rotating) {
            m_rotation += turn;
            turnAbout(mapFromScene(m_pivot), turn);
        } else if (p.y() <= m_height / 2) {
            // A clockwise turn is positive but a clockwise sweep is negative: 10 degrees clockwise
            // takes 10 off the sweep.
            m_sweep -= turn;
            emitArc(false, m_arcStartPending);
            m_arcStartPending = false;
            m_label->setText(sweepLabel());
        }
    }
    if (m_dragging && !m_draggingArm1 && !m_draggingArm2) {
        const QPointF d = pointer.scenePos - m_previousScenePos;
        moveBy(d.x(), d.y());
    }
    if (m_draggingArm1)
        dragArm(m_arm1, p);
    else if (m_draggingArm2)
        dragArm(m_arm2, p);
    m_previousScenePos = pointer.scenePos;
}

void CustomProtractorItem::pointerRelease(const Pointer &pointer)
{
    if (m_tap) {
        m_resetAction->setText(tr("Reset"));
        m_quitAction->setText(tr("Quit"));
        popupMenuIfTap();
    }
    if (pointer.touch) {
        // A touch tap on the rim draws a zero arc in one call.
        if (m_drawing)
            emitArc(true, m_arcStartPending);
    } else {
        // A mouse click on the rim without movement sends no arc; it just opens the menu.
        if (m_drawing && m_moved)
            emitArc(true, false);
        m_arcStartPending = false;
        m_moved = false;
    }
    if (m_dragging)
        dropOnRecycleBin(pointer.screenPos);
    clearInputFlags();
    // clearInputFlags does not cover the arm flags. Left set, they would make later moves drag the
    // arm whatever was pressed.
    m_draggingArm1 = false;
    m_draggingArm2 = false;
}
