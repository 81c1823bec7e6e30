#pragma once

#include <QGraphicsSceneMouseEvent>

// The step of a pointer drag a scene mouse event stands for; the page's
// tools treat a double click exactly as a press.
enum class MousePhase { Press, Move, Release, Other };

inline MousePhase mousePhase(const QGraphicsSceneMouseEvent *e)
{
    switch (e->type()) {
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseDoubleClick:
        return MousePhase::Press;
    case QEvent::GraphicsSceneMouseMove:
        return MousePhase::Move;
    case QEvent::GraphicsSceneMouseRelease:
        return MousePhase::Release;
    default:
        return MousePhase::Other;
    }
}
