#include "platform/eventhandoff.h"

#include <QCoreApplication>
#include <QEvent>

#if defined(__SANITIZE_THREAD__)
#define QB_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QB_THREAD_SANITIZER 1
#endif
#endif

#ifdef QB_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);

namespace {

// Qt calls this on the receiving thread before it delivers any event;
// false lets the delivery go on.
bool acquireEvent(void **data)
{
    __tsan_acquire(data[1]);
    return false;
}

const bool registered = QInternal::registerCallback(QInternal::EventNotifyCallback, acquireEvent);

} // namespace
#endif

void EventHandoff::post(QObject *receiver, QEvent *event)
{
#ifdef QB_THREAD_SANITIZER
    Q_UNUSED(registered);
    __tsan_release(event);
#endif
    QCoreApplication::postEvent(receiver, event);
}
