#pragma once

#include "core_global.h"

#include <QGraphicsProxyWidget>

class QGraphicsSceneMouseEvent;

// Embeds a widget (the table grid, the video player, the Flash player) in a
// page item as a child graphics item. The embedded widget set through
// setWidget() belongs to the proxy and dies with it. Paints only when the
// page's paint guard allows, so the widget stays out of pictures that the
// page renders of other items.
class CORE_EXPORT CustomProxyWidget : public QGraphicsProxyWidget
{
    Q_OBJECT
public:
    explicit CustomProxyWidget(QGraphicsItem *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CustomProxyWidget() override;

    // The owner item hands on a scene mouse event it received: the event's
    // position is set to its scene position mapped into proxy coordinates,
    // then move, press and release go to the embedded widget; other event
    // types are ignored. The event is changed in place.
    void forwardMouseEvent(QGraphicsSceneMouseEvent *event);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
};
