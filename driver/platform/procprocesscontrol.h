#pragma once

#include "pipeline/processcontrol.h"

#include <sys/types.h>

// Processes as /proc shows them. Only processes of the given user are looked
// at; a process's name is the file name of its executable (the target of
// /proc/<pid>/exe), which, unlike the command name, is never cut short.
class ProcProcessControl : public ProcessControl
{
public:
    // The real /proc and the current user.
    ProcProcessControl();
    // Another tree laid out like /proc, and the user whose processes count.
    ProcProcessControl(const QString &procRoot, uid_t uid);

    quint32 findProcessId(const QString &exeName) override;
    bool startDetached(const QString &path, const QString &workDir) override;

    // The file name of an executable link's target: the part after the last
    // '/', without the " (deleted)" the kernel adds for a removed file.
    static QString executableName(const QByteArray &linkTarget);

private:
    QString m_root;
    uid_t m_uid;
};
