#pragma once

#include "device/port.h"

#include <atomic>

class SimulatedFrame;

// A port wired straight to a SimulatedFrame. Time-outs cost no real time:
// a read with nothing scripted waits at most realWaitMs of real time for a
// push (0 by default), then counts as a time-out and moves a FakeClock,
// when one is installed, by the read time-out. Silences move it likewise.
class FakeFramePort : public Port
{
public:
    explicit FakeFramePort(SimulatedFrame *frame);

    bool open() override;
    bool closeHandles() override;
    bool readRaw(quint8 *buffer, int n) override;
    bool writeRaw(const quint8 *buffer, int n) override;

    void setRealWaitMs(int ms) { m_realWaitMs = ms; }
    // As a hidraw node: a time-out is only silence, an unplug shows as an
    // error of its own. Off by default: the reader treats silence as loss.
    void setReportsUnplug(bool on) { m_reportsUnplug = on; }
    bool readTimeoutIsLoss() const override { return !m_reportsUnplug.load(); }
    int openCount() const { return m_openCount.load(); }
    int closeCount() const { return m_closeCount.load(); }

protected:
    void wakeReader() override;
    void clearWake() override;

private:
    void advanceClock(qint64 ms);

    SimulatedFrame *m_frame;
    std::atomic<int> m_realWaitMs {0};
    std::atomic<bool> m_reportsUnplug {false};
    std::atomic<int> m_openCount {0};
    std::atomic<int> m_closeCount {0};
};
