#pragma once

#include "core_global.h"

#include <QString>

// The library's one settings file, $HOME/.quorinboard/quorinboard.ini, read
// at each call (HOME included), so tests can point HOME elsewhere. The file
// is untrusted: one larger than 64 KB, or whose stored values Qt cannot
// decode, is left alone and counts as holding nothing (logged).
class CORE_EXPORT CoreSettings
{
public:
    static QString filePath();
    // Folder offered for background pictures: key "BackgroundPath" of the
    // group "general". Without it, the program folder's "Resource".
    static QString backgroundPath();
    static void setBackgroundPath(const QString &folder);
};
