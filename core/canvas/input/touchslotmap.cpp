#include "canvas/input/touchslotmap.h"

TouchSlotMap::TouchSlotMap()
{
    m_ids.fill(-1);
    m_used.fill(false);
}

int TouchSlotMap::slotOf(int touchId) const
{
    if (m_count == 0)
        return -1;
    for (int slot = 0; slot < Slots; ++slot) {
        if (m_used[slot] && m_ids[slot] == touchId)
            return slot;
    }
    return -1;
}

int TouchSlotMap::acquire(int touchId)
{
    const int known = slotOf(touchId);
    if (known >= 0)
        return known;
    for (int slot = 0; slot < Slots; ++slot) {
        if (!m_used[slot]) {
            m_used[slot] = true;
            m_ids[slot] = touchId;
            ++m_count;
            return slot;
        }
    }
    return -1;
}

void TouchSlotMap::release(int touchId)
{
    const int slot = slotOf(touchId);
    if (slot < 0)
        return;
    m_used[slot] = false;
    m_ids[slot] = -1;
    --m_count;
}

void TouchSlotMap::clear()
{
    m_ids.fill(-1);
    m_used.fill(false);
    m_count = 0;
}

int TouchSlotMap::count() const
{
    return m_count;
}

std::unique_ptr<QTouchEvent> TouchSlotMap::map(const QTouchEvent &e)
{
    QList<QTouchEvent::TouchPoint> points = e.touchPoints();
    for (QTouchEvent::TouchPoint &point : points) {
        const int raw = point.id();
        // A point first seen moving (its press went elsewhere) still gets a
        // slot, so its later events have somewhere to go.
        point.setId(acquire(raw));
    }
    // Slots are freed only after every point of the event has its slot, so
    // a finger lifted and one pressed in the same event never share one.
    for (const QTouchEvent::TouchPoint &point : e.touchPoints()) {
        if (point.state() == Qt::TouchPointReleased)
            release(point.id());
    }
    if (e.type() == QEvent::TouchEnd || e.type() == QEvent::TouchCancel)
        clear();
    auto mapped = std::make_unique<QTouchEvent>(e.type(), e.device(), e.modifiers(), e.touchPointStates(), points);
    mapped->setTarget(e.target());
    mapped->setWindow(e.window());
    mapped->setTimestamp(e.timestamp());
    return mapped;
}
