/*
 * Sets up the process-wide state of fuzz targets on the first call; later calls do nothing.
 */
#include "fuzzapplication.h"

#include "recordtestkind.h"

#include <QApplication>
#include <QLoggingCategory>

void prepareCoreFuzzing()
{
    static const bool ready = [] {
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // QApplication keeps using argc and argv after construction, so they are static.
            static int argc = 1;
            static char name[] = "fuzz";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
        registerRecordTestKind();
        return true;
    }();
    Q_UNUSED(ready);
}
