#pragma once

#include <QPoint>
#include <QPointF>
#include <QTouchEvent>

class QGraphicsItem;

// Plays one pointer on an item as the scene would deliver it: mouse events
// through QGraphicsScene::sendEvent (so the item's own handlers run, with
// item and scene positions and the last positions filled in), or single
// touch points through the item's touchEvent hook. Scene coordinates in;
// the screen point defaults to the scene point. The item must lie in a
// scene.
class ScenePointer
{
public:
    explicit ScenePointer(QGraphicsItem *item, bool touch = false);

    void press(const QPointF &scenePos);
    void move(const QPointF &scenePos);
    void release(const QPointF &scenePos);
    void release(const QPointF &scenePos, const QPoint &screenPos);
    // Press, moves along the line in steps of at most 10, release.
    void drag(const QPointF &from, const QPointF &to);

private:
    void send(int kind, const QPointF &scenePos, const QPoint &screenPos);

    QGraphicsItem *m_item;
    bool m_touch;
    QPointF m_last;
};
