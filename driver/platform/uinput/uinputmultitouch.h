#pragma once

#include "platform/uinput/uinputmtevent.h"

#include <QVector>

// The slot model of the multi-touch protocol (type B) that both touch
// outputs drive: which of the ten slots hold a contact and under which
// tracking id. It only produces events; the device writes them.
class UinputMultiTouch
{
public:
    enum { SlotCount = 10, MaxTrackingId = 0xFFFF };

    UinputMultiTouch();

    // Forgets every contact, as for a newly created device.
    void reset();

    // A contact in a slot at device axis values. A new contact, or any
    // contact in a free slot, gets a new tracking id; otherwise it moves.
    void contact(int slot, qint32 x, qint32 y, bool newContact, QVector<UinputMtEvent> &out);

    // Ends the contact of a slot; nothing when the slot is free.
    void lift(int slot, QVector<UinputMtEvent> &out);

    // Closes the frame: BTN_TOUCH when it changed, then SYN_REPORT when the
    // frame holds anything.
    void endFrame(QVector<UinputMtEvent> &out);

    // Lifts every contact and closes the frame.
    void liftAll(QVector<UinputMtEvent> &out);

    bool isActive(int slot) const;
    int activeCount() const;

private:
    void selectSlot(int slot, QVector<UinputMtEvent> &out);

    qint32 m_trackingId[SlotCount];
    qint32 m_nextTrackingId = 0;
    int m_currentSlot = -1;
    bool m_touching = false;
    bool m_frameOpen = false;
};
