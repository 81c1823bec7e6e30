/*
 * Stores a copy of each packet, in call order and behind a mutex, and fails init() or chosen
 * injects with errno set to failureErrno.
 */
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
    bool fail = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked before the append, so the size is this call's 0-based number: 2 in
        // failingInjects fails the third call.
        fail = failingInjects.contains(m_packets.size());
        m_packets.append(copy);
    }
    if (fail) {
        errno = failureErrno;
        return false;
    }
    return true;
}

QVector<TouchPacket> RecordingTouchInjector::packets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets;
}
