/*
 * Loads the configuration before the event loop starts and releases it after exit.
 */
#include "config.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    createConfig();
    g_config->loadConfig();
    const int rc = app.exec();
    releaseConfig();
    return rc;
}
