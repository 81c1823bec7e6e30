/*
 * Copies each injected packet into a list and reports success every time. Packets are kept in call
 * order, readers get a copy, and the mutex covers only the list, not the copying of the bytes.
 */
#include "e2etouchinjector.h"

#include <cstring>

bool E2eTouchInjector::inject(const TouchPacket *packet)
{
    TouchPacket copy;
    std::memcpy(&copy, packet, sizeof copy);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packets.append(copy);
    return true;
}

QVector<TouchPacket> E2eTouchInjector::packets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets;
}

int E2eTouchInjector::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets.size();
}

void E2eTouchInjector::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packets.clear();
}
