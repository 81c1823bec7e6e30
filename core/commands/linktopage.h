#pragma once

#include "commands/abstractundocommand.h"

#include <QString>

// The page followed a page link: undo and redo announce the old and the new
// link again, without opening them as a user would.
class CORE_EXPORT LinkToPage : public AbstractUndoCommand
{
public:
    LinkToPage(WorkSpace *page, QString oldLink, QString newLink, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int type() const override;

private:
    QString m_oldLink;
    QString m_newLink;
};
