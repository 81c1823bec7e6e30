#pragma once

#include "core_global.h"

#include <QList>
#include <QPointer>
#include <QUndoCommand>

class CustomAbstractItem;
class PageRecorder;
class WorkSpace;

// Base of every undo command. The code that makes a change performs it
// first and pushes the command afterwards, so the first redo() (run by the
// push) only clears the skip flag.
//
// Items live as long as their page (leaving a page only hides them), so a
// command watches the page: once the page it was made for is gone, undo()
// and redo() do nothing.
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

    // Remembers the page the command acts on.
    void capturePage(WorkSpace *page);
    // The first item's page, for commands made without one.
    void capturePageOf(const QList<CustomAbstractItem *> &items);
    // A page was captured and has been deleted since.
    bool pageGone() const;
    // The captured page's recorder; null while it does not record.
    PageRecorder *recorder() const;
    // The recorder of the page an item is on; null when it does not record.
    static PageRecorder *recorderOf(CustomAbstractItem *item);

    bool m_skip = true;
    QPointer<WorkSpace> m_page;

private:
    bool m_hadPage = false;
};
