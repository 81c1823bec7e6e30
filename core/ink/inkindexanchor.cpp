#include "ink/inkindexanchor.h"

#include <QPainterPath>

InkIndexAnchor::InkIndexAnchor(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
    setFlags(ItemHasNoContents | ItemStacksBehindParent);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
}

void InkIndexAnchor::cover(const QRectF &area)
{
    if (area.isEmpty() || m_bounds.contains(area))
        return;
    const double g = GrowthStep;
    // Only the scene's index hears of it: an item without contents is
    // never repainted for a geometry change.
    prepareGeometryChange();
    const QRectF grown = area.adjusted(-g, -g, g, g);
    m_bounds = m_bounds.isEmpty() ? grown : m_bounds.united(grown);
}

QRectF InkIndexAnchor::boundingRect() const
{
    return m_bounds;
}

QPainterPath InkIndexAnchor::shape() const
{
    return QPainterPath();
}

void InkIndexAnchor::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}
