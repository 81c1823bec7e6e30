#include "ink/inkchunkgroup.h"

#include <QPainterPath>

InkChunkGroup::InkChunkGroup(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
    // Contents (an empty paint) rather than ItemHasNoContents: the scene
    // leaves out the children of a containing item only when the item has
    // contents of its own that the repaint misses.
    setFlags(ItemContainsChildrenInShape | ItemStacksBehindParent);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
}

void InkChunkGroup::add(QGraphicsItem *chunk)
{
    cover(chunk->boundingRect());
    chunk->setParentItem(this);
    ++m_count;
}

void InkChunkGroup::cover(const QRectF &area)
{
    if (area.isEmpty())
        return;
    m_bounds = m_bounds.isEmpty() ? area : m_bounds.united(area);
}

int InkChunkGroup::count() const
{
    return m_count;
}

bool InkChunkGroup::isFull() const
{
    return m_count >= Capacity;
}

QRectF InkChunkGroup::boundingRect() const
{
    return m_bounds;
}

QPainterPath InkChunkGroup::shape() const
{
    return QPainterPath();
}

void InkChunkGroup::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}
