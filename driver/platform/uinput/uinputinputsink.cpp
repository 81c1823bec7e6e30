/*
 * Translates mouse and key tuples into input events and writes them to the device the handoff
 * gives. Each event takes the newest device, refills the shared event list through a static
 * translation and writes it as one packet. The wheel carry lasts from one mouse event to the next
 * but not across devices. A failed write drops the device, so the next event takes or makes
 * another.
 */
#include "platform/uinput/uinputinputsink.h"

#include <libevdev/libevdev.h>

#include <QtDebug>

#include <cerrno>
#include <cstring>

UinputInputSink::UinputInputSink(const UinputTouchGeometry &geometry, const QByteArray &name)
    : m_handoff(
        [name](UinputDevice &node, const UinputTouchGeometry &g) {
            // The handoff keeps the maker and runs it again for later devices, so the name is
            // captured by value.
            return node.create(name, [&g](libevdev *dev) {
                libevdev_enable_event_type(dev, EV_SYN);
                libevdev_enable_event_type(dev, EV_KEY);
                for (unsigned code : {BTN_LEFT, BTN_RIGHT, KEY_LEFTCTRL, KEY_LEFT, KEY_RIGHT})
                    libevdev_enable_event_code(dev, EV_KEY, code, nullptr);
                libevdev_enable_event_type(dev, EV_REL);
                libevdev_enable_event_code(dev, EV_REL, REL_WHEEL, nullptr);
                libevdev_enable_event_code(dev, EV_REL, REL_WHEEL_HI_RES, nullptr);
                libevdev_enable_event_type(dev, EV_ABS);
                // The axis range is fixed when the node is created, which is why a new layout
                // needs a new node.
                UinputDevice::enableAxis(dev, ABS_X, g.axisMaxX());
                UinputDevice::enableAxis(dev, ABS_Y, g.axisMaxY());
            });
        },
        geometry)
{
    // Two axes, two buttons, two wheel codes and the frame end at most.
    m_events.reserve(8);
}

// Destroying the device releases whatever it still holds.
UinputInputSink::~UinputInputSink() = default;

bool UinputInputSink::open()
{
    if (m_handoff.open())
        return true;
    // Said once here; the events that follow find it said.
    m_failureLogged = false;
    // Reads errno as open() left it, so no call that may change it can come in between.
    logUnavailable();
    return false;
}

QString UinputInputSink::unavailableMessage(int error)
{
    // What is missing, what follows, and what to do: the touch output uses
    // /dev/uinput as well, so without it nothing reaches the desktop.
    const QString follows = QStringLiteral("so tacvane gives no mouse and no touch output");
    const QString rules = QStringLiteral("install the udev rules with the command in tacvane's README, then "
                                         "start tacvane again");
    switch (error) {
    // ENOENT means there is no such path, ENODEV and ENXIO that no driver answers behind it;
    // loading the module is the advice for all three.
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("Critical: /dev/uinput is missing, %1. Load the uinput module (sudo modprobe "
                              "uinput), %2")
            .arg(follows, rules);
    case EACCES:
    case EPERM:
        return QStringLiteral("Critical: No permission to open /dev/uinput, %1. To give the logged-in user "
                              "access, %2")
            .arg(follows, rules);
    default:
        // One arg() call fills all markers in a single pass, so a percent sign in the system's
        // error text is not taken for a marker.
        return QStringLiteral("Critical: Cannot open /dev/uinput (%1), %2. Check that the uinput module is "
                              "loaded, %3")
            .arg(QString::fromLocal8Bit(std::strerror(error)), follows, rules);
    }
}

double UinputInputSink::primaryPixel(qint32 absolute, int primaryExtent)
{
    // With an extent of 1920, 65535 gives 1919 and 32768 gives about 959.51. The fraction is kept
    // here and rounded when the axis value is made.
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
        // Code 0 is KEY_RESERVED in the kernel's list, so it cannot be mistaken for a real key.
        return 0;
    }
}

void UinputInputSink::translateMouse(quint32 flags, qint32 x, qint32 y, qint32 wheel,
                                     const UinputTouchGeometry &geometry, qint32 &wheelRemainder,
                                     QVector<UinputMtEvent> &out)
{
    // The list may already hold events, so the frame end depends on what this tuple added, not on
    // the list being empty.
    const int start = out.size();
    // A move without MouseAbsolute gives no position, but its buttons and wheel are still
    // translated. Position and buttons share one frame, so a press arrives with the place it is
    // meant for.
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
        // Division truncates toward zero, so the carry keeps its sign and stays under one notch.
        // At 120 a notch, a step of 80 gives no notch; another 80 makes 160, which sends one notch
        // and carries 40.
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
    // A part of a notch gathered on the old device must not complete a notch on the new one.
    UinputHandoff::Device *device = m_handoff.take([this](UinputHandoff::Device &) { m_wheelRemainder = 0; });
    if (!device)
        return logUnavailable();
    // A device was found, so the next failure to get one counts as a new streak and is logged
    // again.
    m_failureLogged = false;
    m_events.clear();
    // Uses the layout the device was made for, not the latest one, so the values match this node's
    // axis ranges.
    translateMouse(flags, x, y, wheel, device->geometry, m_wheelRemainder, m_events);
    write(*device);
}

void UinputInputSink::keyEvent(quint8 vk, quint8 scan, quint32 flags)
{
    // A key can be the first event after a layout change, so the wheel carry has to be cleared
    // here as well.
    UinputHandoff::Device *device = m_handoff.take([this](UinputHandoff::Device &) { m_wheelRemainder = 0; });
    if (!device)
        return logUnavailable();
    m_failureLogged = false;
    m_events.clear();
    translateKey(vk, scan, flags, m_events);
    write(*device);
}

void UinputInputSink::logUnavailable()
{
    // Logged once per failure streak: the emulation calls this per packet.
    if (!m_failureLogged) {
        qCritical("%s", qPrintable(unavailableMessage(errno)));
        m_failureLogged = true;
    }
}

void UinputInputSink::write(UinputHandoff::Device &device)
{
    if (!device.node.write(m_events)) {
        // The event is dropped, as the system call would drop it; the
        // device is made anew at the next event.
        qCritical("Critical: Write to the uinput mouse failed: %s", std::strerror(errno));
        // Comes last: the message needs errno from the write, and dropping may destroy the node
        // that device refers to.
        m_handoff.drop();
    }
}
