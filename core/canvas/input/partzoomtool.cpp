/*
 * Zooms a page from mouse drags and clicks. For zooming in, the press stores the start, moves
 * redraw one reused box, and the release reads that box back to choose between filling the view
 * and a single step. Zooming out is complete at the press, so its moves and releases do nothing.
 */
#include "canvas/input/partzoomtool.h"

#include "canvas/page/pageactions.h"
#include "canvas/page/workspace.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>

namespace {
// The box is drawn this far right and down of the pointer's rectangle.
constexpr double BoxShift = 16;
// A box must be larger than this both ways to be zoomed into.
constexpr double MinimumBox = 100;
constexpr double ZoomStep = 0.8;
} // namespace

PartZoomTool::PartZoomTool(WorkSpace *page)
    : m_page(page)
{
}

void PartZoomTool::press(const ToolEvent &e)
{
    if (m_page->locked())
        return;
    if (e.action == ActionZoomOut) {
        zoomOut();
        return;
    }
    const QPointF scenePos = e.mouse->scenePos();
    if (!m_partZoomRect) {
        m_partZoomRect = new QGraphicsRectItem();
        // Width 0 makes the pen cosmetic, so the outline stays one pixel wide at any zoom.
        m_partZoomRect->setPen(QPen(Qt::black, 0, Qt::DotLine));
        m_partZoomRect->setVisible(false);
        m_page->addItem(m_partZoomRect);
    }
    m_partZoomStart = scenePos;
    m_partZoomDragging = false;
}

void PartZoomTool::move(const ToolEvent &e)
{
    if (m_page->locked() || e.action == ActionZoomOut)
        return;
    const QPointF p = e.mouse->scenePos();
    m_partZoomDragging = true;
    const QPointF s = m_partZoomStart;
    // A pointer level with or plumb below the start spans no box.
    if (p.x() == s.x() || p.y() == s.y() || !m_partZoomRect) {
        // A box drawn earlier stays visible, but with the flag cleared the release takes a single
        // step and hides it.
        m_partZoomDragging = false;
        return;
    }
    const QRectF box = QRectF(s, p).normalized().translated(BoxShift, BoxShift);
    m_partZoomRect->setRect(box);
    if (!m_partZoomRect->isVisible())
        m_partZoomRect->show();
}

void PartZoomTool::release(const ToolEvent &e)
{
    if (m_page->locked() || e.action == ActionZoomOut)
        return;
    if (m_partZoomDragging && m_partZoomRect) {
        const QRectF box = m_partZoomRect->rect();
        if (box.width() > MinimumBox && box.height() > MinimumBox) {
            m_partZoomRect->hide();
            // Both values are taken before the page moves. With a 1200 x 800 scene rectangle at
            // the origin, a drag from (100, 100) to (400, 300) gives a box centred on (266, 216),
            // hence a roam of (334, 184) and a factor of 4.
            const QPointF delta = m_page->sceneRect().center() - box.center();
            const double factor = m_page->sceneRect().width() / box.width();
            m_page->roam(delta);
            const double before = m_page->scaleRatio();
            m_page->partScale(factor);
            // A zoom the page refused (past its limit) leaves only the roam
            // for undo to take back.
            const double done = m_page->scaleRatio() == before ? 1.0 : factor;
            m_page->actions().zoomed(delta, done, ScaleTypePartZoom);
            m_partZoomDragging = false;
            return;
        }
    }
    zoomOneStep();
    m_partZoomDragging = false;
}

void PartZoomTool::zoomOneStep()
{
    if (m_partZoomRect && m_partZoomRect->isVisible())
        m_partZoomRect->hide();
    // Dividing by 0.8 takes a ratio of 1.0 to 1.25, and zoomOut() multiplies that back to 1.0; the
    // box zoom passes a relative factor instead.
    const double requested = m_page->scaleRatio() / ZoomStep;
    m_page->scale(requested);
    m_page->actions().zoomed(QPointF(0, 0), requested, ScaleTypeZoomIn);
}

void PartZoomTool::zoomOut()
{
    const double requested = m_page->scaleRatio() * ZoomStep;
    m_page->scale(requested);
    m_page->actions().zoomed(QPointF(0, 0), requested, ScaleTypeZoomOut);
}

void PartZoomTool::cancel()
{
    // Hidden rather than deleted, because the next press reuses it.
    if (m_partZoomRect)
        m_partZoomRect->hide();
    m_partZoomDragging = false;
}
