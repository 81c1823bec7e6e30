#pragma once

#include "device/touchpacket.h"

#include <QList>
#include <condition_variable>
#include <mutex>

// The hand-off from the reader thread to the processing thread. Every access
// holds the one mutex; an append wakes a consumer waiting in take(), so a
// packet is dispatched as soon as it arrives rather than at the next poll.
// The queue owns the packets it holds. (std::mutex rather than QMutex: the
// standard one goes through pthreads, which the thread sanitizer follows.)
class PacketQueue
{
public:
    PacketQueue() = default;
    ~PacketQueue();
    PacketQueue(const PacketQueue &) = delete;
    PacketQueue &operator=(const PacketQueue &) = delete;

    // Takes ownership of packet.
    void append(TouchPacket *packet);
    // The front packet, waiting up to timeoutMs while the queue is empty;
    // null when none arrived. The caller owns the packet it gets.
    TouchPacket *take(int timeoutMs = 0);
    int size() const;
    bool isEmpty() const { return size() == 0; }
    // Deletes every queued packet.
    void clear();
    // Wakes a waiting consumer without a packet (for a stop).
    void wakeAll();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_appended;
    QList<TouchPacket *> m_packets;
    quint64 m_wakeups = 0;
};
