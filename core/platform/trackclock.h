#pragma once

#include "core_global.h"

#include <QtGlobal>

// Time source of the drag track. Only differences matter (the glide speed),
// so it is the monotonic clock; tests install a source they control.
class CORE_EXPORT TrackClock
{
public:
    using Source = qint64 (*)();

    static qint64 now();
    // Null puts the monotonic clock back.
    static void setSource(Source source);
};
