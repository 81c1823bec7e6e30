#pragma once

#include "core_global.h"

#include <QString>

// The library's one settings file, $HOME/.quorinboard/quorinboard.ini, read
// at each call (HOME included), so tests can point HOME elsewhere.
class CORE_EXPORT CoreSettings
{
public:
    static QString filePath();
    // Folder offered for background pictures: key "BackgroundPath" of the
    // group "general". Without it, the program folder's "Resource".
    static QString backgroundPath();
    static void setBackgroundPath(const QString &folder);
};
