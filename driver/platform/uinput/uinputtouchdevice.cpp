#include "platform/uinput/uinputtouchdevice.h"

#include <libevdev/libevdev.h>

#include <cerrno>

UinputTouchDevice::UinputTouchDevice(const QByteArray &name, const UinputTouchGeometry &geometry)
    : m_name(name)
    , m_geometry(std::make_shared<const UinputTouchGeometry>(geometry))
{
    // Ten slots, each a slot, tracking id and two positions, plus the frame
    // end: reserved once so that no frame allocates.
    m_events.reserve(UinputMultiTouch::SlotCount * 4 + 4);
}

UinputTouchDevice::~UinputTouchDevice()
{
    liftAll();
    destroy();
}

void UinputTouchDevice::setGeometry(const UinputTouchGeometry &geometry)
{
    std::atomic_store(&m_geometry, std::make_shared<const UinputTouchGeometry>(geometry));
}

bool UinputTouchDevice::create()
{
    return createFor(*std::atomic_load(&m_geometry));
}

bool UinputTouchDevice::prepare()
{
    const std::shared_ptr<const UinputTouchGeometry> geometry = std::atomic_load(&m_geometry);
    if (m_device.isOpen() && m_current && *m_current == *geometry)
        return true;
    return createFor(*geometry);
}

void UinputTouchDevice::liftAll()
{
    if (!m_device.isOpen() || m_multiTouch.activeCount() == 0)
        return;
    m_events.clear();
    m_multiTouch.liftAll(m_events);
    m_device.write(m_events);
}

bool UinputTouchDevice::createFor(const UinputTouchGeometry &geometry)
{
    // Contacts on a device about to go away are lifted first.
    liftAll();
    destroy();
    m_multiTouch.reset();
    if (!geometry.isValid()) {
        errno = EINVAL;
        return false;
    }

    const bool created = m_device.create(m_name, [&geometry](libevdev *dev) {
        libevdev_enable_property(dev, INPUT_PROP_DIRECT);
        libevdev_enable_event_type(dev, EV_SYN);
        libevdev_enable_event_type(dev, EV_KEY);
        libevdev_enable_event_code(dev, EV_KEY, BTN_TOUCH, nullptr);
        libevdev_enable_event_type(dev, EV_ABS);
        UinputDevice::enableAxis(dev, ABS_MT_SLOT, UinputMultiTouch::SlotCount - 1);
        UinputDevice::enableAxis(dev, ABS_MT_TRACKING_ID, UinputMultiTouch::MaxTrackingId);
        UinputDevice::enableAxis(dev, ABS_MT_POSITION_X, geometry.axisMaxX());
        UinputDevice::enableAxis(dev, ABS_MT_POSITION_Y, geometry.axisMaxY());
    });
    if (!created)
        return false;
    m_current = std::make_shared<const UinputTouchGeometry>(geometry);
    return true;
}

void UinputTouchDevice::destroy()
{
    m_device.destroy();
    m_current.reset();
}
