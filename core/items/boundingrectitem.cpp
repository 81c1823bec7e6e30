/*
 * Builds an unselectable polygon item with an empty shape, which on destruction tells its linked
 * set, if there is one, through frameDestroyed.
 */
#include "items/boundingrectitem.h"

#include "items/toolitemprivate.h"
#include "platform/corelog.h"

#include <QDebug>

BoundingRectItem::BoundingRectItem(QGraphicsItem *parent)
    : QGraphicsPolygonItem(parent)
{
    setFlag(ItemIsSelectable, false);
}

BoundingRectItem::~BoundingRectItem()
{
    qCDebug(lcCore) << "Destroy BoundingRectItem";
    if (m_set)
        m_set->frameDestroyed();
}

QPainterPath BoundingRectItem::shape() const
{
    return QPainterPath();
}
