#include "content/customproxywidget.h"

#include "canvas/page/workspace.h"
#include "items/paintguard.h"
#include "platform/corelog.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

CustomProxyWidget::CustomProxyWidget(QGraphicsItem *parent, Qt::WindowFlags flags)
    : QGraphicsProxyWidget(parent, flags)
{
}

CustomProxyWidget::~CustomProxyWidget()
{
    // QGraphicsProxyWidget deletes the embedded widget with itself.
    qCDebug(lcCore) << "Destroy CustomProxyWidget";
}

void CustomProxyWidget::forwardMouseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    event->setPos(mapFromScene(event->scenePos()));
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
        mouseMoveEvent(event);
        break;
    case QEvent::GraphicsSceneMousePress:
        mousePressEvent(event);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        mouseReleaseEvent(event);
        break;
    default:
        break;
    }
}

void CustomProxyWidget::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (!should_paint_item(qobject_cast<WorkSpace *>(scene()), this))
        return;
    // A scene rendered into a printer or picture asks every item near the
    // target; a widget wholly outside the clip would be rendered through an
    // empty pixmap, which fails with warnings.
    if (painter->hasClipping() && !painter->clipBoundingRect().intersects(boundingRect()))
        return;
    QGraphicsProxyWidget::paint(painter, option, widget);
}
