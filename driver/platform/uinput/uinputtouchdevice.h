#pragma once

#include "platform/uinput/uinputhandoff.h"
#include "platform/uinput/uinputmtevent.h"
#include "platform/uinput/uinputmultitouch.h"
#include "platform/uinput/uinputtouchgeometry.h"

#include <QByteArray>
#include <QVector>

// A direct-touch uinput device with ten multi-touch slots whose axes span the
// desktop, with the slot model of its contacts. It enables only the codes
// touch needs (ABS_MT_SLOT, ABS_MT_TRACKING_ID, ABS_MT_POSITION_X/Y and
// BTN_TOUCH), and only writes. The node is made on the owner's thread,
// ahead of the events (UinputHandoff); send() runs on the writer's thread.
class UinputTouchDevice
{
public:
    UinputTouchDevice(const QByteArray &name, const UinputTouchGeometry &geometry);
    ~UinputTouchDevice();
    UinputTouchDevice(const UinputTouchDevice &) = delete;
    UinputTouchDevice &operator=(const UinputTouchDevice &) = delete;

    // A new screen layout. Once a device was created, a new one with the new
    // axis ranges is made at once, for the writer to take at its next frame
    // (lifting what it held on the old one).
    void setGeometry(const UinputTouchGeometry &geometry) { m_handoff.setGeometry(geometry); }

    // Creates the device for the current geometry. False with errno set when
    // uinput cannot be used.
    bool create() { return m_handoff.open(); }
    // Writes go to fd (not owned) in place of a node: tests and benchmarks.
    void attach(int fd) { m_handoff.attach(fd); }

    // Runs translate(geometry, slots, events) on a cleared event list and
    // writes what it produced. False with errno set when the device cannot
    // be created or written. Writer thread only.
    template<typename Translate>
    bool send(Translate translate)
    {
        UinputHandoff::Device *device = m_handoff.take([this](UinputHandoff::Device &old) { leave(old); });
        if (!device)
            return false;
        m_events.clear();
        translate(device->geometry, m_multiTouch, m_events);
        return device->node.write(m_events);
    }

private:
    // Lifts the contacts held on a device the writer leaves.
    void leave(UinputHandoff::Device &old);

    UinputHandoff m_handoff;
    UinputMultiTouch m_multiTouch;
    QVector<UinputMtEvent> m_events;
};
