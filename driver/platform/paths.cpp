/*
 * Works out which folders and files the driver uses and swaps new file contents into place. The
 * home, program and runtime folders come from an override when one is set and from Qt otherwise.
 * The settings folder and both per-file paths are built from these on every call, so a changed
 * override takes effect at once. The three overrides are process-wide and share one mutex.
 */
#include "platform/paths.h"

#include "platform/runninguser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex overrideLock;
QString homeOverride;
QString appDirOverride;
QString runtimeOverride;

// Takes the value by reference so that the copy is made while the lock is held; a by-value
// parameter would be copied before locking.
QString overridden(const QString &value)
{
    QMutexLocker lock(&overrideLock);
    return value;
}
} // namespace

QString Paths::home()
{
    const QString o = overridden(homeOverride);
    return o.isEmpty() ? QDir::homePath() : o;
}

QString Paths::appDir()
{
    const QString o = overridden(appDirOverride);
    return o.isEmpty() ? QCoreApplication::applicationDirPath() : o;
}

QString Paths::runtimeDir()
{
    const QString o = overridden(runtimeOverride);
    // An override is returned as it stands: it is neither created nor checked.
    if (!o.isEmpty())
        return o;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString folder = RunningUser::runtimeFolder(base, ::geteuid(), RunningUser::loginUid());
    if (folder == base)
        return base;
    // Root's folder for one login user: made private, and refused when
    // something else already stands there.
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st;
    // Because EEXIST passes above, this check decides for an existing folder: mode 0750 leaves
    // 0050 after the mask and yields an empty path, 0700 leaves 0.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QString();
    return folder;
}

QString Paths::settingsDir()
{
    return home() + QStringLiteral("/.quorinboard");
}

QString Paths::readablePath(const QString &name)
{
    const QString home = writablePath(name);
    if (QFileInfo::exists(home))
        return home;
    // Not checked for existence, so the caller may get the path of a missing file.
    return appDir() + QLatin1Char('/') + name;
}

QString Paths::writablePath(const QString &name)
{
    return settingsDir() + QLatin1Char('/') + name;
}

void Paths::setHome(const QString &path)
{
    QMutexLocker lock(&overrideLock);
    homeOverride = path;
}

void Paths::setAppDir(const QString &path)
{
    QMutexLocker lock(&overrideLock);
    appDirOverride = path;
}

void Paths::setRuntimeDir(const QString &path)
{
    QMutexLocker lock(&overrideLock);
    runtimeOverride = path;
}

bool Paths::replaceFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile resolves a link and renames over its target; remove the
    // link so the rename replaces the name in our own folder.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
