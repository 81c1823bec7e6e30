#pragma once

#include "core_global.h"

#include <QGraphicsItem>

// A stroke's stand-in in the scene's index while it is written. The chunks
// of a stroke grow their bounds quietly, piece by piece: a geometry change
// makes the scene repaint an item's old and new bounds whole, which costs as
// much as the chunk is long. The scene still has to find the stroke wherever
// new ink is exposed, so this item, a child of the stroke, covers every
// chunk and takes the geometry changes instead. It has no contents and an
// empty shape: it paints nothing, its changes repaint nothing and no hit
// test finds it. Coordinates are its parent's (the stroke's).
class CORE_EXPORT InkIndexAnchor : public QGraphicsItem
{
public:
    // Extra room the bounds take when they grow, in stroke units.
    static constexpr double GrowthStep = 256.0;

    explicit InkIndexAnchor(QGraphicsItem *parent);

    // Grows the bounds to hold area (stroke units) with room to spare.
    void cover(const QRectF &area);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    QRectF m_bounds;
};
