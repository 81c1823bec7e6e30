/*
 * Keeps the contact state of the slots and appends the events that change it. A caller reports
 * contacts and lifts, then calls endFrame() once to close the packet. A tracking id of -1 marks a
 * free slot here and ends a contact in the event stream.
 */
#include "platform/uinput/uinputmultitouch.h"

#include <linux/input-event-codes.h>

UinputMultiTouch::UinputMultiTouch()
{
    reset();
}

void UinputMultiTouch::reset()
{
    // m_nextTrackingId is left alone, so numbering goes on across devices.
    for (qint32 &id : m_trackingId)
        id = -1;
    // The kernel's slot selection is not known to us after a reset, so the
    // first event of each frame names its slot.
    m_currentSlot = -1;
    m_touching = false;
    m_frameOpen = false;
}

void UinputMultiTouch::selectSlot(int slot, QVector<UinputMtEvent> &out)
{
    // The selection holds until changed, so repeated moves in one slot name it once.
    if (slot != m_currentSlot) {
        out.append({EV_ABS, ABS_MT_SLOT, slot});
        m_currentSlot = slot;
    }
}

void UinputMultiTouch::contact(int slot, qint32 x, qint32 y, bool newContact, QVector<UinputMtEvent> &out)
{
    if (slot < 0 || slot >= SlotCount)
        return;
    selectSlot(slot, out);
    // A new contact in a held slot just gets another id; the protocol reads the change as one
    // contact ending and another starting.
    if (newContact || m_trackingId[slot] < 0) {
        m_trackingId[slot] = m_nextTrackingId;
        // After 65535 comes 0, which keeps ids within the axis range and never negative.
        m_nextTrackingId = m_nextTrackingId >= MaxTrackingId ? 0 : m_nextTrackingId + 1;
        out.append({EV_ABS, ABS_MT_TRACKING_ID, m_trackingId[slot]});
    }
    out.append({EV_ABS, ABS_MT_POSITION_X, x});
    out.append({EV_ABS, ABS_MT_POSITION_Y, y});
    m_frameOpen = true;
}

void UinputMultiTouch::lift(int slot, QVector<UinputMtEvent> &out)
{
    if (slot < 0 || slot >= SlotCount || m_trackingId[slot] < 0)
        return;
    selectSlot(slot, out);
    out.append({EV_ABS, ABS_MT_TRACKING_ID, -1});
    m_trackingId[slot] = -1;
    m_frameOpen = true;
}

void UinputMultiTouch::endFrame(QVector<UinputMtEvent> &out)
{
    if (!m_frameOpen)
        return;
    const bool touching = activeCount() > 0;
    // With two fingers down, lifting one sends no BTN_TOUCH; lifting the second sends 0.
    if (touching != m_touching) {
        out.append({EV_KEY, BTN_TOUCH, touching ? 1 : 0});
        m_touching = touching;
    }
    out.append({EV_SYN, SYN_REPORT, 0});
    m_frameOpen = false;
}

void UinputMultiTouch::liftAll(QVector<UinputMtEvent> &out)
{
    for (int slot = 0; slot < SlotCount; ++slot)
        lift(slot, out);
    endFrame(out);
}

bool UinputMultiTouch::isActive(int slot) const
{
    return slot >= 0 && slot < SlotCount && m_trackingId[slot] >= 0;
}

int UinputMultiTouch::activeCount() const
{
    int n = 0;
    for (qint32 id : m_trackingId)
        n += id >= 0 ? 1 : 0;
    return n;
}
