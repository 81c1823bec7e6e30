#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <QPainterPath>
#include <QRectF>

// The page mask: an opaque rectangle (item coordinates, stored as given, so
// a side dragged past the opposite one leaves a negative size) filled with
// the item's brush, with four half-transparent round buttons near the middle
// of its sides that drag those sides. Each side drag is one undo step and
// one recorded shape change; the rest of the mask moves, glides, pinches
// and drops on the recycle bin like any item.
class CORE_EXPORT CustomMaskItem : public CustomAbstractItem
{
public:
    enum Edge { EdgeLeft, EdgeTop, EdgeRight, EdgeBottom, EdgeCount, EdgeNone = EdgeCount };

    explicit CustomMaskItem(QGraphicsItem *parent = nullptr);
    // The copy factory's copy: no parent, a new id, no brush file (the
    // brush itself, texture included, is copied).
    CustomMaskItem(const CustomMaskItem &other);
    ~CustomMaskItem() override;

    QRectF rect() const { return m_rect; }
    // Rebuilds the buttons; a rectangle equal to the current one is ignored.
    void setRect(const QRectF &rect);
    // Hit circle of one button, item coordinates.
    QPainterPath buttonCircle(Edge edge) const { return m_buttons[edge]; }

    // A rectangle value sets the rectangle.
    void changeShape(const Variant &value) override;
    // Two fingers pinch; one or more fingers move the mask or drag a side.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;
    // A mask is not erasable.
    bool isPixelErasable() const override { return false; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    Edge edgeAt(const QPointF &pos) const;
    // Moves the dragged side by d (item units).
    void dragEdge(const QPointF &d);
    void commitEdgeDrag();
    void pushShapeCommand();

    QRectF m_rect;
    QRectF m_rectBeforeDrag;
    Edge m_edge = EdgeNone;
    QPainterPath m_buttons[EdgeCount];
};

CORE_EXPORT QDataStream &writeMaskItem(QDataStream &stream, CustomMaskItem *item);
CORE_EXPORT QDataStream &readMaskItem(QDataStream &stream, CustomMaskItem *item);
