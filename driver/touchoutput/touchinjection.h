#pragma once

#include "device/touchpacket.h"

class TouchInjector;
class TouchOutputMapping;

// The injection path of touch output: turns the device's slot states into
// the down, move and lift transitions touch input needs, against a copy of
// the previous packet, and hands each packet to the injector. Lives on the
// processing thread; the previous copy is touched by no other thread.
class TouchInjection
{
public:
    // Neither is owned. The injector must have been set up (init()) already.
    TouchInjection(TouchInjector *injector, const TouchOutputMapping *mapping);

    // Injects one packet. A slot in state 10 (a tap) is set to 0 in the
    // packet, and the packet is injected a second time so that the tapped
    // contact lifts where it came down. False when the injector failed; the
    // rest of the packet is then dropped.
    bool injectTouch(TouchPacket *packet);

    // Lifts every contact still down at its last position (for device loss,
    // stop and quit). True when nothing was down or the lift was injected.
    bool liftAll();

    // The previous packet: device units and states as received.
    const TouchPacket &previous() const { return m_previous; }

private:
    bool injectPass(TouchPacket *incoming, bool *tapped);

    TouchInjector *m_injector;
    const TouchOutputMapping *m_mapping;
    // Starts zero-filled, so the first contact after start is a proper down.
    TouchPacket m_previous {};
    TouchPacket m_local {};
};
