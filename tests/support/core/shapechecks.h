#pragma once

#include <QGraphicsSceneMouseEvent>
#include <QPen>
#include <QString>
#include <QTouchEvent>
#include <QUuid>

class CustomAbstractItem;

// What the shape item tests share: driving an item's own mouse and touch
// handlers, the canonical look of a golden record, and the look a copy takes.
namespace ShapeChecks {

// The id every golden record carries.
QUuid fixedId();
// A hard-pen-like pen: solid, round cap and join.
QPen hardPen(double width = 2);
// The golden rows' look: fixed id, hardPen(2), z 1.5, opacity 0.75, pos
// (10, 20), rotated by 30 degrees and, when asked, an opacity effect of 0.5.
void giveCanonicalLook(CustomAbstractItem *item, bool effect);
// What a copy was to take from its source and did not (pen, brush, flags,
// opacity, pos, z, transform, lock, link, erased regions); empty when all
// came along. The copy must have a new id and no parent.
QString copiedLookDifferences(const CustomAbstractItem &copy, const CustomAbstractItem &source);

// Opens an item's protected mouse handlers and its touch handler to a test;
// scene points.
template<class Item>
class Driven : public Item
{
public:
    using Item::Item;

    void mouse(QEvent::Type type, const QPointF &scenePos, const QPointF &lastScenePos,
               Qt::MouseButton button = Qt::LeftButton)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(button);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
        event.setScenePos(scenePos);
        event.setLastScenePos(lastScenePos);
        event.setPos(this->mapFromScene(scenePos));
        event.setLastPos(this->mapFromScene(lastScenePos));
        event.setButtonDownScenePos(button, lastScenePos);
        if (type == QEvent::GraphicsSceneMousePress)
            this->mousePressEvent(&event);
        else if (type == QEvent::GraphicsSceneMouseMove)
            this->mouseMoveEvent(&event);
        else
            this->mouseReleaseEvent(&event);
    }
    void press(const QPointF &scene, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::GraphicsSceneMousePress, scene, scene, button);
        m_last = scene;
    }
    void moveTo(const QPointF &scene)
    {
        mouse(QEvent::GraphicsSceneMouseMove, scene, m_last);
        m_last = scene;
    }
    void release(Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::GraphicsSceneMouseRelease, m_last, m_last, button);
    }
    void drag(const QPointF &from, const QPointF &to, Qt::MouseButton button = Qt::LeftButton)
    {
        press(from, button);
        mouse(QEvent::GraphicsSceneMouseMove, to, from, button);
        m_last = to;
        release(button);
    }

    void touch(Qt::TouchPointState state, const QPointF &scene, const QPointF &lastScene)
    {
        QTouchEvent::TouchPoint point(1);
        point.setState(state);
        point.setScenePos(scene);
        point.setLastScenePos(lastScene);
        point.setStartScenePos(lastScene);
        this->touchEvent({point});
    }
    void touchDrag(const QPointF &from, const QPointF &to)
    {
        touch(Qt::TouchPointPressed, from, from);
        touch(Qt::TouchPointMoved, to, from);
        touch(Qt::TouchPointReleased, to, to);
    }

private:
    QPointF m_last;
};

} // namespace ShapeChecks
