/*
 * Undoes and repeats a zoom in one of two ways: a part zoom is reversed by inverse operations, a
 * zoom in or out by returning to a remembered ratio.
 */
#include "commands/scalecommand.h"

#include "canvas/page/workspace.h"
#include "commands/undocommandtype.h"

namespace {
// A zoom in to 1.25 was asked for from 1.25 * 0.8 = 1.0, a zoom out to 0.8 from 0.8 / 0.8 = 1.0.
constexpr double ZoomStep = 0.8;
} // namespace

ScaleCommand::ScaleCommand(WorkSpace *page, const QPointF &point, const double &factor, ScaleType kind,
                           QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_point(point)
    , m_factor(factor)
    , m_kind(kind)
{
    capturePage(page);
    if (!page)
        return;
    // Read here, so the page must already be zoomed when the command is built.
    m_zoomAfter = page->scaleRatio();
    // The zoom before is exactly what the step's request was made from.
    if (kind == ScaleTypeZoomIn)
        m_zoomBefore = factor * ZoomStep;
    else if (kind == ScaleTypeZoomOut)
        m_zoomBefore = factor / ZoomStep;
}

void ScaleCommand::zoomTo(double zoom)
{
    const double current = m_page->scaleRatio();
    // partScale takes a relative factor: going from 1.5 to 1.2 needs 0.8. The test avoids dividing
    // by zero.
    if (current > 0)
        m_page->partScale(zoom / current);
}

void ScaleCommand::undo()
{
    if (!m_page)
        return;
    switch (m_kind) {
    case ScaleTypePartZoom:
        // Redo roams and then scales, so undo reverses the scale first.
        m_page->partScale(1.0 / m_factor);
        m_page->roam(-m_point);
        break;
    case ScaleTypeZoomIn:
    case ScaleTypeZoomOut:
        zoomTo(m_zoomBefore);
        break;
    default:
        break;
    }
}

void ScaleCommand::redo()
{
    if (consumeSkip() || !m_page)
        return;
    switch (m_kind) {
    case ScaleTypePartZoom:
        m_page->roam(m_point);
        m_page->partScale(m_factor);
        break;
    case ScaleTypeZoomIn:
    case ScaleTypeZoomOut:
        zoomTo(m_zoomAfter);
        break;
    default:
        break;
    }
}

int ScaleCommand::type() const
{
    return UndoCommandTypeScale;
}
