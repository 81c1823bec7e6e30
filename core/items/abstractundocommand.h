#pragma once

#include "core_global.h"

#include <QUndoCommand>

// Base of every undo command. The code that makes a change performs it
// first and pushes the command afterwards, so the first redo() (run by the
// push) only clears the skip flag.
class CORE_EXPORT AbstractUndoCommand : public QUndoCommand
{
public:
    explicit AbstractUndoCommand(QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    // An UndoCommandType value.
    virtual int type() const = 0;

protected:
    // true (and cleared) on the first redo().
    bool consumeSkip();

    bool m_skip = true;
};
