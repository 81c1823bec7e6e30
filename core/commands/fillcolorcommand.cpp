/*
 * Swaps an item's brush and brush file between two saved pairs. Undo and redo share apply(), which
 * also reports the brush to the recorder.
 */
#include "commands/fillcolorcommand.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"
#include "commands/undocommandtype.h"

FillColorCommand::FillColorCommand(const QBrush &newBrush, WorkSpace *page, CustomAbstractItem *item,
                                   QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_item(item)
    , m_newBrush(newBrush)
{
    capturePage(page);
    if (item) {
        // Read here because the item still has its old fill; after the change both pairs would
        // hold the new one.
        m_oldBrush = item->brush();
        m_oldBrushFile = item->brushFile();
    }
}

void FillColorCommand::setNewBrushFile(const QString &file)
{
    m_newBrushFile = file;
}

void FillColorCommand::apply(const QBrush &brush, const QString &file)
{
    if (pageGone() || !m_item)
        return;
    m_item->setBrush(brush);
    m_item->setBrushFile(file);
    if (PageRecorder *r = recorder())
        r->fillColor(m_item->id(), brush);
}

void FillColorCommand::undo()
{
    apply(m_oldBrush, m_oldBrushFile);
}

void FillColorCommand::redo()
{
    // The skip test belongs here and not in apply(), which undo() uses too.
    if (consumeSkip())
        return;
    apply(m_newBrush, m_newBrushFile);
}

int FillColorCommand::type() const
{
    return UndoCommandTypeFillColor;
}
