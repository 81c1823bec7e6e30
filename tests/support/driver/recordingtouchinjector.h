#pragma once

#include "touchoutput/touchinjector.h"

#include <QSet>
#include <QVector>

#include <mutex>

// Records the image of every packet it is given. Chosen calls (0-based) can
// fail; a failed call is recorded too. The processing thread may inject
// while the test reads, so the record is kept behind a mutex and read as a
// copy.
class RecordingTouchInjector : public TouchInjector
{
public:
    bool init() override;
    bool inject(const TouchPacket *packet) override;

    QVector<TouchPacket> packets() const;

    bool initResult = true;
    int initCalls = 0;
    QSet<int> failingInjects;
    int failureErrno = 5; // EIO

private:
    mutable std::mutex m_mutex;
    QVector<TouchPacket> m_packets;
};
