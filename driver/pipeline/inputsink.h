#pragma once

#include <QtGlobal>

// Where emulated mouse and keyboard input goes. The tuples keep the shape of
// the classic absolute mouse and key calls, so the emulation is written and
// tested against exact values; a platform sink turns them into real input.
class InputSink
{
public:
    // Mouse flags.
    enum : quint32 {
        MouseMove = 0x0001,
        MouseLeftDown = 0x0002,
        MouseLeftUp = 0x0004,
        MouseRightDown = 0x0008,
        MouseRightUp = 0x0010,
        MouseWheel = 0x0800,
        MouseAbsolute = 0x8000,
    };
    // Absolute coordinates run 0..AbsoluteMax across the primary screen.
    static constexpr qint32 AbsoluteMax = 65535;
    // One wheel notch.
    static constexpr qint32 WheelDelta = 120;

    // Key flags.
    enum : quint32 {
        KeyExtended = 0x0001,
        KeyUp = 0x0002,
    };
    // Virtual keys the emulation uses.
    enum : quint8 {
        VirtualKeyControl = 0x11,
        VirtualKeyLeft = 0x25,
        VirtualKeyRight = 0x27,
    };

    virtual ~InputSink() = default;

    // Makes the output ready before the first event: called once, before
    // the processing thread starts. False when it could not be made yet.
    virtual bool open() { return true; }

    // flags: a combination of the mouse flags; x, y: absolute coordinates
    // when MouseAbsolute is set; wheel: the wheel amount with MouseWheel
    // (positive forward, away from the user).
    virtual void mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel) = 0;
    // vk: the virtual key; scan: its scan code; flags: the key flags.
    virtual void keyEvent(quint8 vk, quint8 scan, quint32 flags) = 0;
};
