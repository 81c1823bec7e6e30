/*
 * Hands packets between threads under one mutex; take() sleeps until its wait predicate sees a
 * packet or a changed wake-up count.
 */
#include "device/packetqueue.h"

PacketQueue::~PacketQueue()
{
    clear();
}

void PacketQueue::append(TouchPacket *packet)
{
    if (!packet)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_packets.append(packet);
    m_appended.notify_one();
}

TouchPacket *PacketQueue::take(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_packets.isEmpty() && timeoutMs > 0) {
        // The count is copied under the lock, so a wakeAll() from before this wait does not end
        // it.
        const quint64 wakeups = m_wakeups;
        m_appended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this, wakeups] { return !m_packets.isEmpty() || m_wakeups != wakeups; });
    }
    return m_packets.isEmpty() ? nullptr : m_packets.takeFirst();
}

int PacketQueue::size() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_packets.size();
}

void PacketQueue::clear()
{
    // Swapping the list out first lets the packets be deleted after the lock is released.
    QList<TouchPacket *> dropped;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        dropped.swap(m_packets);
    }
    qDeleteAll(dropped);
}

void PacketQueue::wakeAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_wakeups;
    m_appended.notify_all();
}
