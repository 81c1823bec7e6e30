#pragma once

#include "commands/abstractundocommand.h"

#include <QColor>
#include <QImage>

// The page background changed: kind 0 the picture, 1 the texture, 2 the
// colour. Other kinds do nothing. The page's setters report themselves.
class CORE_EXPORT SetBackgroundUndoCommand : public AbstractUndoCommand
{
public:
    SetBackgroundUndoCommand(WorkSpace *page, const QImage &oldImage, const QImage &newImage, int kind,
                             QUndoCommand *parent = nullptr);
    SetBackgroundUndoCommand(WorkSpace *page, const QColor &oldColor, const QColor &newColor,
                             QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    void apply(const QImage &image, const QColor &color);

    QImage m_oldImage;
    QImage m_newImage;
    QColor m_oldColor;
    QColor m_newColor;
    int m_kind;
};
