#pragma once

#include "platform/uinput/uinputdevice.h"
#include "platform/uinput/uinputmtevent.h"
#include "platform/uinput/uinputmultitouch.h"
#include "platform/uinput/uinputtouchgeometry.h"

#include <QByteArray>
#include <QVector>

#include <memory>

// A direct-touch uinput device with ten multi-touch slots whose axes span the
// desktop, with the slot model of its contacts. It enables only the codes
// touch needs (ABS_MT_SLOT, ABS_MT_TRACKING_ID, ABS_MT_POSITION_X/Y and
// BTN_TOUCH), and only writes. Used from one thread, except setGeometry().
class UinputTouchDevice
{
public:
    UinputTouchDevice(const QByteArray &name, const UinputTouchGeometry &geometry);
    ~UinputTouchDevice();
    UinputTouchDevice(const UinputTouchDevice &) = delete;
    UinputTouchDevice &operator=(const UinputTouchDevice &) = delete;

    // A new screen layout; may be called from any thread. The device is
    // recreated with the new axis ranges before the next frame.
    void setGeometry(const UinputTouchGeometry &geometry);

    // Creates the device for the current geometry. False with errno set when
    // uinput cannot be used.
    bool create();

    // Runs translate(geometry, slots, events) on a cleared event list and
    // writes what it produced. False with errno set when the device cannot
    // be created or written.
    template<typename Translate>
    bool send(Translate translate)
    {
        if (!prepare())
            return false;
        m_events.clear();
        translate(*m_current, m_multiTouch, m_events);
        return m_device.write(m_events);
    }

private:
    bool prepare();
    bool createFor(const UinputTouchGeometry &geometry);
    void liftAll();
    void destroy();

    QByteArray m_name;
    std::shared_ptr<const UinputTouchGeometry> m_geometry;   // shared with setGeometry
    std::shared_ptr<const UinputTouchGeometry> m_current;    // the device was created for it
    UinputMultiTouch m_multiTouch;
    QVector<UinputMtEvent> m_events;
    UinputDevice m_device;
};
