#pragma once

#include "core_global.h"
#include "shapes/customphysicsitem.h"

class QDataStream;

// The small car of the physics lessons: a body on two wheels with diagonal
// stripes, resized by dragging the red handle on its right side. Item
// coordinates: the car's top-left corner at the origin; lastPos is the size
// (width, height). Drawn with fixed width-0 pens, not the item's pen.
class CORE_EXPORT CustomSmallCarItem : public CustomPhysicsItem
{
    Q_OBJECT
public:
    // Handle grab distance, strict.
    static constexpr double GrabDistance = 10;

    // 80 x 60.
    explicit CustomSmallCarItem(QGraphicsItem *parent = nullptr);
    // No parent, a new id; the drag state is not copied.
    explicit CustomSmallCarItem(const CustomSmallCarItem &other);
    ~CustomSmallCarItem() override;

    QPointF lastPos() const;
    // Plain: no new rectangle, no repaint.
    void setLastPos(const QPointF &size);
    // Derives the rectangle from lastPos; the argument is not used.
    void setRect(const QRectF &rect);
    // The handle's grab reference: (width, half the body's height).
    QPointF handlePoint() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // A point Variant: the size.
    void changeShape(const Variant &value) override;

    friend CORE_EXPORT QDataStream &writeSmallCarItem(QDataStream &stream, CustomSmallCarItem *item);
    friend CORE_EXPORT QDataStream &readSmallCarItem(QDataStream &stream, CustomSmallCarItem *item);

private:
    bool grabHandle(const QPointF &press) override;
    bool dragStep(const QPointF &p) override;
    Variant shapeValue() const override;

    QPointF m_lastPos{80, 60};
    QPointF m_grabPoint;
    QPointF m_pressPoint;
};

// Body: id, z, pos, size, transform, effect field.
CORE_EXPORT QDataStream &writeSmallCarItem(QDataStream &stream, CustomSmallCarItem *item);
// Reads every field first and applies nothing when one is unusable.
CORE_EXPORT QDataStream &readSmallCarItem(QDataStream &stream, CustomSmallCarItem *item);
