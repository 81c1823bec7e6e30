#include "recordingtouchinjector.h"

#include <cerrno>
#include <cstring>

bool RecordingTouchInjector::init()
{
    ++initCalls;
    if (!initResult)
        errno = failureErrno;
    return initResult;
}

bool RecordingTouchInjector::inject(const TouchPacket *packet)
{
    // A copy of the bytes, as the injector receives an address.
    TouchPacket copy;
    std::memcpy(&copy, packet, sizeof copy);
    const int call = packets.size();
    packets.append(copy);
    if (failingInjects.contains(call)) {
        errno = failureErrno;
        return false;
    }
    return true;
}
