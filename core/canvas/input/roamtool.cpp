/*
 * Moves the page's content step by step during a drag, sums the steps and hands the sum to the
 * page's actions once, at the release. A press zeroes the sum, so a lost release adds nothing to
 * the next drag.
 */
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
    // A NaN or infinite step would stay in the sum and spoil the total.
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

bool RoamTool::takesTouch(Action action) const
{
    Q_UNUSED(action)
    return true;
}

void RoamTool::press(const ToolEvent &e)
{
    m_roamDelta = QPointF();
    if (!e.touch)
        return;
    for (const QTouchEvent::TouchPoint &point : e.touch->touchPoints()) {
        if (point.state() == Qt::TouchPointPressed)
            m_roamTouchId = point.id();
    }
}

void RoamTool::move(const ToolEvent &e)
{
    if (!e.touch) {
        // The View never transforms and roaming moves the items, not the
        // scene, so scene positions of the pointer stay comparable.
        step(e.mouse->scenePos() - e.mouse->lastScenePos());
        return;
    }
    for (const QTouchEvent::TouchPoint &point : e.touch->touchPoints()) {
        if (point.state() != Qt::TouchPointMoved)
            continue;
        // A finger taking over has this step skipped; its next move is the first that shifts the
        // page.
        if (point.id() != m_roamTouchId)
            m_roamTouchId = point.id();
        else
            step(point.scenePos() - point.lastScenePos());
    }
}

void RoamTool::release(const ToolEvent &e)
{
    Q_UNUSED(e)
    finish();
}
