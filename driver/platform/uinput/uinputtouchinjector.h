#pragma once

#include "platform/uinput/uinputmultitouch.h"
#include "platform/uinput/uinputtouchdevice.h"
#include "platform/uinput/uinputtouchgeometry.h"
#include "touchoutput/touchinjector.h"

// Injected touches as a uinput multi-touch device. The translation from a
// packet to events is a pure function; the device only writes them.
class UinputTouchInjector : public TouchInjector
{
public:
    explicit UinputTouchInjector(const UinputTouchGeometry &geometry);

    // A new screen layout: the owner's thread makes the new device.
    void setGeometry(const UinputTouchGeometry &geometry) { m_device.setGeometry(geometry); }
    // Writes go to fd (not owned) in place of a node: tests and benchmarks.
    void attach(int fd) { m_device.attach(fd); }

    bool init() override;
    bool inject(const TouchPacket *packet) override;

    // The events for one packet of transitions: 1 and 10 start a contact
    // under a new tracking id, 0 (and 2) end one, 6 is skipped, any other
    // state moves the contact (starting it when its slot is free). Positions
    // are primary-screen pixels; widths are not sent.
    static void translate(const TouchPacket &packet, const UinputTouchGeometry &geometry, UinputMultiTouch &mt,
                          QVector<UinputMtEvent> &out);

private:
    UinputTouchDevice m_device;
};
