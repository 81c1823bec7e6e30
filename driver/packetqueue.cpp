/*
 * Passes heap-allocated packets between threads under one mutex; take() hands ownership to its
 * caller, and clear() deletes what is left.
 */
#include "packetqueue.h"

PacketQueue::~PacketQueue()
{
    clear();
}

void PacketQueue::append(TouchPacket *packet)
{
    if (!packet)
        return;
    QMutexLocker lock(&m_mutex);
    m_packets.append(packet);
    m_appended.wakeOne();
}

TouchPacket *PacketQueue::take(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    // Waits at most once, so wakeAll() yields null, not another wait.
    if (m_packets.isEmpty() && timeoutMs > 0)
        m_appended.wait(&m_mutex, ulong(timeoutMs));
    return m_packets.isEmpty() ? nullptr : m_packets.takeFirst();
}

int PacketQueue::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_packets.size();
}

void PacketQueue::clear()
{
    // Swapped out so deletion runs outside the lock.
    QList<TouchPacket *> dropped;
    {
        QMutexLocker lock(&m_mutex);
        dropped.swap(m_packets);
    }
    qDeleteAll(dropped);
}

void PacketQueue::wakeAll()
{
    QMutexLocker lock(&m_mutex);
    m_appended.wakeAll();
}
