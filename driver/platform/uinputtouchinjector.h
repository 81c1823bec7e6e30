#pragma once

#include "platform/uinputmultitouch.h"
#include "platform/uinputtouchdevice.h"
#include "platform/uinputtouchgeometry.h"
#include "touchinjector.h"

#include <memory>

// Injected touches as a uinput multi-touch device. The translation from a
// packet to events is a pure function; this class only keeps the slot model
// and writes to the device.
class UinputTouchInjector : public TouchInjector
{
public:
    explicit UinputTouchInjector(const UinputTouchGeometry &geometry);
    ~UinputTouchInjector() override;

    // A new screen layout; may be called from any thread. The device is
    // recreated with the new axis ranges at the next packet.
    void setGeometry(const UinputTouchGeometry &geometry);

    bool init() override;
    bool inject(const TouchPacket *packet) override;

    // The events for one packet of transitions: 1 and 10 start a contact
    // under a new tracking id, 0 (and 2) end one, 6 is skipped, any other
    // state moves the contact (starting it when its slot is free). Positions
    // are primary-screen pixels; widths are not sent.
    static void translate(const TouchPacket &packet, const UinputTouchGeometry &geometry,
                          UinputMultiTouch &mt, QVector<UinputMtEvent> &out);

private:
    bool recreate(const UinputTouchGeometry &geometry);

    std::shared_ptr<const UinputTouchGeometry> m_geometry;
    UinputTouchDevice m_device;
    UinputMultiTouch m_slots;
    QVector<UinputMtEvent> m_events;
};
