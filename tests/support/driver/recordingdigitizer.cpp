/*
 * Stores a copy of each report and fails the calls the test chose, with errno set to failureErrno.
 */
#include "recordingdigitizer.h"

#include <cerrno>

bool RecordingDigitizer::open()
{
    ++openCalls;
    if (!openResult)
        errno = failureErrno;
    return openResult;
}

bool RecordingDigitizer::writeReport(const uint8_t report[ReportLength])
{
    // The size before the append is this call's number, so 0 in failingWrites fails the first
    // write.
    const int call = reports.size();
    reports.append(QByteArray(reinterpret_cast<const char *>(report), ReportLength));
    if (failingWrites.contains(call)) {
        errno = failureErrno;
        return false;
    }
    return true;
}
