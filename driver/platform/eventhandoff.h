#pragma once

class QEvent;
class QObject;

// Posts the events the worker threads send to the GUI thread. Qt hands a
// posted event over under locks of its own, which the thread sanitizer does
// not see (Qt is not built with it), so a receiver reading what the poster
// wrote would look like a race. In a sanitizer build the poster releases
// the event here and the receiving thread acquires it just before Qt
// delivers it, so the sanitizer sees the hand-off and the code on both
// sides stays checked. Elsewhere this is QCoreApplication::postEvent.
class EventHandoff
{
public:
    // Posts event (Qt owns it from here on) to receiver, from any thread.
    static void post(QObject *receiver, QEvent *event);
};
