/*
 * Serves CLOCK_MONOTONIC, which wall-clock changes do not move, in whole milliseconds; installing
 * null brings the built-in clock back.
 */
#include "platform/clock.h"

#include <atomic>
#include <time.h>

namespace {
SteadyClock steadyClock;
std::atomic<Clock *> currentClock {&steadyClock};
} // namespace

qint64 SteadyClock::nowMs() const
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

Clock *Clock::instance()
{
    return currentClock.load();
}

void Clock::setInstance(Clock *clock)
{
    currentClock.store(clock ? clock : &steadyClock);
}
