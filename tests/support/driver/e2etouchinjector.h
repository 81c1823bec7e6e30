#pragma once

#include "touchoutput/touchinjector.h"
#include "device/touchpacket.h"

#include <atomic>
#include <mutex>
#include <QVector>

// A touch injector for tests that run the real processing thread: it keeps
// a copy of every packet under a standard mutex (which the thread sanitizer follows), so the test thread can read them
// while the processing thread injects.
class E2eTouchInjector : public TouchInjector
{
public:
    bool init() override
    {
        ++m_inits;
        return true;
    }
    // Calls of init() (made on the GUI thread before processing starts).
    int initCount() const { return m_inits.load(); }
    bool inject(const TouchPacket *packet) override;

    QVector<TouchPacket> packets() const;
    int count() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QVector<TouchPacket> m_packets;
    std::atomic<int> m_inits {0};
};
