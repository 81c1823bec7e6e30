/*
 * Turns touch packets into digitizer reports and remembers the last packet between calls. After a
 * successful open(), write() works on a local copy, fills in positions for slots that bring none
 * and passes it to sendPairs(), where putContact() lays out each contact. The packet is then
 * stored as received, and both the next write() and liftAll() build on it.
 */
#include "touchoutput/virtualdrivercommunicator.h"

#include "touchoutput/digitizerdevice.h"
#include "touchoutput/touchoutputmapping.h"

#include <QtDebug>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// Report layout: byte 0 is the fixed 0x01, contact A fills bytes 1 to 14, contact B bytes 15 to
// 28, and byte 29 holds the count.
const int ContactLength = 14;
const int ContactAOffset = 1;
const int ContactBOffset = 15;
const int CountOffset = 29;
const uint16_t FlagsDown = 3;
// The fixed second number of the write failure line.
const int WriteFailureDetail = 14;

void putU16(uint8_t *dst, uint16_t v)
{
    qToLittleEndian<quint16>(v, dst);
}

} // namespace

VirtualDriverCommunicator::VirtualDriverCommunicator(DigitizerDevice *device, const TouchOutputMapping *mapping)
    : m_device(device)
    , m_mapping(mapping)
{
}

VirtualDriverCommunicator::~VirtualDriverCommunicator() = default;

bool VirtualDriverCommunicator::open()
{
    if (m_open)
        return true;
    if (m_device && m_device->open()) {
        m_open = true;
        qDebug("Debug: Open virtual driver success");
    } else {
        // Copied before logging, because the logging call may change errno.
        const int error = m_device ? errno : ENODEV;
        qCritical("Critical: Create virtual driver file handle failed , error code: %d", error);
    }
    return m_open;
}

uint16_t VirtualDriverCommunicator::toReportUnit(double calibrated)
{
    // The finite test comes first, so infinity gives 0 and not 32767. Both bounds must precede the
    // cast, as converting an out-of-range double to uint16_t is undefined. 1234.9 becomes 1234,
    // 40000 becomes 32767.
    if (!std::isfinite(calibrated) || calibrated < 0.001)
        return 0;
    if (calibrated >= MaxCalibrated)
        return MaxCalibrated;
    return uint16_t(calibrated);
}

void VirtualDriverCommunicator::computeDigitizerXY(const TouchOutputMapping &mapping, double x, double y,
                                                   uint16_t *reportX, uint16_t *reportY)
{
    double cx = 0;
    double cy = 0;
    mapping.toCalibrated(x, y, &cx, &cy);
    *reportX = toReportUnit(cx);
    *reportY = toReportUnit(cy);
}

void VirtualDriverCommunicator::putContact(uint8_t *dst, const TouchPoint &point, int index) const
{
    const bool down = point.state == ContactStateDown || point.state == ContactStateTap;
    uint16_t x = 0;
    uint16_t y = 0;
    if (m_mapping)
        computeDigitizerXY(*m_mapping, point.x, point.y, &x, &y);
    putU16(dst, down ? FlagsDown : 0);
    putU16(dst + 2, x);
    putU16(dst + 4, y);
    putU16(dst + 12, uint16_t(index));
}

void VirtualDriverCommunicator::sendPairs(const TouchPacket &local, int count)
{
    // With three slots the first report carries slots 0 and 1, the second carries slot 2 and an
    // empty contact B marked by index 0xFFFF in bytes 27 and 28. A failed report is logged and the
    // loop goes on.
    for (int i = 0; i < count; i += 2) {
        uint8_t report[ReportLength];
        std::memset(report, 0, sizeof report);
        report[0] = 0x01;
        putContact(report + ContactAOffset, local.points[i], i);
        if (i + 1 < count)
            putContact(report + ContactBOffset, local.points[i + 1], i + 1);
        else
            putU16(report + ContactBOffset + ContactLength - 2, NoContactIndex);
        report[CountOffset] = uint8_t(local.count & 0xFF);
        if (!m_device->writeReport(report)) {
            const int error = errno;
            qCritical("Critical: Write to virtual driver failed, error code: %d %d", error, WriteFailureDetail);
        }
    }
}

void VirtualDriverCommunicator::write(const TouchPacket &packet)
{
    if (!m_open || !m_device)
        return;
    const int count = qBound(0, int(packet.count), 10);
    TouchPacket local = packet;
    for (int i = 0; i < count; ++i) {
        TouchPoint &p = local.points[i];
        if (p.state == ContactStateNone || p.state == ContactStateKeep) {
            p.x = m_previous.points[i].x;
            p.y = m_previous.points[i].y;
        }
    }

    if (count > 0) {
        sendPairs(local, count);
        bool tapped = false;
        // The second round repeats every slot, not just the taps: down, tap, down gives two
        // reports, then the same two with slot 1 lifted and slots 0 and 2 still down.
        for (int i = 0; i < count; ++i) {
            if (local.points[i].state == ContactStateTap) {
                local.points[i].state = ContactStateNone;
                tapped = true;
            }
        }
        if (tapped)
            sendPairs(local, count);
    }
    m_previous = packet;
}

void VirtualDriverCommunicator::liftAll()
{
    const int count = qBound(0, int(m_previous.count), 10);
    // A tap was lifted by its own second round and every other state is
    // sent as no contact, so only state 1 leaves a contact down.
    bool anyDown = false;
    for (int i = 0; i < count; ++i)
        anyDown = anyDown || m_previous.points[i].state == ContactStateDown;
    if (!anyDown)
        return;
    // All states are 0 here, so write() takes the positions from the previous packet and held
    // contacts lift where they were. The zeroed packet then becomes the previous one, so a second
    // liftAll() sends nothing.
    TouchPacket lifted {};
    lifted.count = count;
    write(lifted);
}
