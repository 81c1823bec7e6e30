#pragma once

#include <QEvent>
#include <QPointF>

// Posted by the calibration sampler when one target has been sampled: the
// average of its samples, in device units. The event loop deletes it.
class SamplingCompleteEvent : public QEvent
{
public:
    static constexpr int EventType = 1004;

    SamplingCompleteEvent() : QEvent(QEvent::Type(EventType)) {}
    void setPoint(const QPointF &point) { m_point = point; }
    QPointF point() const { return m_point; }

private:
    QPointF m_point {0, 0};
};
