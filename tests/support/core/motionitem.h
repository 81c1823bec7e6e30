#pragma once

#include "commands/abstractundocommand.h"
#include "commands/undocommandtype.h"
#include "items/customabstractitem.h"
#include "platform/trackclock.h"

#include <QStringList>
#include <QUndoStack>

#include <QPainter>
#include <QTimer>

// A page item that keeps the base class's pointer behaviour (drag, glide,
// pinch and the handle transforms) and opens its protected steps to tests.
class MotionItem : public CustomAbstractItem
{
public:
    explicit MotionItem(const QRectF &bounds = QRectF(0, 0, 100, 50), QGraphicsItem *parent = nullptr)
        : CustomAbstractItem(parent)
    {
        *m_boundingRect = bounds;
        m_brush = QBrush(Qt::red);
        setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    }

    QRectF boundingRect() const override { return *m_boundingRect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->fillRect(boundingRect(), m_brush);
    }

    using CustomAbstractItem::gliding;
    int glideInterval() { return inertiaTimer()->interval(); }
    int trackSize() const { return m_track.size(); }
    QTransform transformBeforeChanged() const { return m_transformBeforeChanged; }

    using CustomAbstractItem::appendTrack;
    using CustomAbstractItem::horScaleSelf;
    using CustomAbstractItem::inertiaMove;
    using CustomAbstractItem::mousePressEvent;
    using CustomAbstractItem::mouseReleaseEvent;
    using CustomAbstractItem::rotateSelf;
    using CustomAbstractItem::scaleSelf;
    using CustomAbstractItem::startInertiaMove;
    using CustomAbstractItem::stopInertiaMove;
};

// One touch point as the page's dispatch hands it on (ids are the page's
// slots 0, 1, ...); the screen point defaults to the scene point.
inline QTouchEvent::TouchPoint touchPoint(int id, Qt::TouchPointState state, const QPointF &last, const QPointF &now,
                                          const QPointF &screen = QPointF(-1e6, -1e6))
{
    QTouchEvent::TouchPoint p(id);
    p.setState(state);
    p.setLastScenePos(last);
    p.setScenePos(now);
    p.setScreenPos(screen == QPointF(-1e6, -1e6) ? now : screen);
    return p;
}

// The drag track's clock for a test: time stands still until the test moves it.
class FakeTrackClock
{
public:
    FakeTrackClock() { TrackClock::setSource(&FakeTrackClock::read); }
    ~FakeTrackClock() { TrackClock::setSource(nullptr); }
    FakeTrackClock(const FakeTrackClock &) = delete;
    FakeTrackClock &operator=(const FakeTrackClock &) = delete;

    static void set(qint64 ms) { current() = ms; }
    static void advance(qint64 ms) { current() += ms; }

private:
    static qint64 &current()
    {
        static qint64 now = 1000;
        return now;
    }
    static qint64 read() { return current(); }
};

// The undo stack's commands as "move", "transform" or the type in hex.
inline QStringList commandTypes(const QUndoStack &stack)
{
    QStringList types;
    for (int i = 0; i < stack.count(); ++i) {
        const int type = static_cast<const AbstractUndoCommand *>(stack.command(i))->type();
        types << (type == UndoCommandTypeMoveItem       ? QStringLiteral("move")
                  : type == UndoCommandTypeTranformItem ? QStringLiteral("transform")
                                                        : QString::number(type, 16));
    }
    return types;
}
