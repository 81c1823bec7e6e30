/*
 * Restores a page background by sending the old or new value to the one page setter that m_kind
 * selects, with images and colours sharing the same path.
 */
#include "commands/setbackgroundundocommand.h"

#include "canvas/page/workspace.h"
#include "commands/undocommandtype.h"

// kind should be 0 or 1 here: 2 would select the colours, which this constructor leaves as invalid
// QColor values.
SetBackgroundUndoCommand::SetBackgroundUndoCommand(WorkSpace *page, const QImage &oldImage, const QImage &newImage,
                                                   int kind, QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_oldImage(oldImage)
    , m_newImage(newImage)
    , m_kind(kind)
{
    capturePage(page);
}

SetBackgroundUndoCommand::SetBackgroundUndoCommand(WorkSpace *page, const QColor &oldColor, const QColor &newColor,
                                                   QUndoCommand *parent)
    : AbstractUndoCommand(parent)
    , m_oldColor(oldColor)
    , m_newColor(newColor)
    , m_kind(2)
{
    capturePage(page);
}

// Callers pass an image and a colour each time; the one that does not belong to m_kind is a
// default-constructed value and is ignored.
void SetBackgroundUndoCommand::apply(const QImage &image, const QColor &color)
{
    if (!m_page)
        return;
    switch (m_kind) {
    case 0:
        m_page->setBackgroundImage(image, 0);
        break;
    case 1:
        m_page->setBackgroundTexture(image);
        break;
    case 2:
        m_page->setBackgroundColor(color);
        break;
    default:
        break;
    }
}

void SetBackgroundUndoCommand::undo()
{
    apply(m_oldImage, m_oldColor);
}

void SetBackgroundUndoCommand::redo()
{
    if (consumeSkip())
        return;
    apply(m_newImage, m_newColor);
}

int SetBackgroundUndoCommand::type() const
{
    return UndoCommandTypeSetBackground;
}
