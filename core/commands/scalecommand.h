#pragma once

#include "commands/abstractundocommand.h"

#include <QPointF>

enum ScaleType { ScaleTypePartZoom = 0, ScaleTypeZoomIn = 1, ScaleTypeZoomOut = 2 };

// A zoom step of a page. For a zoom in or out, factor is the zoom that was
// asked for with WorkSpace::scale, one step of 0.8 away from the zoom before;
// the page damps that request, so the command keeps the zooms the page
// actually had before and after and moves between them exactly. For a part
// zoom, factor went to WorkSpace::partScale with the roam vector point.
class CORE_EXPORT ScaleCommand : public AbstractUndoCommand
{
public:
    ScaleCommand(WorkSpace *page, const QPointF &point, const double &factor, ScaleType kind,
                 QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    void zoomTo(double zoom);

    QPointF m_point;
    double m_factor;
    ScaleType m_kind;
    double m_zoomBefore = 1.0;
    double m_zoomAfter = 1.0;
};
