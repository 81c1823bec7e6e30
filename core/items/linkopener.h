#pragma once

#include "core_global.h"

#include <QString>
#include <QUrl>

// Opens item links with the system. Links come from pages and records other
// people made, so only web links and plain local documents ever open:
// http, https and ftp URLs (any letter case), "www..." as http, and existing
// regular files that are not executable, launchers or scripts, named by a
// path or a local "file:" URL. Everything else is refused with a warning.
class CORE_EXPORT LinkOpener
{
public:
    virtual ~LinkOpener();

    // What a link text would open, or an invalid URL when it is refused.
    static QUrl resolve(const QString &link);
    // Resolves the link and hands an allowed URL to the current opener.
    static bool open(const QString &link);

    // The opener in use; the default one calls QDesktopServices. Tests and
    // hosts may install their own (not owned); null restores the default.
    static LinkOpener *instance();
    static void setInstance(LinkOpener *opener);

protected:
    virtual bool openUrl(const QUrl &url);
};
