#pragma once

#include <QString>

#include <sys/types.h>

// Who the program runs for. It is meant to run as the logged-in user; run as
// root (through su or sudo), the person behind root is the user who logged
// in, and what the program keeps per user (its instance lock and its
// sockets) is kept per that user, so two people who each start it as root
// neither share one lock nor each other's sockets.
class RunningUser
{
public:
    // No login user known.
    static constexpr qint64 NoUser = -1;

    static bool isRoot();
    // The uid of the user who logged in to the session this process runs
    // in: the kernel's login uid, else the uid sudo names; NoUser when
    // neither is known (a service, a container).
    static qint64 loginUid();
    // The kernel's login uid alone; NoUser when it is unset.
    static qint64 kernelLoginUid();

    // The folder for the lock and the sockets below the runtime folder base:
    // base itself, except for root started by another login user, who gets
    // base/login-<uid>. Empty when base is.
    static QString runtimeFolder(const QString &base, uid_t effectiveUid, qint64 loginUid);

    // Said once at start when running as root.
    static const char *rootWarning();
};
