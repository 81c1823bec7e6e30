#pragma once

#include "touchoutput/digitizerdevice.h"

#include <QByteArray>
#include <QSet>
#include <QVector>

// Records every report written to it, failed ones included. open() and
// chosen writes (0-based) can fail.
class RecordingDigitizer : public DigitizerDevice
{
public:
    bool open() override;
    bool writeReport(const uint8_t report[ReportLength]) override;

    bool openResult = true;
    int openCalls = 0;
    QSet<int> failingWrites;
    QVector<QByteArray> reports;
    int failureErrno = 5; // EIO
};
