#include "recordinginputsink.h"

void RecordingInputSink::mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel)
{
    events.append(mouse(flags, x, y, wheel));
}

void RecordingInputSink::keyEvent(quint8 vk, quint8 scan, quint32 flags)
{
    events.append(key(vk, scan, flags));
}

QVector<qint64> RecordingInputSink::summary() const
{
    QVector<qint64> out;
    for (const Event &e : events) {
        if (e.kind == Event::Mouse)
            out << qint64(e.flags);
        else
            out << ((e.flags & KeyUp) ? -qint64(e.x) : qint64(e.x));
    }
    return out;
}
