#include "canvas/input/roamtool.h"

#include "canvas/page/pageactions.h"
#include "canvas/page/workspace.h"

#include <QGraphicsSceneMouseEvent>
#include <QTouchEvent>

RoamTool::RoamTool(WorkSpace *page)
    : m_page(page)
{
}

void RoamTool::step(const QPointF &delta)
{
    if (!qIsFinite(delta.x()) || !qIsFinite(delta.y()))
        return;
    m_page->roam(delta);
    m_roamDelta += delta;
}

void RoamTool::finish()
{
    m_page->actions().roamed(m_roamDelta);
    m_roamDelta = QPointF();
}

void RoamTool::handleRoam(QGraphicsSceneMouseEvent *e)
{
    switch (e->type()) {
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseDoubleClick:
        m_roamDelta = QPointF();
        break;
    case QEvent::GraphicsSceneMouseMove:
        // The View never transforms and roaming moves the items, not the
        // scene, so scene positions of the pointer stay comparable.
        step(e->scenePos() - e->lastScenePos());
        break;
    case QEvent::GraphicsSceneMouseRelease:
        finish();
        break;
    default:
        break;
    }
}

void RoamTool::handleRoam(QTouchEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
        m_roamDelta = QPointF();
        for (const QTouchEvent::TouchPoint &point : e->touchPoints()) {
            if (point.state() == Qt::TouchPointPressed)
                m_roamTouchId = point.id();
        }
        break;
    case QEvent::TouchUpdate:
        for (const QTouchEvent::TouchPoint &point : e->touchPoints()) {
            if (point.state() != Qt::TouchPointMoved)
                continue;
            if (point.id() != m_roamTouchId)
                m_roamTouchId = point.id();
            else
                step(point.scenePos() - point.lastScenePos());
        }
        break;
    case QEvent::TouchEnd:
        finish();
        break;
    default:
        break;
    }
}
