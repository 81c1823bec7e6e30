/*
 * Turns the stream of touch packets into one averaged point for each calibration target. sample()
 * opens a time window, ignores the start of each touch, adds one contact's position per packet to
 * the sums, and hands the average to the receiver once the contacts lift. It holds the lock
 * throughout, including in the posting helpers that read the receiver; reset() and setReceiver()
 * take the same lock, so they fall between packets.
 */
#include "calibration/calibrationsampler.h"

#include "platform/eventhandoff.h"
#include "settings/config.h"
#include "platform/clock.h"
#include "calibration/samplingcompleteevent.h"
#include "device/touchpacket.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutexLocker>

#include <cmath>

CalibrationSampler::CalibrationSampler(QObject *receiver, const Config *config, Clock *clock)
    : m_receiver(receiver)
    , m_config(config)
    , m_clock(clock)
{
}

void CalibrationSampler::setReceiver(QObject *receiver)
{
    QMutexLocker lock(&m_mutex);
    m_receiver = receiver;
}

void CalibrationSampler::sample(const TouchPacket &packet)
{
    const Config *config = m_config ? m_config : g_config;
    if (!config)
        return;
    const Clock *clock = m_clock ? m_clock : Clock::instance();

    QMutexLocker lock(&m_mutex);
    const qint64 now = clock->nowMs();
    if (!m_windowOpen) {
        m_windowOpen = true;
        m_windowStart = now;
    }

    // The count comes from the device; never look past the ten slots.
    const int used = qBound(0, int(packet.count), 10);
    bool touching = false;
    double x = -1;
    double y = -1;
    // Only the first contact that is down or held is followed, so a second finger in the same
    // packet never enters the average; slots in other states are skipped.
    for (int i = 0; i < used; ++i) {
        const TouchPoint &p = packet.points[i];
        if (p.state == ContactStateDown || p.state == ContactStateKeep) {
            touching = true;
            x = p.x;
            y = p.y;
            break;
        }
    }

    const qint64 elapsed = now - m_windowStart;
    // With the window opened at 1000 ms, packets up to 1500 are still settling and those from 1501
    // to 12999 may be summed, until locate_sample_points is reached.
    if (elapsed < WindowMs && m_count < config->locate_sample_points) {
        if (!touching) {
            // A lift (or hover) restarts the settle time; the sums stay.
            m_windowOpen = false;
            return;
        }
        if (elapsed <= SettleMs)
            return;
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        ++m_count;
        m_sumX += x;
        m_sumY += y;
        postProgress();
        return;
    }

    // The target is complete once every contact has lifted.
    if (packet.count <= 0)
        return;
    // A packet that reports no slots does not complete the target; at least one must be reported,
    // and each of them as ContactStateNone.
    for (int i = 0; i < used; ++i) {
        if (packet.points[i].state != ContactStateNone)
            return;
    }
    if (m_count == 0) {
        // The window ran out before any sample was taken: without a new
        // window this target could never be sampled again.
        m_windowOpen = false;
        return;
    }
    postComplete(QPointF(m_sumX / m_count, m_sumY / m_count));
    m_sumX = 0;
    m_sumY = 0;
    m_count = 0;
    m_windowOpen = false;
    m_windowStart = 0;
    qDebug("Debug: Sampling has completed");
}

void CalibrationSampler::reset()
{
    QMutexLocker lock(&m_mutex);
    m_sumX = 0;
    m_sumY = 0;
    m_count = 0;
    m_windowOpen = false;
    m_windowStart = 0;
}

int CalibrationSampler::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_count;
}

double CalibrationSampler::sumX() const
{
    QMutexLocker lock(&m_mutex);
    return m_sumX;
}

double CalibrationSampler::sumY() const
{
    QMutexLocker lock(&m_mutex);
    return m_sumY;
}

bool CalibrationSampler::windowOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_windowOpen;
}

// Called with m_mutex already held, as is postComplete(); locking again here would deadlock, since
// the mutex is not recursive.
void CalibrationSampler::postProgress()
{
    if (m_receiver)
        EventHandoff::post(m_receiver, new QEvent(driverEventType(DriverEventSampleProgress)));
}

void CalibrationSampler::postComplete(const QPointF &point)
{
    if (!m_receiver)
        return;
    auto *event = new SamplingCompleteEvent;
    event->setPoint(point);
    EventHandoff::post(m_receiver, event);
}
