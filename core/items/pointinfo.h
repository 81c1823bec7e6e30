#pragma once

#include <QPointF>
#include <QtGlobal>

// One pointer sample: a scene point and a time in milliseconds. The drag
// track uses the monotonic clock, calligraphy points the tick count.
struct _PointInfo
{
    QPointF point;
    qint64 time = 0;
};
