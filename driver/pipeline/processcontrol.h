#pragma once

#include <QString>
#include <QtGlobal>

// Looks up and starts processes for the quick start.
class ProcessControl
{
public:
    virtual ~ProcessControl() = default;

    // The id of a running process of the current user whose executable's
    // file name equals exeName, compared without regard to case; 0 when
    // there is none.
    virtual quint32 findProcessId(const QString &exeName) = 0;

    // Starts the program at path, with no arguments and workDir as working
    // folder, detached from this process. No shell and no search path are
    // involved. False when it could not be started.
    virtual bool startDetached(const QString &path, const QString &workDir) = 0;
};
