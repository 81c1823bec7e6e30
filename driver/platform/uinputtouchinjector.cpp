/*
 * Turns touch packets into multi-touch events while keeping the slot model and the event buffer
 * between packets. inject loads the current geometry once, recreates the device if its axes no
 * longer match, then translates and writes. Only the geometry pointer is exchanged atomically; the
 * slots, buffer and device belong to the thread that calls init and inject.
 */
#include "platform/uinputtouchinjector.h"

#include <QtDebug>

#include <cerrno>

UinputTouchInjector::UinputTouchInjector(const UinputTouchGeometry &geometry)
    : m_geometry(std::make_shared<const UinputTouchGeometry>(geometry))
    , m_device(QByteArrayLiteral("tacvane touch"))
{
    // Ten mt, each a tracking id and two positions, plus the frame end:
    // reserved once so that no packet allocates.
    m_events.reserve(UinputMultiTouch::SlotCount * 5 + 4);
}

UinputTouchInjector::~UinputTouchInjector()
{
    // Lifting what is still down keeps a contact from being left pressed when the device
    // disappears.
    if (m_device.isCreated()) {
        m_events.clear();
        m_slots.liftAll(m_events);
        m_device.write(m_events);
    }
}

void UinputTouchInjector::setGeometry(const UinputTouchGeometry &geometry)
{
    std::atomic_store(&m_geometry, std::make_shared<const UinputTouchGeometry>(geometry));
}

bool UinputTouchInjector::init()
{
    return recreate(*std::atomic_load(&m_geometry));
}

bool UinputTouchInjector::recreate(const UinputTouchGeometry &geometry)
{
    if (m_device.isCreated() && m_slots.activeCount() > 0) {
        m_events.clear();
        m_slots.liftAll(m_events);
        m_device.write(m_events);
    }
    // A new device starts with all slots free, so the model must too, or a later move would refer
    // to a contact the device never saw.
    m_slots.reset();
    return m_device.create(geometry);
}

bool UinputTouchInjector::inject(const TouchPacket *packet)
{
    if (!packet) {
        errno = EINVAL;
        return false;
    }
    const std::shared_ptr<const UinputTouchGeometry> geometry = std::atomic_load(&m_geometry);
    if (!m_device.isCreated() || m_device.geometry() != *geometry) {
        if (!recreate(*geometry))
            return false;
    }
    m_events.clear();
    translate(*packet, *geometry, m_slots, m_events);
    return m_device.write(m_events);
}

void UinputTouchInjector::translate(const TouchPacket &packet, const UinputTouchGeometry &geometry,
                                    UinputMultiTouch &mt, QVector<UinputMtEvent> &out)
{
    const int count = qBound(0, int(packet.count), int(UinputMultiTouch::SlotCount));
    for (int i = 0; i < count; ++i) {
        const TouchPoint &p = packet.points[i];
        switch (p.state) {
        // A slot keeps its contact until an event changes it, so sending nothing leaves a resting
        // finger down.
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
    // One frame end after the loop makes all points of the packet arrive as a single update.
    mt.endFrame(out);
}
