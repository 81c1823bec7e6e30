#include "scenepointer.h"

#include "items/qgraphicsobjectex.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <cmath>

namespace {
enum Kind { Press, Move, Release };
}

ScenePointer::ScenePointer(QGraphicsItem *item, bool touch)
    : m_item(item)
    , m_touch(touch)
{
}

void ScenePointer::press(const QPointF &scenePos)
{
    m_last = scenePos;
    send(Press, scenePos, scenePos.toPoint());
}

void ScenePointer::move(const QPointF &scenePos)
{
    send(Move, scenePos, scenePos.toPoint());
}

void ScenePointer::release(const QPointF &scenePos)
{
    send(Release, scenePos, scenePos.toPoint());
}

void ScenePointer::release(const QPointF &scenePos, const QPoint &screenPos)
{
    send(Release, scenePos, screenPos);
}

void ScenePointer::drag(const QPointF &from, const QPointF &to)
{
    press(from);
    const int steps = std::max(1, int(std::ceil(QLineF(from, to).length() / 10)));
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * (double(i) / steps));
    release(to);
}

void ScenePointer::send(int kind, const QPointF &scenePos, const QPoint &screenPos)
{
    if (m_touch) {
        QTouchEvent::TouchPoint point(1);
        point.setScenePos(scenePos);
        point.setLastScenePos(m_last);
        point.setScreenPos(screenPos);
        point.setState(kind == Press  ? Qt::TouchPointPressed
                       : kind == Move ? Qt::TouchPointMoved
                                      : Qt::TouchPointReleased);
        if (auto *object = dynamic_cast<QGraphicsObjectEx *>(m_item))
            object->touchEvent({point});
    } else {
        const QEvent::Type type = kind == Press  ? QEvent::GraphicsSceneMousePress
                                  : kind == Move ? QEvent::GraphicsSceneMouseMove
                                                 : QEvent::GraphicsSceneMouseRelease;
        QGraphicsSceneMouseEvent event(type);
        event.setButton(kind == Move ? Qt::NoButton : Qt::LeftButton);
        event.setButtons(kind == Release ? Qt::NoButton : Qt::LeftButton);
        event.setScenePos(scenePos);
        event.setLastScenePos(m_last);
        event.setPos(m_item->mapFromScene(scenePos));
        event.setLastPos(m_item->mapFromScene(m_last));
        event.setScreenPos(screenPos);
        event.setLastScreenPos(m_last.toPoint());
        if (kind == Press) {
            event.setButtonDownScenePos(Qt::LeftButton, scenePos);
            event.setButtonDownPos(Qt::LeftButton, m_item->mapFromScene(scenePos));
        }
        m_item->scene()->sendEvent(m_item, &event);
    }
    m_last = scenePos;
}
