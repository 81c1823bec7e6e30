/*
 * Keeps the process-wide current and previous tool in static members and announces a switch by
 * posting events to the registered objects. setAction() compares the old tool with the new one,
 * queues a leave or enter event when multi-write ends or begins, then stores both values and
 * queues the general change event.
 */
#include "state/useraction.h"

#include <QCoreApplication>
#include <QEvent>

Action UserAction::_currentAction = ActionNone;
Action UserAction::_lastAction = ActionNone;
QList<QPointer<QObject>> UserAction::_eventHandlerList;

namespace {
void postToAll(QList<QPointer<QObject>> &handlers, UserActionEvent type)
{
    // Handlers destroyed without unregistering have become null.
    handlers.removeAll(QPointer<QObject>());
    // Each handler gets an event of its own; the event loop owns it.
    for (const QPointer<QObject> &handler : qAsConst(handlers))
        QCoreApplication::postEvent(handler.data(), new QEvent(QEvent::Type(type)));
}
} // namespace

Action UserAction::currentAction()
{
    return _currentAction;
}

Action UserAction::lastAction()
{
    return _lastAction;
}

void UserAction::setAction(Action action)
{
    if (_currentAction == ActionMultiWrite && action != ActionMultiWrite)
        postToAll(_eventHandlerList, UserActionEventLeaveMultiWrite);
    if (_currentAction != ActionMultiWrite && action == ActionMultiWrite)
        postToAll(_eventHandlerList, UserActionEventEnterMultiWrite);
    // Setting the tool already in use posts nothing and keeps _lastAction: ActionHardPen,
    // ActionSelect, ActionSelect leaves it at ActionHardPen.
    if (action != _currentAction) {
        _lastAction = _currentAction;
        _currentAction = action;
        postToAll(_eventHandlerList, UserActionEventChanged);
    }
}

void UserAction::registerActionEventHandler(QObject *handler)
{
    _eventHandlerList.append(handler);
}

void UserAction::unregisterActionEventHandler(QObject *handler)
{
    _eventHandlerList.removeAll(QPointer<QObject>(handler));
    // Also drops entries whose objects are already gone, whichever handler was asked for.
    _eventHandlerList.removeAll(QPointer<QObject>());
}
