/*
 * Gives one item its old or new shape value and, when the page has a recorder, reports the same
 * value under the item's id.
 */
#include "commands/shapechangedcommand.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"
#include "commands/undocommandtype.h"

ShapeChangedCommand::ShapeChangedCommand(WorkSpace *page, CustomAbstractItem *item, const Variant &oldValue,
                                         const Variant &newValue, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_item(item)
    , m_oldValue(oldValue)
    , m_newValue(newValue)
{
    capturePage(page);
}

void ShapeChangedCommand::apply(const Variant &value)
{
    // m_item is a raw pointer and does not turn null on deletion, so the page is tested before it.
    if (pageGone() || !m_item)
        return;
    m_item->changeShape(value);
    if (PageRecorder *r = recorder()) {
        // Declared before the report and destroyed after it, so the group encloses exactly this
        // one change.
        RecordGroup group(r, RecordGroup::ChangeShape);
        r->changeShape(m_item->id(), value);
    }
}

void ShapeChangedCommand::undo()
{
    apply(m_oldValue);
}

void ShapeChangedCommand::redo()
{
    if (consumeSkip())
        return;
    apply(m_newValue);
}

int ShapeChangedCommand::type() const
{
    return UndoCommandTypeShapeChanged;
}
