#pragma once

#include "canvas/input/pagetool.h"
#include "core_global.h"

#include <QPointF>
#include <QPointer>

class CustomAbstractItem;
class CustomMathFormulaItem;
class QGraphicsSceneMouseEvent;
class WorkSpace;

// Formulas through the shared formula editor. A press on a formula loads
// its MathML into the editor, a press elsewhere loads the empty formula; the
// release runs the editor modally. Accepted, the pressed formula takes the
// new text and picture (neither recorded nor undoable), or a new formula
// with a picture goes where the pointer was last before the release: one
// creation record, one undo step. Cancelled or left empty, nothing changes.
// Either way the page returns to selecting.
//
// The last press and the formula under it are shared by every page: one
// editor serves them all, one edit at a time.
class CORE_EXPORT FormulaTool : public PageTool
{
public:
    explicit FormulaTool(WorkSpace *page);

    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // Nothing is pending between press and release.
    void cancel() override {}

    // Scene position of the last press on any page; (0, 0) before the first.
    static QPointF pressPos();
    // The formula the last press hit, on any page; null when the press hit
    // none (a new formula is to be made) or the formula is gone.
    static CustomMathFormulaItem *editedItem();

private:
    WorkSpace *m_page;
};
