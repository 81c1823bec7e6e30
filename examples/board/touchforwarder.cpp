/*
 * Takes touch events off a viewport through an event filter, rebuilds them with scene positions
 * and hands them to the scene shown there. The current tool picks the entry that gets them. Events
 * that are no touch, or that arrive while no WorkSpace is shown, go on as usual.
 */
#include "touchforwarder.h"

#include "canvas/page/workspace.h"
#include "state/useraction.h"

#include <QGraphicsView>
#include <QTouchDevice>
#include <QTouchEvent>

TouchForwarder::TouchForwarder(QGraphicsView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_device(new QTouchDevice)
{
    m_device->setName(QStringLiteral("board forwarded touch"));
    m_device->setType(QTouchDevice::TouchScreen);
    m_device->setCapabilities(QTouchDevice::Position);
    m_device->setMaximumTouchPoints(10);
}

TouchForwarder::~TouchForwarder()
{
    // The filter comes off before the device that forwarded events name is deleted.
    setEnabled(false);
    delete m_device;
}

void TouchForwarder::setEnabled(bool enabled)
{
    if (enabled == m_enabled || !m_view)
        return;
    m_enabled = enabled;
    if (enabled)
        m_view->viewport()->installEventFilter(this);
    else
        m_view->viewport()->removeEventFilter(this);
}

bool TouchForwarder::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd
        && type != QEvent::TouchCancel)
        return QObject::eventFilter(watched, event);
    // Looked up for each event, because the View may show another page by now.
    auto *page = m_view ? qobject_cast<WorkSpace *>(m_view->scene()) : nullptr;
    if (!page)
        return QObject::eventFilter(watched, event);
    auto *touch = static_cast<QTouchEvent *>(event);
    if (type == QEvent::TouchCancel) {
        // A cancel has no use for points or tool, and it is not counted in m_forwarded.
        page->cancelTouch();
        return true;
    }

    // Viewport positions become scene positions; the rest of each point
    // stays as it came.
    QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
    for (QTouchEvent::TouchPoint &p : points) {
        // mapToScene takes whole pixels, so 10.6 is mapped as 11.
        p.setScenePos(m_view->mapToScene(p.pos().toPoint()));
        p.setLastScenePos(m_view->mapToScene(p.lastPos().toPoint()));
        p.setStartScenePos(m_view->mapToScene(p.startPos().toPoint()));
    }
    // Lives on the stack: the page can use it only during the call.
    QTouchEvent forwarded(type, m_device, touch->modifiers(), touch->touchPointStates(), points);
    forwarded.setTimestamp(touch->timestamp());
    switch (UserAction::currentAction()) {
    case ActionMultiWrite:
        page->multiWrite(&forwarded);
        break;
    case ActionPixelEraser:
        page->erasePixel(&forwarded);
        break;
    default:
        page->multiGesture(&forwarded);
        break;
    }
    ++m_forwarded;
    // An accepted TouchBegin keeps the later updates coming to this viewport, and returning true
    // keeps the viewport from handling the touch too.
    touch->accept();
    return true;
}
