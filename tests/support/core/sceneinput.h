#pragma once

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QList>
#include <QPointF>
#include <QTouchEvent>

// One left-button mouse event sent straight to a scene, as a View passes
// one on, at a scene position (also its last position).
inline void sendSceneMouse(QGraphicsScene *scene, QEvent::Type type, const QPointF &scenePos)
{
    QGraphicsSceneMouseEvent event(type);
    if (type != QEvent::GraphicsSceneMouseMove)
        event.setButton(Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(scenePos);
    event.setLastScenePos(scenePos);
    event.setButtonDownScenePos(Qt::LeftButton, scenePos);
    event.setAccepted(false);
    QCoreApplication::sendEvent(scene, &event);
}

// One touch event sent straight to a scene, as a View passes one on: a
// point per position, with touch ids 0, 1, ... in order, all in one state,
// scene positions as given (and as their last positions). Returns what the
// scene answered.
inline bool sendSceneTouch(QGraphicsScene *scene, QTouchDevice *device, QEvent::Type type, Qt::TouchPointState state,
                           const QList<QPointF> &scenePositions)
{
    QList<QTouchEvent::TouchPoint> points;
    points.reserve(scenePositions.size());
    for (int i = 0; i < scenePositions.size(); ++i) {
        QTouchEvent::TouchPoint point(i);
        point.setState(state);
        point.setScenePos(scenePositions.at(i));
        point.setLastScenePos(scenePositions.at(i));
        points.append(point);
    }
    QTouchEvent event(type, device, Qt::NoModifier, state, points);
    return QCoreApplication::sendEvent(scene, &event);
}

// n distinct scene positions on a grid of 6-unit steps from the origin,
// 16 to a row: where fingers land on an empty page.
inline QList<QPointF> fingerGrid(int n)
{
    QList<QPointF> positions;
    positions.reserve(n);
    for (int i = 0; i < n; ++i)
        positions.append(QPointF(2 + 6 * (i % 16), 2 + 6 * (i / 16)));
    return positions;
}
