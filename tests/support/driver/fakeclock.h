#pragma once

#include "platform/clock.h"

#include <atomic>

// A clock the test moves by hand. It starts at a large value so that fields
// using 0 for "never" behave as they do on a real clock.
class FakeClock : public Clock
{
public:
    explicit FakeClock(qint64 start = 1000000)
        : m_now(start)
    {
    }
    qint64 nowMs() const override { return m_now.load(); }
    void advance(qint64 ms) { m_now += ms; }
    void set(qint64 ms) { m_now = ms; }

private:
    std::atomic<qint64> m_now;
};
