/*
 * Appends mouse and key calls to one shared list under a mutex, so their relative order is kept,
 * and gives tests either full copies or a compact summary.
 */
#include "recordinginputsink.h"

void RecordingInputSink::mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.append(mouse(flags, x, y, wheel));
}

void RecordingInputSink::keyEvent(quint8 vk, quint8 scan, quint32 flags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.append(key(vk, scan, flags));
}

QVector<qint64> RecordingInputSink::summary() const
{
    QVector<qint64> out;
    // events() locks and returns a copy, so no lock may be held here. Virtual key 65 pressed and
    // released gives 65, -65.
    for (const Event &e : events()) {
        if (e.kind == Event::Mouse)
            out << qint64(e.flags);
        else
            out << ((e.flags & KeyUp) ? -qint64(e.x) : qint64(e.x));
    }
    return out;
}

QVector<RecordingInputSink::Event> RecordingInputSink::events() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

void RecordingInputSink::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
}
