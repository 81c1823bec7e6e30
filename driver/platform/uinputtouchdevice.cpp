/*
 * Describes a direct-touch device in a libevdev object, has uinput create it, and writes events to
 * it. create must succeed before write can, and destroy returns the object to its initial state,
 * so create can be called again. Failures come back as false with errno set, with libevdev's
 * negative codes turned positive.
 */
#include "platform/uinputtouchdevice.h"

#include "platform/uinputmultitouch.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cerrno>

UinputTouchDevice::UinputTouchDevice(const QByteArray &name)
    : m_name(name)
{
}

UinputTouchDevice::~UinputTouchDevice()
{
    destroy();
}

bool UinputTouchDevice::create(const UinputTouchGeometry &geometry)
{
    // The old device goes first, so a create that fails, even on an invalid geometry, leaves no
    // device behind.
    destroy();
    if (!geometry.isValid()) {
        errno = EINVAL;
        return false;
    }

    m_dev = libevdev_new();
    if (!m_dev) {
        errno = ENOMEM;
        return false;
    }
    libevdev_set_name(m_dev, m_name.constData());
    libevdev_set_id_bustype(m_dev, BUS_VIRTUAL);
    libevdev_enable_property(m_dev, INPUT_PROP_DIRECT);
    libevdev_enable_event_type(m_dev, EV_SYN);
    libevdev_enable_event_type(m_dev, EV_KEY);
    libevdev_enable_event_code(m_dev, EV_KEY, BTN_TOUCH, nullptr);
    libevdev_enable_event_type(m_dev, EV_ABS);

    // The braces zero every field, so each axis starts at 0. Maximums are inclusive: ten slots
    // give 0 to 9.
    input_absinfo slot {};
    slot.maximum = UinputMultiTouch::SlotCount - 1;
    libevdev_enable_event_code(m_dev, EV_ABS, ABS_MT_SLOT, &slot);
    input_absinfo tracking {};
    tracking.maximum = UinputMultiTouch::MaxTrackingId;
    libevdev_enable_event_code(m_dev, EV_ABS, ABS_MT_TRACKING_ID, &tracking);
    input_absinfo x {};
    x.maximum = geometry.axisMaxX();
    libevdev_enable_event_code(m_dev, EV_ABS, ABS_MT_POSITION_X, &x);
    input_absinfo y {};
    y.maximum = geometry.axisMaxY();
    libevdev_enable_event_code(m_dev, EV_ABS, ABS_MT_POSITION_Y, &y);

    // In managed mode libevdev opens the uinput node itself and closes it again in
    // libevdev_uinput_destroy.
    const int rc = libevdev_uinput_create_from_device(m_dev, LIBEVDEV_UINPUT_OPEN_MANAGED, &m_uinput);
    if (rc != 0) {
        m_uinput = nullptr;
        libevdev_free(m_dev);
        m_dev = nullptr;
        errno = -rc;
        return false;
    }
    // Kept only after success, because callers compare it with the wanted geometry to decide on a
    // rebuild.
    m_geometry = geometry;
    return true;
}

void UinputTouchDevice::destroy()
{
    if (m_uinput) {
        libevdev_uinput_destroy(m_uinput);
        m_uinput = nullptr;
    }
    if (m_dev) {
        libevdev_free(m_dev);
        m_dev = nullptr;
    }
}

bool UinputTouchDevice::write(const QVector<UinputMtEvent> &events)
{
    if (!m_uinput) {
        errno = ENODEV;
        return false;
    }
    for (const UinputMtEvent &e : events) {
        const int rc = libevdev_uinput_write_event(m_uinput, e.type, e.code, e.value);
        if (rc != 0) {
            errno = -rc;
            return false;
        }
    }
    return true;
}
