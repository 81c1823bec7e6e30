#include "canvas/page/itembin.h"

ItemBin::ItemBin(int level)
    : m_level(level)
{
    // The scene may skip the subtree wherever the bin's own shape is not;
    // the bin keeps its contents flag, since Qt culls a subtree only under
    // an item it would draw.
    setFlag(ItemContainsChildrenInShape);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
}

int ItemBin::type() const
{
    return Type;
}

int ItemBin::level() const
{
    return m_level;
}

QRectF ItemBin::boundingRect() const
{
    m_bounds |= childrenBoundingRect();
    return m_bounds;
}

void ItemBin::tighten()
{
    const QRectF held = childrenBoundingRect();
    if (held == m_bounds)
        return;
    prepareGeometryChange();
    m_bounds = held;
}

void ItemBin::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Only what the bin holds is drawn.
}

bool ItemBin::isBin(const QGraphicsItem *item)
{
    return item && item->type() == Type;
}
