#pragma once

#include "core_global.h"
#include "shapes/customphysicsitem.h"

class QDataStream;

// A lever: a straight bar on a triangular fulcrum at the item origin, with a
// red handle at each end. Dragging an end swings the bar about the fulcrum;
// the other end goes to the mirror position and keeps its arm length, and
// each end stays on its own side (left x <= -30, right x >= 30). Item
// coordinates, y down. Drawn with fixed pens, not the item's pen.
class CORE_EXPORT CustomLeverItem : public CustomPhysicsItem
{
    Q_OBJECT
public:
    static constexpr double GrabDistance = 20;
    // The ends never cross these.
    static constexpr double LeftLimit = -30;
    static constexpr double RightLimit = 30;

    // Ends (-45, -15) and (45, 15).
    explicit CustomLeverItem(QGraphicsItem *parent = nullptr);
    // No parent, a new id; the drag state is not copied.
    explicit CustomLeverItem(const CustomLeverItem &other);
    ~CustomLeverItem() override;

    QPointF leftEndPos() const;
    // Plain: no new rectangle, no repaint.
    void setLeftEndPos(const QPointF &pos);
    QPointF rightEndPos() const;
    void setRightEndPos(const QPointF &pos);
    // Derives the rectangle, 20 beyond the ends; the argument is not used.
    void setRect(const QRectF &rect);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // A rectangle Variant from the left end to the right end.
    void changeShape(const Variant &value) override;

    friend CORE_EXPORT QDataStream &writeLeverItem(QDataStream &stream, CustomLeverItem *item);
    friend CORE_EXPORT QDataStream &readLeverItem(QDataStream &stream, CustomLeverItem *item);

protected:
    // The point beyond the origin from a at b's distance from the origin.
    static QPointF getSymmetryPoint(const QPointF &a, const QPointF &b);

private:
    enum End { NoEnd, LeftEnd, RightEnd };

    bool grabHandle(const QPointF &press) override;
    // A step past the limit is refused and keeps the last accepted ends, so
    // the bar stays straight through the fulcrum.
    bool dragStep(const QPointF &p) override;
    void dragFinished() override;
    Variant shapeValue() const override;

    QPointF m_leftEndPos{-45, -15};
    QPointF m_rightEndPos{45, 15};
    End m_dragged = NoEnd;
};

// Body: id, z, pos, left end, right end, transform, effect field.
CORE_EXPORT QDataStream &writeLeverItem(QDataStream &stream, CustomLeverItem *item);
// Reads every field first and applies nothing when one is unusable.
CORE_EXPORT QDataStream &readLeverItem(QDataStream &stream, CustomLeverItem *item);
