#pragma once

#include "canvas/input/touchslotmap.h"

#include <array>

// A tool's state for each pointer slot (0..254: the mouse is slot 0, each
// finger the slot TouchSlotMap gave it). Slots outside the range are none:
// reading one gives T's default, writing one changes nothing, so a point
// without a slot (id -1) can never reach past the table.
template<typename T>
class SlotTable
{
public:
    static constexpr int Slots = TouchSlotMap::Slots;

    SlotTable() { m_values.fill(T()); }

    static constexpr bool contains(int slot) { return slot >= 0 && slot < Slots; }

    T value(int slot) const { return contains(slot) ? m_values[slot] : T(); }
    void set(int slot, const T &value)
    {
        if (contains(slot))
            m_values[slot] = value;
    }
    // Every slot back to T's default.
    void clear() { m_values.fill(T()); }

private:
    std::array<T, Slots> m_values;
};
