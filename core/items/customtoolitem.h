#pragma once

#include "core_global.h"
#include "items/qgraphicsobjectex.h"

#include <QImage>

class CustomAbstractItem;
class QGraphicsSceneMouseEvent;

// One selection handle: an icon that forwards the pointer input it gets to
// an operation of its owner item, or emits a signal wired to one of the
// owner's slots. Handles are top-level scene items, so they keep their icon
// size whatever the owner's scale; they are never selectable themselves.
class CORE_EXPORT CustomToolItem : public QGraphicsObjectEx
{
    Q_OBJECT
public:
    using MouseHandler = void (CustomAbstractItem::*)(QGraphicsSceneMouseEvent *);
    using TouchHandler = void (CustomAbstractItem::*)(const QList<QTouchEvent::TouchPoint> &);

    explicit CustomToolItem(QGraphicsItem *parent = nullptr);
    ~CustomToolItem() override;

    // The owner's operations that get this handle's mouse and touch input.
    void setHandlers(CustomAbstractItem *owner, MouseHandler mouse, TouchHandler touch);
    CustomAbstractItem *owner() const;

    // The icon; the bounds become (0, 0, icon size), or empty for none.
    void setImage(const QImage &image);
    QImage image() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

signals:
    void pressed();
    // The release point in scene coordinates.
    void released(QPointF scenePos);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    CustomAbstractItem *m_owner = nullptr;
    MouseHandler m_mouseHandler = nullptr;
    TouchHandler m_touchHandler = nullptr;
    QImage m_image;
    QRectF m_boundingRect;
};
