#pragma once

#include "core_global.h"
#include "shapes/customphysicsitem.h"

class QDataStream;

// A coil spring hanging down from a hook, with a red handle under its lower
// hook. Dragging the handle changes the length parameter lens, from which
// the coil and the handle's place follow. Item coordinates, y down; the
// rectangle is (0, 0, 40, height). Drawn with fixed pens.
class CORE_EXPORT CustomSpringItem : public CustomPhysicsItem
{
    Q_OBJECT
public:
    static constexpr double GrabDistance = 20;
    // Steps with the pointer above this (item y) are ignored.
    static constexpr double MinimumPointerY = 200;

    // lens 100, lastPos (200, 35), rectangle (0, 0, 40, 240).
    explicit CustomSpringItem(QGraphicsItem *parent = nullptr);
    // No parent, a new id; the drag state is not copied.
    explicit CustomSpringItem(const CustomSpringItem &other);
    ~CustomSpringItem() override;

    double lens() const;
    // Plain: no new rectangle, no repaint.
    void setLens(double lens);
    // Only y is used: the handle's reference point is (20, lastPos.y).
    QPointF lastPos() const;
    void setLastPos(const QPointF &pos);
    // Height b + 20 for a bottom b beyond 210, else 240; only the
    // argument's bottom is used.
    void setRect(const QRectF &rect);

    // Point i of the coil before the drawing shifts it down by 45; sine and
    // cosine in single precision, the pull per point lens / 300 capped at 10.
    static QPointF coilPoint(int i, double lens);
    // Where paint puts the handle's reference y for a lens: the bottom of
    // the lower hook + 10.
    static double drawnBottomFor(double lens);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // A real Variant: lens.
    void changeShape(const Variant &value) override;

    friend CORE_EXPORT QDataStream &writeSpringItem(QDataStream &stream, CustomSpringItem *item);
    friend CORE_EXPORT QDataStream &readSpringItem(QDataStream &stream, CustomSpringItem *item);

private:
    bool grabHandle(const QPointF &press) override;
    bool dragStep(const QPointF &p) override;
    // Puts the handle's reference back where the handle is drawn.
    void dragFinished() override;
    Variant shapeValue() const override;

    double m_lens = 100;
    QPointF m_lastPos{200, 35};
    QPointF m_grabPoint;
    QPointF m_pressPoint;
};

// Body: id, z, pos, lens, lastPos, transform, effect field.
CORE_EXPORT QDataStream &writeSpringItem(QDataStream &stream, CustomSpringItem *item);
// Reads every field first and applies nothing when one is unusable; the
// rectangle follows the stored lastPos.
CORE_EXPORT QDataStream &readSpringItem(QDataStream &stream, CustomSpringItem *item);
