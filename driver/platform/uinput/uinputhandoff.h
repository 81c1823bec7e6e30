#pragma once

#include "platform/uinput/uinputdevice.h"
#include "platform/uinput/uinputtouchgeometry.h"

#include <functional>
#include <memory>

// Hands uinput devices from the thread that makes them to the thread that
// writes them. A new node needs a moment before the desktop has opened it,
// so an event written into a node made for that very event is lost (the
// first click after start or after a screen change). The owner therefore
// makes the device ahead: at open() and at every new screen layout; the
// writer takes the newest one at its next event. Only when nothing was made
// ahead, or the device's writes failed, does the writer make one itself.
class UinputHandoff
{
public:
    // A device and the layout its axes were made for.
    struct Device
    {
        UinputDevice node;
        UinputTouchGeometry geometry;
    };
    // Creates the node for a layout (enables its codes); false with errno
    // set when uinput cannot be used.
    using Maker = std::function<bool(UinputDevice &, const UinputTouchGeometry &)>;

    UinputHandoff(Maker maker, const UinputTouchGeometry &geometry);

    // --- owner thread
    // Makes the device for the current layout now.
    bool open();
    // A new layout; once open, the device for it is made at once.
    void setGeometry(const UinputTouchGeometry &geometry);
    // Writes go to fd (not owned) in place of a node: tests and benchmarks.
    void attach(int fd);

    // --- writer thread
    // The device to write, taking the newest one; null with errno set when
    // none can be made. leaving(old) runs first when the writer moves away
    // from a device it wrote, so the caller can release what it held there.
    Device *take(const std::function<void(Device &)> &leaving = nullptr);
    // The writer's device, without taking a newer one; may be null.
    Device *current() const { return m_current.get(); }
    // Writes to the device failed: it is dropped and made anew next time.
    void drop();

private:
    std::shared_ptr<Device> make(const UinputTouchGeometry &geometry);

    Maker m_maker;
    std::shared_ptr<const UinputTouchGeometry> m_geometry; // the latest layout
    std::shared_ptr<Device> m_published;                   // newest device
    std::shared_ptr<Device> m_current;                     // the writer's
    bool m_opened = false;                                 // owner thread
};
