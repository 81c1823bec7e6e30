#pragma once

#include <QtGlobal>

// Milliseconds on a monotonic clock. Every timing rule of the driver (debounce,
// double click, hold, sampling windows, reply deadlines) reads one of these, so
// tests can move time without sleeping.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;

    // The process-wide clock; a SteadyClock unless a test installs another.
    static Clock *instance();
    static void setInstance(Clock *clock);
};

class SteadyClock : public Clock
{
public:
    qint64 nowMs() const override;
};
