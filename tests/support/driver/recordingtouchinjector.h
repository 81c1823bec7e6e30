#pragma once

#include "touchinjector.h"

#include <QSet>
#include <QVector>

// Records the image of every packet it is given. Chosen calls (0-based) can
// fail; a failed call is recorded too.
class RecordingTouchInjector : public TouchInjector
{
public:
    bool init() override;
    bool inject(const TouchPacket *packet) override;

    bool initResult = true;
    int initCalls = 0;
    QSet<int> failingInjects;
    QVector<TouchPacket> packets;
    int failureErrno = 5;   // EIO
};
