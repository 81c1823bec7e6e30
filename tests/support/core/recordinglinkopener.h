#pragma once

#include "items/linkopener.h"

#include <QList>

// Keeps the URLs that would have gone to the system instead of opening them.
class RecordingLinkOpener : public LinkOpener
{
public:
    QList<QUrl> opened;

protected:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};
