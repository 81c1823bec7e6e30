#pragma once

#include "device/driverevent.h"
#include <QMutex>
#include <QPointF>
#include <QtGlobal>

class Clock;
class QObject;
struct Config;
struct TouchPacket;

// Averages the touches on one calibration target, on the processing thread.
//
// A touch counts only after it has settled for SettleMs since the window
// started; at most locate_sample_points samples are summed. Lifting before
// that restarts the window but keeps the sums. Once the samples are taken,
// or the window has run for WindowMs, the target completes at the next
// packet in which every contact has lifted: a SamplingCompleteEvent with the
// average goes to the receiver, and the sampler starts over. Every sample
// taken posts a plain progress event (DriverEventSampleProgress) to the
// receiver.
//
// sample() runs on the processing thread, reset() on the GUI thread; a
// reset waits for a packet being sampled, so every packet sees one state.
class CalibrationSampler
{
public:
    static constexpr qint64 SettleMs = 500;
    static constexpr qint64 WindowMs = 12000;

    // Events go to receiver (not owned; none are posted while it is null).
    // A null config reads g_config, a null clock Clock::instance(), both at
    // each packet.
    explicit CalibrationSampler(QObject *receiver = nullptr, const Config *config = nullptr, Clock *clock = nullptr);

    void setReceiver(QObject *receiver);

    void sample(const TouchPacket &packet);
    // Sums, count and window to zero.
    void reset();

    // For tests and diagnostics.
    int count() const;
    double sumX() const;
    double sumY() const;
    bool windowOpen() const;

private:
    void postProgress();
    void postComplete(const QPointF &point);

    mutable QMutex m_mutex;
    QObject *m_receiver = nullptr;
    const Config *m_config = nullptr;
    Clock *m_clock = nullptr;
    int m_count = 0;
    double m_sumX = 0;
    double m_sumY = 0;
    // The monotonic clock may read 0, so an open window is a flag of its own.
    bool m_windowOpen = false;
    qint64 m_windowStart = 0;
};
