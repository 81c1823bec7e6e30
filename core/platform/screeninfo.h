#pragma once

#include "core_global.h"

#include <QRect>
#include <QSize>

// Screen sizes the floating tools are placed by, in global (virtual desktop)
// coordinates. Defaults come from QScreen; tests install fixed sizes so the
// placement rules can be checked on the offscreen platform.
class CORE_EXPORT ScreenInfo
{
public:
    // Size of the whole virtual desktop; an empty size without a screen.
    static QSize desktopSize();
    // Geometry of the primary screen; an empty rectangle without a screen.
    static QRect primaryScreenGeometry();

    // Replaces both answers until resetOverride(); the desktop size is the
    // primary geometry's size.
    static void setOverride(const QRect &primaryGeometry);
    static void resetOverride();
};
