#pragma once

#include "core_global.h"

#include <QColor>
#include <QString>

// The modal dialogs the page opens, behind replaceable functions so that
// tests and headless hosts answer them without a window.
class CORE_EXPORT PlatformDialogs
{
public:
    // An invalid colour or an empty name means the user cancelled.
    using ColorFunction = QColor (*)(const QColor &initial);
    using OpenFileFunction = QString (*)(const QString &caption, const QString &dir, const QString &filter);

    static QColor getColor(const QColor &initial);
    static QString getOpenFileName(const QString &caption, const QString &dir, const QString &filter);

    // Null restores Qt's dialog.
    static void setColorFunction(ColorFunction function);
    static void setOpenFileFunction(OpenFileFunction function);
};
