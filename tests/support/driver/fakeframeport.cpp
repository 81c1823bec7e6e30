/*
 * Turns the entries scripted in a SimulatedFrame into the results a port gives: a report fills the
 * buffer, a silence becomes passed time or a time-out, and a disconnect closes the port. Passed
 * time is added to the FakeClock instead of being waited for. Writes go straight to the frame,
 * which queues its replies for a later read.
 */
#include "fakeframeport.h"

#include "settings/config.h"
#include "fakeclock.h"
#include "simulatedframe.h"

#include <QDebug>
#include <cerrno>
#include <cstring>

FakeFramePort::FakeFramePort(SimulatedFrame *frame)
    : m_frame(frame)
{
}

bool FakeFramePort::open()
{
    if (!m_frame->isConnected())
        return false;
    // The frame's lengths include the report id byte and the payload lengths do not, so a 33-byte
    // report gives 32.
    g_config->inputPayloadLength = m_frame->inputReportLength() - 1;
    g_config->outputPayloadLength = m_frame->outputReportLength() - 1;
    ++m_openCount;
    setOpen(true);
    return true;
}

bool FakeFramePort::closeHandles()
{
    // Closing a port that is already closed succeeds but is not counted, so closeCount() counts
    // real open-to-closed changes.
    if (isOpen())
        ++m_closeCount;
    setOpen(false);
    return true;
}

void FakeFramePort::advanceClock(qint64 ms)
{
    if (auto *fake = dynamic_cast<FakeClock *>(Clock::instance()))
        fake->advance(ms);
}

bool FakeFramePort::readRaw(quint8 *buffer, int n)
{
    setReadTimedOut(false);
    if (!isOpen())
        return false;
    // Loops because a short silence only moves the clock and the read then goes on to the next
    // entry.
    for (;;) {
        if (isInterrupted())
            return false;
        SimulatedFrame::Entry entry;
        // take() returns false both for a wake and for an empty queue; the interrupt check below
        // keeps a cancelled read from being reported as a time-out.
        if (!m_frame->take(&entry, m_realWaitMs.load())) {
            if (isInterrupted())
                return false;
            advanceClock(ReadTimeoutMs);
            setReadTimedOut(true);
            qCritical("Critical: Wait time out: %d", ETIMEDOUT);
            return false;
        }
        switch (entry.kind) {
        case SimulatedFrame::Entry::Report: {
            const int copied = qMin(n, int(entry.bytes.size()));
            std::memcpy(buffer, entry.bytes.constData(), size_t(copied));
            std::memset(buffer + copied, 0, size_t(n - copied));
            return true;
        }
        case SimulatedFrame::Entry::Silence:
            if (entry.ms < ReadTimeoutMs) {
                advanceClock(entry.ms);
                continue;
            }
            // A silence longer than one time-out is split: 2.5 time-outs give two timed-out reads,
            // and the remaining half only moves the clock before the next entry.
            if (entry.ms > ReadTimeoutMs)
                m_frame->unshiftSilence(entry.ms - ReadTimeoutMs);
            advanceClock(ReadTimeoutMs);
            setReadTimedOut(true);
            qCritical("Critical: Wait time out: %d", ETIMEDOUT);
            return false;
        case SimulatedFrame::Entry::Disconnect:
            qCritical("Critical: Read data failed, error code: %d", ENODEV);
            closeHandles();
            return false;
        }
    }
}

bool FakeFramePort::writeRaw(const quint8 *buffer, int n)
{
    // An empty write succeeds even on a closed port and never reaches the frame.
    if (n == 0)
        return true;
    if (!isOpen() || !m_frame->isConnected() || m_frame->failWrites()) {
        qCritical("Critical: Write data failed, error code: %d", EIO);
        closeHandles();
        return false;
    }
    m_frame->receive(QByteArray(reinterpret_cast<const char *>(buffer), n));
    return true;
}

void FakeFramePort::wakeReader()
{
    m_frame->wake();
}

void FakeFramePort::clearWake()
{
    m_frame->clearWake();
}
