/*
 * Counts each call and fails it with errno set, ENOENT for init() and ENODEV for inject().
 */
#include "failingtouchinjector.h"

#include <cerrno>

bool FailingTouchInjector::init()
{
    ++initCalls;
    errno = ENOENT;
    return false;
}

bool FailingTouchInjector::inject(const TouchPacket *)
{
    ++injectCalls;
    errno = ENODEV;
    return false;
}
