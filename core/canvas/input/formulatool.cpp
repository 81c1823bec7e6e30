#include "canvas/input/formulatool.h"

#include "canvas/page/pageactions.h"
#include "canvas/page/workspace.h"
#include "content/formula/custommathformulaitem.h"
#include "content/formula/formulatoreditor.h"
#include "content/formula/mathml/qformulatormainwindow.h"
#include "items/customitemtype.h"
#include "state/useraction.h"

#include <QGraphicsSceneMouseEvent>

namespace {
// One editor serves every page, so what its edit is for is shared too.
struct Shared
{
    QPointF pos;
    // The last press hit a formula; it is edited, never replaced.
    bool editing = false;
    // Guarded: the formula may go (deleted with its page) before the edit
    // ends.
    QPointer<CustomAbstractItem> item;
};

Shared &shared()
{
    static Shared state;
    return state;
}
} // namespace

FormulaTool::FormulaTool(WorkSpace *page)
    : m_page(page)
{
}

QPointF FormulaTool::pressPos()
{
    return shared().pos;
}

CustomMathFormulaItem *FormulaTool::editedItem()
{
    CustomAbstractItem *item = shared().item;
    return item && item->type() == CustomItemTypeMathFormula ? static_cast<CustomMathFormulaItem *>(item) : nullptr;
}

void FormulaTool::move(const ToolEvent &e)
{
    Q_UNUSED(e)
}

void FormulaTool::press(const ToolEvent &e)
{
    const QPointF scenePos = e.mouse->scenePos();
    Shared &state = shared();
    state.pos = scenePos;
    QGraphicsItem *hit = m_page->itemAt(scenePos, QTransform());
    FormulatorEditor *editor = WorkSpace::formulatorEditor();
    if (hit && hit->type() == CustomItemTypeMathFormula) {
        auto *formula = static_cast<CustomMathFormulaItem *>(hit);
        state.editing = true;
        state.item = formula;
        if (editor)
            editor->setText(formula->text());
    } else {
        state.editing = false;
        state.item = nullptr;
        if (editor)
            editor->setText(QFormulatorMainWindow::EmptyFormula);
    }
}

void FormulaTool::release(const ToolEvent &e)
{
    const QPointF lastScenePos = e.mouse->lastScenePos();
    FormulatorEditor *editor = WorkSpace::formulatorEditor();
    // The editor's event loop runs other code: the page is checked after it.
    const QPointer<WorkSpace> page(m_page);
    const bool accepted = editor && editor->exec() == QDialog::Accepted;
    // The empty formula changes nothing: an edit that blanked a formula
    // would leave an invisible item that no undo brings back.
    if (accepted && page && editor->text() != QFormulatorMainWindow::EmptyFormula) {
        if (shared().editing) {
            if (CustomMathFormulaItem *formula = editedItem()) {
                formula->setText(editor->text());
                formula->setPixmap(editor->image());
            }
        } else {
            QGraphicsItem *root = page->parentItem();
            CustomMathFormulaItem *formula = CustomMathFormulaItem::create(editor->text(), editor->image(),
                                                                           root->mapFromScene(lastScenePos), root);
            formula->setZValue(0);
            page->actions().addNew({formula}, PageActions::Report::Creation);
        }
    }
    UserAction::setAction(ActionSelect);
}
