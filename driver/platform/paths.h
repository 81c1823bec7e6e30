#pragma once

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
    static QString runtimeDir();

    // home() + "/.quorinboard": every file the driver writes goes here.
    static QString settingsDir();

    // Overrides for tests; an empty string restores the default.
    static void setHome(const QString &path);
    static void setAppDir(const QString &path);
    static void setRuntimeDir(const QString &path);
};
