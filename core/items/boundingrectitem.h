#pragma once

#include "core_global.h"

#include <QGraphicsPolygonItem>

class ToolItemPrivate;

// The dashed selection frame along an item's bounds. Its shape is empty, so
// it never takes pointer input.
class CORE_EXPORT BoundingRectItem : public QGraphicsPolygonItem
{
public:
    explicit BoundingRectItem(QGraphicsItem *parent = nullptr);
    ~BoundingRectItem() override;

    QPainterPath shape() const override;

private:
    friend class ToolItemPrivate;
    // Told when the frame dies first (its scene deleted it).
    ToolItemPrivate *m_set = nullptr;
};
