#pragma once

#include "device/driverevent.h"
#include <QEvent>
#include <QPointF>

// Posted by the calibration sampler when one target has been sampled: the
// average of its samples, in device units. The event loop deletes it.
class SamplingCompleteEvent : public QEvent
{
public:
    SamplingCompleteEvent()
        : QEvent(driverEventType(DriverEventSamplingComplete))
    {
    }
    void setPoint(const QPointF &point) { m_point = point; }
    QPointF point() const { return m_point; }

private:
    QPointF m_point {0, 0};
};
