#pragma once

#include "core_global.h"

#include <QTouchEvent>
#include <array>
#include <memory>

class QTouchDevice;

// Maps Qt's touch-point ids to the small slots 0..254 that per-pointer state
// and pen slots are indexed by. Qt 5 numbers points (device << 24) + n, so
// the ids themselves are no use as indices. A point gets the lowest free
// slot when it is first seen (normally at Pressed) and keeps it until it is
// released; a touch end or cancel frees every slot. A point seen while all
// slots are taken maps to -1, which every handler ignores.
//
// One map per source of touch events (the page's own dispatch, and each
// entry a host forwards touches to), so two sources never share slots.
class CORE_EXPORT TouchSlotMap
{
public:
    static constexpr int Slots = 255;

    TouchSlotMap();

    // The slot of a touch id, assigning the lowest free one to a new id.
    // -1 when all slots are taken.
    int acquire(int touchId);
    // The slot of an id seen before, else -1; assigns nothing.
    int slotOf(int touchId) const;
    // Frees the slot of an id; unknown ids are ignored.
    void release(int touchId);
    void clear();
    // Slots in use.
    int count() const;

    // A copy of e whose point ids are slots; e's positions, states and
    // device are kept. Released points free their slot once copied, and a
    // touch end (or cancel) frees all. Points without a slot keep id -1.
    std::unique_ptr<QTouchEvent> map(const QTouchEvent &e);

private:
    // touch id per slot; a slot is free when its entry is unused.
    std::array<int, Slots> m_ids;
    std::array<bool, Slots> m_used;
    int m_count = 0;
};
