/*
 * Turns touch packets into multi-touch events for a uinput device. inject refuses a null packet,
 * then hands translate to the device as a callback, and the device supplies the geometry, the slot
 * state and the event list. The translation touches only its arguments, so it can run without a
 * device.
 */
#include "platform/uinput/uinputtouchinjector.h"

#include <cerrno>

UinputTouchInjector::UinputTouchInjector(const UinputTouchGeometry &geometry)
    : m_device(QByteArrayLiteral("tacvane touch"), geometry)
{
}

bool UinputTouchInjector::init()
{
    return m_device.create();
}

bool UinputTouchInjector::inject(const TouchPacket *packet)
{
    if (!packet) {
        errno = EINVAL;
        return false;
    }
    return m_device.send([packet](const UinputTouchGeometry &geometry, UinputMultiTouch &mt,
                                  QVector<UinputMtEvent> &out) { translate(*packet, geometry, mt, out); });
}

void UinputTouchInjector::translate(const TouchPacket &packet, const UinputTouchGeometry &geometry,
                                    UinputMultiTouch &mt, QVector<UinputMtEvent> &out)
{
    // The count comes from the packet, so it is clamped to the slots: with ten slots, 12 handles
    // points 0 to 9 and a negative count handles none.
    const int count = qBound(0, int(packet.count), int(UinputMultiTouch::SlotCount));
    for (int i = 0; i < count; ++i) {
        const TouchPoint &p = packet.points[i];
        switch (p.state) {
        case ContactStateSkip:
        case ContactStateKeep:
            break;
        case ContactStateNone:
        case ContactStateHover:
            mt.lift(i, out);
            break;
        case ContactStateDown:
        case ContactStateTap:
            mt.contact(i, geometry.axisX(p.x), geometry.axisY(p.y), true, out);
            break;
        default:
            mt.contact(i, geometry.axisX(p.x), geometry.axisY(p.y), false, out);
            break;
        }
    }
    mt.endFrame(out);
}
