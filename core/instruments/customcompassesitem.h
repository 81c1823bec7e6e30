#pragma once

#include "core_global.h"
#include "instruments/custommeasuretoolitem.h"

class CompassesHand;
class CompassesLeftLeg;
class CompassesRightLeg;
class QAction;

// The compasses: a hand (hinge knob and body) over a needle leg and a pencil
// leg, 30 degrees apart at first. The item itself takes no input and paints
// nothing: its parts report presses through signals. The knob turns the
// compasses about the needle tip, the body and the needle leg move them, the
// pencil leg opens them (opening in (-1e-6, pi) radians) or, pressed on its
// lead, draws an arc or sector about the needle tip through drawArc() in
// scene coordinates and degrees. Compasses coordinates: the hand at the
// origin, the legs hanging from its hinge.
class CORE_EXPORT CustomCompassesItem : public CustomMeasureToolItem
{
    Q_OBJECT
public:
    static constexpr double InitialOpening = 3.141592653589793 / 6;

    explicit CustomCompassesItem(QGraphicsItem *parent = nullptr);
    ~CustomCompassesItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    void retranslateUi() override;
    // The compasses leave touch to their parts.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

    // Whether an opening (radians) lies in the range the legs can take.
    static bool openingAllowed(double opening);

    CompassesHand *hand() const { return m_hand; }
    CompassesRightLeg *rightLeg() const { return m_rightLeg; }
    CompassesLeftLeg *leftLeg() const { return m_leftLeg; }
    double opening() const { return m_opening; }
    bool sectorMode() const { return m_sectorMode; }
    // Scene position of the needle tip.
    QPointF needleTip() const;
    double arcStartAngle() const { return m_startAngle; }
    double arcSweep() const { return m_sweep; }
    QList<QAction *> entries() const;

signals:
    void drawArc(QPointF rectTopLeft, qreal width, qreal height, qreal startAngle, qreal sweepLength, int type,
                 bool isEnd = false, bool isStart = false);

public slots:
    void Move(qreal dx, qreal dy);
    // Turns the compasses about the needle tip from previous to current
    // (scene points); while the pencil draws, sends the arc.
    void Rotate(QPointF previous, QPointF current, bool isEnd = false, bool isStart = false);
    // The pencil leg was turned by delta radians: the opening shrinks by it.
    void AngleChange(qreal delta);
    // Fixes the circle and start angle from the pencil tip (compasses
    // coordinates).
    void SetArcStartAngle(QPointF tip);
    void SelectMenuAction();
    void doReset() override;
    void drawArc();
    void drawPie();

protected:
    void pointerPress(const Pointer &) override {}
    void pointerMove(const Pointer &) override {}
    void pointerRelease(const Pointer &) override {}
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QAction *m_drawArcAction = nullptr;
    QAction *m_drawSectorAction = nullptr;
    QAction *m_resetAction = nullptr;
    QAction *m_quitAction = nullptr;
    CompassesHand *m_hand = nullptr;
    CompassesRightLeg *m_rightLeg = nullptr;
    CompassesLeftLeg *m_leftLeg = nullptr;
    double m_opening = InitialOpening;
    double m_sweep = 0;
    double m_startAngle = 0;
    double m_diameter = 0;
    QPointF m_arcTopLeft;
    bool m_sectorMode = false;
};
