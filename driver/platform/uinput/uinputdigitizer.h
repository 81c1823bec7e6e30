#pragma once

#include "touchoutput/digitizerdevice.h"
#include "platform/uinput/uinputmultitouch.h"
#include "platform/uinput/uinputtouchdevice.h"
#include "platform/uinput/uinputtouchgeometry.h"

// The virtual digitizer in this process: each 30-byte report is decoded into
// multi-touch events for a uinput device. The decoder is a pure function;
// the device only writes its events.
class UinputDigitizer : public DigitizerDevice
{
public:
    explicit UinputDigitizer(const UinputTouchGeometry &geometry);

    // A new screen layout: the owner's thread makes the new device.
    void setGeometry(const UinputTouchGeometry &geometry) { m_device.setGeometry(geometry); }

    bool open() override;
    bool writeReport(const uint8_t report[ReportLength]) override;

    // The events for one report. Report id 1 carries two contacts at bytes
    // 1 and 15: flags (bit 0, the tip, set: the contact is down or moves in
    // slot `index`; clear: the slot's contact lifts), x and y in calibrated
    // units (0..32767 across the primary screen) and the slot index at
    // offset 12, where 0xFFFF marks an empty contact. Reports with another
    // id and slot indexes beyond the ten slots are ignored.
    static void decode(const uint8_t report[ReportLength], const UinputTouchGeometry &geometry, UinputMultiTouch &mt,
                       QVector<UinputMtEvent> &out);

    // Calibrated units to primary-screen pixels over the screen's extent.
    static double calibratedToPixels(int calibrated, int extent);

private:
    UinputTouchDevice m_device;
};
