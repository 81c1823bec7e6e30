/*
 * Checks for a display before Qt starts, and turns a fatal Qt message during startup into a
 * readable exit. guardStart() swaps in startHandler() and keeps the handler it replaced, which
 * still gets the non-fatal lines until endGuard() puts it back.
 */
#include "app/graphicalsession.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_previousHandler = nullptr;

void startHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(message), GraphicalSession::missingMessage());
        std::fflush(stderr);
        // _Exit() runs no static destructors or atexit handlers and need not flush streams, hence
        // the fflush() before it.
        std::_Exit(1);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

} // namespace

const char *GraphicalSession::missingMessage()
{
    return "tacvane needs a graphical session: no display could be opened. "
           "Start it from the desktop, or set DISPLAY or WAYLAND_DISPLAY.";
}

bool GraphicalSession::isAvailable()
{
    // Looks only at the environment, where an empty variable counts as unset; a DISPLAY naming a
    // dead server passes here.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void GraphicalSession::prepareScaling()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

void GraphicalSession::guardStart()
{
    g_previousHandler = qInstallMessageHandler(startHandler);
}

void GraphicalSession::endGuard()
{
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
}
