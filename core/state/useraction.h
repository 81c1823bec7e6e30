#pragma once

#include "core_global.h"

#include <QList>
#include <QObject>
#include <QPointer>

// The tools. Values not listed have no handler; the page passes their input
// to the scene's default handling.
enum Action {
    ActionNone = 0,
    ActionSelect = 1,
    ActionRoam = 2,
    ActionHardPen = 3,
    ActionTexturePen = 4,
    ActionChineseBrushPen = 5,
    ActionSmartPen = 6,
    ActionBrushPen = 7,
    ActionMarkingPen = 8,
    ActionFadingPen = 10,
    ActionMultiWrite = 11,
    ActionTemporaryEraser = 12,
    ActionPixelEraser = 13,
    ActionObjectEraser = 14,
    ActionSolidFigure = 15,
    ActionPolygon = 24,
    ActionLine = 34,
    ActionEllipse = 40,
    ActionCircle = 41,
    ActionText = 42,
    ActionTable = 43,
    ActionMathFormula = 44,
    ActionFillColor = 45,
    ActionPartZoomIn = 46,
    ActionZoomOut = 47,
    ActionMask = 48,
    ActionDrawPixmap = 49,
    ActionGrabPartAndPrint = 50,
    ActionMeasureTool = 51
};

// Types of the payload-less QEvents that UserAction posts.
enum UserActionEvent {
    UserActionEventChanged = 10000,
    UserActionEventEnterMultiWrite = 10001,
    UserActionEventLeaveMultiWrite = 10002
};

// The current tool of the whole process. Registered handlers learn about
// every change through posted events, so they react after setAction returns.
class CORE_EXPORT UserAction
{
public:
    UserAction &operator=(const UserAction &) { return *this; }

    static Action currentAction();
    static Action lastAction();
    static void setAction(Action action);

    // No test for duplicates: an object registered twice gets every event
    // twice. Handlers are not owned; one destroyed without unregistering is
    // skipped and dropped from the list.
    static void registerActionEventHandler(QObject *handler);
    // Removes every occurrence of the handler.
    static void unregisterActionEventHandler(QObject *handler);

private:
    static Action _currentAction;
    static Action _lastAction;
    static QList<QPointer<QObject>> _eventHandlerList;
};
