#include "platform/uinput/uinputinputsink.h"

#include <libevdev/libevdev.h>

#include <QtDebug>

#include <cerrno>
#include <cstring>

UinputInputSink::UinputInputSink(const UinputTouchGeometry &geometry, const QByteArray &name)
    : m_name(name)
    , m_geometry(std::make_shared<const UinputTouchGeometry>(geometry))
{
    // Two axes, two buttons, two wheel codes and the frame end at most.
    m_events.reserve(8);
}

UinputInputSink::~UinputInputSink()
{
    // Destroying the device releases whatever it still holds.
    destroy();
}

void UinputInputSink::setGeometry(const UinputTouchGeometry &geometry)
{
    std::atomic_store(&m_geometry, std::make_shared<const UinputTouchGeometry>(geometry));
}

double UinputInputSink::primaryPixel(qint32 absolute, int primaryExtent)
{
    const qint32 a = qBound(0, absolute, AbsoluteMax);
    return double(a) * double(qMax(primaryExtent - 1, 0)) / double(AbsoluteMax);
}

quint16 UinputInputSink::keyCode(quint8 vk)
{
    switch (vk) {
    case VirtualKeyControl:
        return KEY_LEFTCTRL;
    case VirtualKeyLeft:
        return KEY_LEFT;
    case VirtualKeyRight:
        return KEY_RIGHT;
    default:
        return 0;
    }
}

void UinputInputSink::translateMouse(quint32 flags, qint32 x, qint32 y, qint32 wheel,
                                     const UinputTouchGeometry &geometry, qint32 &wheelRemainder,
                                     QVector<UinputMtEvent> &out)
{
    const int start = out.size();
    if ((flags & MouseMove) && (flags & MouseAbsolute)) {
        out.append({EV_ABS, ABS_X, geometry.axisX(primaryPixel(x, geometry.primary.width()))});
        out.append({EV_ABS, ABS_Y, geometry.axisY(primaryPixel(y, geometry.primary.height()))});
    }
    if (flags & MouseLeftDown)
        out.append({EV_KEY, BTN_LEFT, 1});
    if (flags & MouseLeftUp)
        out.append({EV_KEY, BTN_LEFT, 0});
    if (flags & MouseRightDown)
        out.append({EV_KEY, BTN_RIGHT, 1});
    if (flags & MouseRightUp)
        out.append({EV_KEY, BTN_RIGHT, 0});
    if ((flags & MouseWheel) && wheel != 0) {
        // A wheel amount from outside the usual range must not overflow the
        // carry.
        const qint32 step = qBound(-WheelDelta * 1000, wheel, WheelDelta * 1000);
        out.append({EV_REL, REL_WHEEL_HI_RES, step});
        wheelRemainder += step;
        const qint32 notches = wheelRemainder / WheelDelta;
        if (notches != 0) {
            out.append({EV_REL, REL_WHEEL, notches});
            wheelRemainder -= notches * WheelDelta;
        }
    }
    if (out.size() > start)
        out.append({EV_SYN, SYN_REPORT, 0});
}

void UinputInputSink::translateKey(quint8 vk, quint8 scan, quint32 flags, QVector<UinputMtEvent> &out)
{
    Q_UNUSED(scan);
    const quint16 code = keyCode(vk);
    if (code == 0) {
        qDebug("Debug: Key 0x%02x is not emulated", unsigned(vk));
        return;
    }
    out.append({EV_KEY, code, (flags & KeyUp) ? 0 : 1});
    out.append({EV_SYN, SYN_REPORT, 0});
}

void UinputInputSink::mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel)
{
    if (!prepare())
        return;
    m_events.clear();
    translateMouse(flags, x, y, wheel, *m_current, m_wheelRemainder, m_events);
    write();
}

void UinputInputSink::keyEvent(quint8 vk, quint8 scan, quint32 flags)
{
    if (!prepare())
        return;
    m_events.clear();
    translateKey(vk, scan, flags, m_events);
    write();
}

bool UinputInputSink::prepare()
{
    const std::shared_ptr<const UinputTouchGeometry> geometry = std::atomic_load(&m_geometry);
    if (m_device.isOpen() && m_current && *m_current == *geometry)
        return true;
    if (createFor(*geometry)) {
        m_failureLogged = false;
        return true;
    }
    // Logged once per failure streak: the emulation calls this per packet.
    if (!m_failureLogged) {
        const int error = errno;
        qCritical("Critical: Cannot create the uinput mouse: %s", std::strerror(error));
        if (error == EACCES || error == EPERM)
            qCritical("Critical: No permission to open /dev/uinput: the udev rules of tacvane are not installed");
        m_failureLogged = true;
    }
    return false;
}

bool UinputInputSink::createFor(const UinputTouchGeometry &geometry)
{
    destroy();
    m_wheelRemainder = 0;
    if (!geometry.isValid()) {
        errno = EINVAL;
        return false;
    }
    const bool created = m_device.create(m_name, [&geometry](libevdev *dev) {
        libevdev_enable_event_type(dev, EV_SYN);
        libevdev_enable_event_type(dev, EV_KEY);
        for (unsigned code : {BTN_LEFT, BTN_RIGHT, KEY_LEFTCTRL, KEY_LEFT, KEY_RIGHT})
            libevdev_enable_event_code(dev, EV_KEY, code, nullptr);
        libevdev_enable_event_type(dev, EV_REL);
        libevdev_enable_event_code(dev, EV_REL, REL_WHEEL, nullptr);
        libevdev_enable_event_code(dev, EV_REL, REL_WHEEL_HI_RES, nullptr);
        libevdev_enable_event_type(dev, EV_ABS);
        UinputDevice::enableAxis(dev, ABS_X, geometry.axisMaxX());
        UinputDevice::enableAxis(dev, ABS_Y, geometry.axisMaxY());
    });
    if (!created)
        return false;
    m_current = std::make_shared<const UinputTouchGeometry>(geometry);
    return true;
}

void UinputInputSink::destroy()
{
    m_device.destroy();
    m_current.reset();
}

void UinputInputSink::write()
{
    if (!m_device.write(m_events)) {
        // The event is dropped, as the system call would drop it; the
        // device is rebuilt at the next event.
        qCritical("Critical: Write to the uinput mouse failed: %s", std::strerror(errno));
        destroy();
    }
}
