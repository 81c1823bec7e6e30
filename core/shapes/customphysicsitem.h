#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"
#include "shapes/physicshandledrag.h"

// The frame the physics apparatus share: an item rectangle that is the
// bounds, a hit area from the cached bounds stroked with the item's pen,
// erasers that leave the drawing alone, and the handle drag for the mouse
// and one finger (PhysicsHandleDrag). Each apparatus derives its rectangle
// from its shape fields and answers the PhysicsHandles questions. Item
// coordinates.
class CORE_EXPORT CustomPhysicsItem : public CustomAbstractItem, protected PhysicsHandles
{
    Q_OBJECT
public:
    ~CustomPhysicsItem() override;

    bool isDragging() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // An apparatus is never erased by pixel or region.
    void erase(const QList<QPointF> &points, double width) override;
    void erase(const QRegion &region) override;
    void restorErase(const QList<QPointF> &points, double width) override;
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

protected:
    explicit CustomPhysicsItem(QGraphicsItem *parent);
    // The copy's frame: no parent, a new id, the look of other (lock, link,
    // flags, cache mode, pen, brush, opacity, pos, z, effect, transform);
    // call once the shape fields are copied. The drag state is not copied.
    void copyFrame(const CustomPhysicsItem &other);
    // Announces the geometry change and stores the rectangle.
    void setItemRect(const QRectF &rect);

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QRectF m_rect;
    PhysicsHandleDrag m_drag{this, this};
};
