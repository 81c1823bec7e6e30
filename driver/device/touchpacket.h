#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

// The state byte of one contact slot, copied unchanged from the device.
enum ContactState : uint8_t {
    ContactStateNone = 0,
    ContactStateDown = 1,
    ContactStateHover = 2,
    ContactStateRightDown = 3,
    ContactStateMoved = 5,
    ContactStateSkip = 6,
    ContactStateTap = 10,
    ContactStateKeep = 0xFF,
};

// One contact slot. The layout is fixed: touch output takes whole packets
// by address.
struct TouchPoint
{
    uint8_t state;
    uint8_t reserved0[7];
    alignas(8) double x;
    alignas(8) double y;
    alignas(8) double width;
    alignas(8) double height;
    uint8_t reserved1[8];
};

// One touch report: ten slots, the pen-holder bits and the slot count.
// Value-initialise it (TouchPacket p{} or new TouchPacket()) so that every
// field a report does not carry is zero.
struct TouchPacket
{
    TouchPoint points[10];
    uint8_t flags;
    uint8_t reserved[3];
    int32_t count;
};

static_assert(sizeof(TouchPoint) == 48, "TouchPoint layout");
static_assert(offsetof(TouchPoint, x) == 8, "TouchPoint layout");
static_assert(offsetof(TouchPoint, height) == 32, "TouchPoint layout");
static_assert(sizeof(TouchPacket) == 488, "TouchPacket layout");
static_assert(offsetof(TouchPacket, flags) == 480, "TouchPacket layout");
static_assert(offsetof(TouchPacket, count) == 484, "TouchPacket layout");
