#pragma once

#include "core_global.h"

#include <QGraphicsItem>

// A run of consecutive chunks of a stroke being written, held as one child
// of the stroke. A repaint, and the scene's pass over changed items, visit
// every child of an item they enter: with the chunks grouped, they visit the
// groups and then the chunks of the groups the change or the repaint
// reaches, so the cost of each new point does not follow the length of the
// stroke. The group paints nothing; its bounds cover its chunks and grow
// quietly with them (the stroke's InkIndexAnchor is what the scene's index
// follows). Its shape is empty, so hit tests find neither the group nor its
// chunks: the stroke itself answers them. Coordinates are the stroke's.
class CORE_EXPORT InkChunkGroup : public QGraphicsItem
{
public:
    // Chunks a group takes before the next chunk opens a new group.
    static constexpr int Capacity = 16;

    explicit InkChunkGroup(QGraphicsItem *parent);

    // Makes chunk a child and covers its bounds.
    void add(QGraphicsItem *chunk);
    // Grows the bounds to hold area (stroke units); no geometry change is
    // announced, so nothing is repainted.
    void cover(const QRectF &area);
    int count() const;
    bool isFull() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    QRectF m_bounds;
    int m_count = 0;
};
