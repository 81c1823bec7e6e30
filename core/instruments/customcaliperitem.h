#pragma once

#include "core_global.h"
#include "instruments/customruleritem.h"

#include <QPolygonF>

class InsideClaw;
class OutsideClaw;

// The caliper: a ruler of height 75 with fixed jaws left of x = 0 and two
// sliding jaws (children) that move together. The jaw opening, the upper
// claw's x, lies in [0, length - 200] and is shown as "%.2f CM". Presses,
// releases, lines along the top band and the handles are the ruler's; the
// menu shows Reset and Quit only.
class CORE_EXPORT CustomCaliperItem : public CustomRulerItem
{
    Q_OBJECT
public:
    static constexpr double DefaultHeight = 75;
    // The sliding jaws stop this far before the body's end.
    static constexpr double JawSpan = 200;

    explicit CustomCaliperItem(QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

    InsideClaw *upperClaw() const { return m_upperClaw; }
    OutsideClaw *lowerClaw() const { return m_lowerClaw; }
    // "%.2f CM" (or "%.2f In") of the jaw opening.
    QString caliperLabel() const;

public slots:
    void doReset() override;
    // Moves both sliding jaws by x (caliper units) within their limits; y is
    // not used.
    void toChangePos(qreal x, qreal y);

protected:
    void pointerMove(const Pointer &pointer) override;
    void paintScale(QPainter *painter) override;

private:
    InsideClaw *m_upperClaw = nullptr;
    OutsideClaw *m_lowerClaw = nullptr;
    // Built on the first paint from the height then, as the drawing expects.
    QPolygonF m_upperJaw;
    QPolygonF m_lowerJaw;
};
