#pragma once

#include "device/touchpacket.h"

// Where injected touches go: takes whole packets whose slot states are
// already transitions (1 or 10 down, 5 moved, 0 lifted, 6 nothing) and whose
// positions are primary-screen pixels.
class TouchInjector
{
public:
    virtual ~TouchInjector() = default;

    // Sets the output up once. False when it cannot be used; errno then
    // tells why.
    virtual bool init() = 0;

    // Sends one packet (the 488-byte image). False when it could not be
    // delivered; errno then tells why.
    virtual bool inject(const TouchPacket *packet) = 0;
};
