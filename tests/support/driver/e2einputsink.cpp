/*
 * Records mouse and key calls in two separate lists, in call order within each, and hands them out
 * as copies. One mutex guards the lists and the open counters, so the processing thread can write
 * while a test reads.
 */
#include "e2einputsink.h"

bool E2eInputSink::open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first open takes the snapshot: two mouse events and one key event before it give 3,
    // and later opens leave that value alone.
    if (m_opens++ == 0)
        m_eventsBeforeOpen = m_mouse.size() + m_keys.size();
    return true;
}

int E2eInputSink::opens() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opens;
}

int E2eInputSink::eventsBeforeOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_eventsBeforeOpen;
}

void E2eInputSink::mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mouse.append(MouseEvent {flags, x, y, wheel});
}

void E2eInputSink::keyEvent(quint8 vk, quint8 scan, quint32 flags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keys.append(KeyEvent {vk, scan, flags});
}

QVector<E2eInputSink::MouseEvent> E2eInputSink::mouseEvents() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mouse;
}

QVector<E2eInputSink::KeyEvent> E2eInputSink::keyEvents() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keys;
}

int E2eInputSink::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mouse.size();
}
