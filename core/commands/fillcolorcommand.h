#pragma once

#include "commands/abstractundocommand.h"

#include <QBrush>
#include <QString>

// An item filled with a new brush. Built before the change, it takes the
// item's brush and brush file as the old ones; undo and redo restore both,
// so a saved page keeps the fill that is shown.
class CORE_EXPORT FillColorCommand : public AbstractUndoCommand
{
public:
    FillColorCommand(const QBrush &newBrush, WorkSpace *page, CustomAbstractItem *item, QUndoCommand *parent = nullptr);

    // The brush file that goes with the new brush (a texture fill); none by
    // default.
    void setNewBrushFile(const QString &file);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    void apply(const QBrush &brush, const QString &file);

    CustomAbstractItem *m_item;
    QBrush m_oldBrush;
    QBrush m_newBrush;
    QString m_oldBrushFile;
    QString m_newBrushFile;
};
