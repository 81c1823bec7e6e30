#pragma once

#include "pipeline/inputsink.h"

#include <QVector>
#include <mutex>

// A mouse and keyboard sink for tests that run the real processing thread:
// it records every call under a standard mutex (which the thread sanitizer
// follows), so the test thread can read while the processing thread writes.
class E2eInputSink : public InputSink
{
public:
    struct MouseEvent
    {
        quint32 flags;
        qint32 x;
        qint32 y;
        qint32 wheel;
    };
    struct KeyEvent
    {
        quint8 vk;
        quint8 scan;
        quint32 flags;
    };

    bool open() override;
    void mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel) override;
    void keyEvent(quint8 vk, quint8 scan, quint32 flags) override;

    QVector<MouseEvent> mouseEvents() const;
    QVector<KeyEvent> keyEvents() const;
    // Mouse events so far.
    int count() const;
    // Calls of open(), and the events that came before the first.
    int opens() const;
    int eventsBeforeOpen() const;

private:
    mutable std::mutex m_mutex;
    QVector<MouseEvent> m_mouse;
    QVector<KeyEvent> m_keys;
    int m_opens = 0;
    int m_eventsBeforeOpen = -1;
};
