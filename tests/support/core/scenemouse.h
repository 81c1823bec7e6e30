#pragma once

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

// A mouse event delivered to an item through its scene, positions in item
// coordinates; returns whether the item accepted it.
inline bool sendMouse(QGraphicsItem *item, QEvent::Type type, const QPointF &pos, const QPointF &last,
                      Qt::MouseButtons buttons = Qt::LeftButton, const QPoint &screen = QPoint(-5000, -5000))
{
    QGraphicsSceneMouseEvent event(type);
    event.setPos(pos);
    event.setLastPos(last);
    event.setScenePos(item->mapToScene(pos));
    event.setLastScenePos(item->mapToScene(last));
    event.setScreenPos(screen);
    event.setButton(Qt::LeftButton);
    event.setButtons(buttons);
    event.setButtonDownPos(Qt::LeftButton, pos);
    event.setButtonDownScenePos(Qt::LeftButton, item->mapToScene(pos));
    event.setAccepted(true);
    item->scene()->sendEvent(item, &event);
    return event.isAccepted();
}

// Press, one move and release with the left button.
inline void sendDrag(QGraphicsItem *item, const QPointF &from, const QPointF &to)
{
    sendMouse(item, QEvent::GraphicsSceneMousePress, from, from);
    sendMouse(item, QEvent::GraphicsSceneMouseMove, to, from);
    sendMouse(item, QEvent::GraphicsSceneMouseRelease, to, to, Qt::NoButton);
}
