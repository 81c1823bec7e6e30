/*
 * Each packet goes through a pass that builds a working copy with transitions and screen
 * positions, stores the received slots for the next comparison and injects the copy. A tap causes
 * a second pass over the same packet, and liftAll sends an all-zero packet down the same path.
 */
#include "touchoutput/touchinjection.h"

#include "touchoutput/touchinjector.h"
#include "touchoutput/touchoutputmapping.h"

#include <QtDebug>

#include <cerrno>

namespace {

bool isDownState(uint8_t s)
{
    return s == ContactStateDown || s == ContactStateTap;
}

bool isContact(uint8_t s)
{
    return s != ContactStateNone && s != ContactStateHover;
}

int slotCount(const TouchPacket &p)
{
    // The packet's own count is not relied on: -1 gives 0 slots and 12 gives 10.
    return qBound(0, int(p.count), 10);
}

} // namespace

TouchInjection::TouchInjection(TouchInjector *injector, const TouchOutputMapping *mapping)
    : m_injector(injector)
    , m_mapping(mapping)
{
}

bool TouchInjection::injectTouch(TouchPacket *packet)
{
    if (!packet || !m_injector)
        return false;
    bool tapped = false;
    if (!injectPass(packet, &tapped))
        return false;
    if (tapped) {
        bool again = false;
        if (!injectPass(packet, &again))
            return false;
    }
    return true;
}

bool TouchInjection::injectPass(TouchPacket *incoming, bool *tapped)
{
    m_local = *incoming;
    const int count = slotCount(*incoming);
    for (int i = 0; i < count; ++i) {
        TouchPoint &local = m_local.points[i];
        TouchPoint &prev = m_previous.points[i];
        TouchPoint &in = incoming->points[i];

        // A kept slot repeats its previous state, so a held Down goes on below to become Moved.
        if (local.state == ContactStateKeep)
            local = prev;

        if (isContact(local.state)) {
            if (isDownState(local.state) && isDownState(prev.state))
                local.state = ContactStateMoved;
        } else if (isContact(prev.state)) {
            // The contact lifts where it was last seen.
            local = prev;
            local.state = ContactStateNone;
        } else {
            local.state = ContactStateSkip;
        }

        if (local.state != ContactStateSkip && m_mapping) {
            double sx = 0;
            double sy = 0;
            // Only the working copy is mapped. The previous packet stays in device units, so a
            // lift taken from it is mapped once, not twice.
            m_mapping->toScreen(local.x, local.y, &sx, &sy);
            local.x = sx;
            local.y = sy;
        }

        if (in.state != ContactStateKeep)
            prev = in;
        // The first pass sends the tap and clears it here; the second then finds None after a
        // contact and lifts it.
        if (in.state == ContactStateTap) {
            in.state = ContactStateNone;
            *tapped = true;
        }
    }

    if (!m_injector->inject(&m_local)) {
        // Read before logging, which may change errno.
        const int error = errno;
        qCritical("Critical: Inject touch input failed: %d", error);
        return false;
    }
    return true;
}

bool TouchInjection::liftAll()
{
    bool anyDown = false;
    for (const TouchPoint &p : m_previous.points)
        anyDown = anyDown || isContact(p.state);
    if (!anyDown)
        return true;
    TouchPacket lifted {};
    lifted.count = 10;
    return injectTouch(&lifted);
}
