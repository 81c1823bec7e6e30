/*
 * Tells which user stands behind the process and derives the per-user runtime folder from that.
 * The kernel's login uid comes first, and the SUDO_UID variable is consulted only when the kernel
 * gives none. runtimeFolder() only builds a path from its arguments and creates nothing.
 */
#include "platform/runninguser.h"

#include <QFile>

#include <unistd.h>

namespace {

// A uid as written in /proc/self/loginuid or SUDO_UID; NoUser for anything
// else, and for the kernel's "unset" value.
qint64 parseUid(const QByteArray &text)
{
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok);
    if (!ok || value >= 0xFFFFFFFFull)
        return RunningUser::NoUser;
    return qint64(value);
}

} // namespace

bool RunningUser::isRoot()
{
    return ::geteuid() == 0;
}

qint64 RunningUser::loginUid()
{
    const qint64 uid = kernelLoginUid();
    return uid != NoUser ? uid : parseUid(qgetenv("SUDO_UID"));
}

qint64 RunningUser::kernelLoginUid()
{
    QFile f(QStringLiteral("/proc/self/loginuid"));
    return f.open(QIODevice::ReadOnly) ? parseUid(f.read(32)) : NoUser;
}

QString RunningUser::runtimeFolder(const QString &base, uid_t effectiveUid, qint64 loginUid)
{
    // Root with login uid 1000 and base "/run/user/0" gets "/run/user/0/login-1000"; a direct root
    // login, uid 0, keeps the base.
    if (base.isEmpty() || effectiveUid != 0 || loginUid == NoUser || loginUid == 0)
        return base;
    return base + QStringLiteral("/login-") + QString::number(loginUid);
}

const char *RunningUser::rootWarning()
{
    return "Critical: tacvane is running as root. Run it as the logged-in user instead: the udev rules, installed "
           "with the command in tacvane's README, give that user the frame and /dev/uinput";
}
