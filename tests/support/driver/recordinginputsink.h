#pragma once

#include "pipeline/inputsink.h"

#include <QVector>

#include <mutex>

// Records every mouse and key tuple exactly as given, in one list so that
// the order of mouse and key events shows. The processing thread may
// record while the test reads, so the list is kept behind a mutex and read
// as a copy.
class RecordingInputSink : public InputSink
{
public:
    struct Event
    {
        enum Kind { Mouse, Key } kind;
        quint32 flags;
        qint32 x; // mouse: x; key: virtual key
        qint32 y; // mouse: y; key: scan code
        qint32 wheel;

        bool operator==(const Event &o) const
        {
            return kind == o.kind && flags == o.flags && x == o.x && y == o.y && wheel == o.wheel;
        }
    };

    static Event mouse(quint32 flags, qint32 x = 0, qint32 y = 0, qint32 wheel = 0)
    {
        return {Event::Mouse, flags, x, y, wheel};
    }
    static Event key(quint8 vk, quint8 scan, quint32 flags) { return {Event::Key, flags, vk, scan, 0}; }

    void mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel) override;
    void keyEvent(quint8 vk, quint8 scan, quint32 flags) override;

    // The flags of the mouse events and the virtual keys of key events
    // (key down as vk, key up as -vk), for compact comparisons.
    QVector<qint64> summary() const;
    QVector<Event> events() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QVector<Event> m_events;
};
