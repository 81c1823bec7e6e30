/*
 * Describes the touch node to libevdev and tidies up when a device is left. The handoff runs the
 * maker for each node it creates. leave() runs when send() moves to another device and at
 * destruction, so contacts do not stay down on the old node.
 */
#include "platform/uinput/uinputtouchdevice.h"

#include <libevdev/libevdev.h>

UinputTouchDevice::UinputTouchDevice(const QByteArray &name, const UinputTouchGeometry &geometry)
    : m_handoff(
        [name](UinputDevice &node, const UinputTouchGeometry &g) {
            return node.create(name, [&g](libevdev *dev) {
                // Marks a touchscreen, whose positions map straight to the screen, as opposed to a
                // touchpad.
                libevdev_enable_property(dev, INPUT_PROP_DIRECT);
                libevdev_enable_event_type(dev, EV_SYN);
                libevdev_enable_event_type(dev, EV_KEY);
                libevdev_enable_event_code(dev, EV_KEY, BTN_TOUCH, nullptr);
                libevdev_enable_event_type(dev, EV_ABS);
                // The maximum is inclusive: ten slots are 0 to 9.
                UinputDevice::enableAxis(dev, ABS_MT_SLOT, UinputMultiTouch::SlotCount - 1);
                UinputDevice::enableAxis(dev, ABS_MT_TRACKING_ID, UinputMultiTouch::MaxTrackingId);
                UinputDevice::enableAxis(dev, ABS_MT_POSITION_X, g.axisMaxX());
                UinputDevice::enableAxis(dev, ABS_MT_POSITION_Y, g.axisMaxY());
            });
        },
        geometry)
{
    // Ten slots, each a slot, tracking id and two positions, plus the frame
    // end: reserved once so that no frame allocates.
    m_events.reserve(UinputMultiTouch::SlotCount * 4 + 4);
}

UinputTouchDevice::~UinputTouchDevice()
{
    // The members still exist in the destructor's body, so the node can take these last events.
    if (UinputHandoff::Device *device = m_handoff.current())
        leave(*device);
}

void UinputTouchDevice::leave(UinputHandoff::Device &old)
{
    if (old.node.isOpen() && m_multiTouch.activeCount() > 0) {
        m_events.clear();
        m_multiTouch.liftAll(m_events);
        old.node.write(m_events);
    }
    // The next device starts with no contacts.
    m_multiTouch.reset();
}
