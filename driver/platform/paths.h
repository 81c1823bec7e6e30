#pragma once

#include <QByteArray>
#include <QString>

// Where the driver's files live. Tests point all three at private folders.
class Paths
{
public:
    // The user's home folder (QDir::homePath()).
    static QString home();
    // The program's own folder.
    static QString appDir();
    // The user's runtime folder (XDG_RUNTIME_DIR): lock file and sockets.
    // Run as root for a login user, a private folder in it for that user
    // (RunningUser::runtimeFolder). Empty when there is none to use.
    static QString runtimeDir();

    // home() + "/.quorinboard": every file the driver writes goes here.
    static QString settingsDir();

    // The file the driver reads for `name`: the copy in settingsDir() when
    // there is one, else the one beside the program (a first-run default).
    static QString readablePath(const QString &name);
    // The file the driver writes for `name`: always under settingsDir().
    static QString writablePath(const QString &name);

    // Writes `bytes` aside and renames them over `path`, or leaves the old
    // file as it was. A symbolic link at `path` is itself replaced by the
    // new file: the write never lands where the link points.
    static bool replaceFile(const QString &path, const QByteArray &bytes);

    // Overrides for tests; an empty string restores the default.
    static void setHome(const QString &path);
    static void setAppDir(const QString &path);
    static void setRuntimeDir(const QString &path);
};
