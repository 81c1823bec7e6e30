#include "settings/config.h"
#include "app/mainwidget.h"
#include "platform/paths.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // One driver per user: a second start leaves quietly. QLockFile takes
    // over locks left behind by a process that died.
    QString lockDir = Paths::runtimeDir();
    if (lockDir.isEmpty()) {
        lockDir = Paths::settingsDir();
        QDir().mkpath(lockDir);
    }
    QLockFile instanceLock(lockDir + QStringLiteral("/tacvane.lock"));
    if (!instanceLock.tryLock(0)) {
        if (instanceLock.error() == QLockFile::LockFailedError)
            return 0;
        // A lock that cannot be made at all must not keep the driver from
        // starting.
        qCritical("Critical: Cannot create the instance lock in %s", qPrintable(lockDir));
    }

    // The program lives in the tray; closing a dialog or the calibration
    // screen must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    createConfig();
    // The widget reads the settings and calibration files and starts the
    // workers; settings and calibration are written back by its quit slot
    // only, so a quit that does not pass through it writes nothing.
    MainWidget widget;
    return app.exec();
}
