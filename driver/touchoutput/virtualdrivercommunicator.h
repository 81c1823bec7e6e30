#pragma once

#include "device/touchpacket.h"

#include <cstdint>

class DigitizerDevice;
class TouchOutputMapping;

// The digitizer path of touch output: writes each packet as 30-byte reports
// of two contacts each to the virtual digitizer. Opened on the GUI thread at
// start, then written by the processing thread only.
class VirtualDriverCommunicator
{
public:
    enum { ReportLength = 30, NoContactIndex = 0xFFFF, MaxCalibrated = 32767 };

    // Neither is owned.
    VirtualDriverCommunicator(DigitizerDevice *device, const TouchOutputMapping *mapping);
    virtual ~VirtualDriverCommunicator();

    // Opens the digitizer; the result is kept as the open flag.
    bool open();
    bool isOpen() const { return m_open; }

    // Writes one packet: one report per pair of slots below the count, every
    // report carrying the count in its last byte. A tap (state 10) is sent
    // down and then, in a second round of every pair, lifted. Lifted and
    // unchanged slots (0, 0xFF) report the previous packet's position.
    void write(const TouchPacket &packet);

    // Lifts every contact of the previous packet (for device loss, stop and
    // quit).
    void liftAll();

    // The previous packet: device units and states as received.
    const TouchPacket &previous() const { return m_previous; }

    // Device position to the report's calibrated x and y.
    static void computeDigitizerXY(const TouchOutputMapping &mapping, double x, double y, uint16_t *reportX,
                                   uint16_t *reportY);

    // One calibrated value as the report stores it: below 0.001 and values
    // that are not finite give 0, others are truncated and kept at most
    // 32767.
    static uint16_t toReportUnit(double calibrated);

private:
    void putContact(uint8_t *dst, const TouchPoint &point, int index) const;
    void sendPairs(const TouchPacket &local, int count);

    DigitizerDevice *m_device;
    const TouchOutputMapping *m_mapping;
    bool m_open = false;
    TouchPacket m_previous {};
};
