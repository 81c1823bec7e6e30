#include "settings/config.h"
#include "app/graphicalsession.h"
#include "app/logthrottle.h"
#include "app/mainwidget.h"
#include "platform/paths.h"
#include "platform/runninguser.h"
#include "platform/terminationsignals.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QScopeGuard>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Without a display Qt aborts; say what is missing instead.
    if (!GraphicalSession::isAvailable()) {
        std::fprintf(stderr, "%s\n", GraphicalSession::missingMessage());
        return 1;
    }
    // A peer or a frame that repeats itself must not fill the log; what is
    // still counted is said when the program ends.
    LogThrottle::install();
    const auto throttleEnd = qScopeGuard(&LogThrottle::uninstall);

    GraphicalSession::prepareScaling();
    GraphicalSession::guardStart();
    QApplication app(argc, argv);
    GraphicalSession::endGuard();

    // Logout, shutdown and Ctrl+C end the program through its quit, which
    // writes the settings. In place before the lock, so a signal sent once
    // the lock exists is never lost.
    TerminationSignals terminationSignals;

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
    // Root works, but owns every file it writes and needs no udev rules, so
    // a later start as the user may find its own files out of reach.
    if (RunningUser::isRoot())
        qCritical("%s", RunningUser::rootWarning());

    // The program lives in the tray; closing a dialog or the calibration
    // screen must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    createConfig();
    // The widget reads the settings and calibration files and starts the
    // workers; its quit slot stops them and writes the settings back.
    MainWidget widget;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &widget, &MainWidget::quit);
    // The session manager asks for the data before it ends the session;
    // its end then quits the application, which passes through quit().
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &widget, &MainWidget::saveSettings);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &widget, &MainWidget::quit);
    return app.exec();
}
