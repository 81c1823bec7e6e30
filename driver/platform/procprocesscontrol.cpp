/*
 * Finds a running program by its executable's file name and starts programs detached from this
 * one. The search walks the numeric folders below the process root, keeps those owned by the
 * configured user and compares the file name behind each exe link. Nothing is cached, so a result
 * describes only the moment of the call.
 */
#include "platform/procprocesscontrol.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

ProcProcessControl::ProcProcessControl()
    : ProcProcessControl(QStringLiteral("/proc"), getuid())
{
}

ProcProcessControl::ProcProcessControl(const QString &procRoot, uid_t uid)
    : m_root(procRoot)
    , m_uid(uid)
{
}

QString ProcProcessControl::executableName(const QByteArray &linkTarget)
{
    // For "/opt/a/tool (deleted)" the suffix is cut first and the part after the last slash gives
    // "tool"; a target without a slash is used whole.
    static const QByteArray deleted(" (deleted)");
    QByteArray path = linkTarget;
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    const int slash = path.lastIndexOf('/');
    return QFile::decodeName(slash >= 0 ? path.mid(slash + 1) : path);
}

quint32 ProcProcessControl::findProcessId(const QString &exeName)
{
    if (exeName.isEmpty())
        return 0;
    const QDir root(m_root);
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &entry : entries) {
        bool numeric = false;
        const quint32 pid = entry.toUInt(&numeric);
        // Skips entries such as "self" or "sys"; 0 is kept free as the not-found result.
        if (!numeric || pid == 0)
            continue;
        const QByteArray dir = QFile::encodeName(root.filePath(entry));
        struct stat st
        {};
        if (::stat(dir.constData(), &st) != 0 || st.st_uid != m_uid)
            continue;
        char target[PATH_MAX];
        const QByteArray exe = dir + "/exe";
        const ssize_t n = ::readlink(exe.constData(), target, sizeof target);
        // Kernel threads and processes that went away have no readable link.
        if (n <= 0 || size_t(n) >= sizeof target)
            continue;
        // With several matches the first in directory order wins, which need not be the oldest.
        if (executableName(QByteArray(target, int(n))).compare(exeName, Qt::CaseInsensitive) == 0)
            return pid;
    }
    return 0;
}

bool ProcProcessControl::startDetached(const QString &path, const QString &workDir)
{
    return QProcess::startDetached(path, QStringList(), workDir);
}
