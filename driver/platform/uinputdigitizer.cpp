/*
 * Decodes two-contact digitizer reports into multi-touch events and writes them to a uinput
 * device. writeReport takes one snapshot of the geometry, rebuilds the device when that differs
 * from the one it was created for, then decodes against the slot model and writes. setGeometry
 * only swaps the shared snapshot, so the rebuild happens in the thread that writes reports.
 */
#include "platform/uinputdigitizer.h"

#include <QtEndian>

#include <cerrno>

namespace {

const int ContactOffsets[2] = {1, 15};
const quint16 EmptyContactIndex = 0xFFFF;
const int CalibratedMax = 32767;

} // namespace

UinputDigitizer::UinputDigitizer(const UinputTouchGeometry &geometry)
    : m_geometry(std::make_shared<const UinputTouchGeometry>(geometry))
    , m_device(QByteArrayLiteral("tacvane digitizer"))
{
    m_events.reserve(16);
}

UinputDigitizer::~UinputDigitizer()
{
    if (m_device.isCreated()) {
        m_events.clear();
        m_slots.liftAll(m_events);
        m_device.write(m_events);
    }
}

void UinputDigitizer::setGeometry(const UinputTouchGeometry &geometry)
{
    std::atomic_store(&m_geometry, std::make_shared<const UinputTouchGeometry>(geometry));
}

bool UinputDigitizer::open()
{
    return recreate(*std::atomic_load(&m_geometry));
}

bool UinputDigitizer::recreate(const UinputTouchGeometry &geometry)
{
    // Contacts still down are lifted on the old device, before the slot model forgets them and
    // create destroys that device.
    if (m_device.isCreated() && m_slots.activeCount() > 0) {
        m_events.clear();
        m_slots.liftAll(m_events);
        m_device.write(m_events);
    }
    m_slots.reset();
    return m_device.create(geometry);
}

bool UinputDigitizer::writeReport(const uint8_t report[ReportLength])
{
    if (!report) {
        errno = EINVAL;
        return false;
    }
    const std::shared_ptr<const UinputTouchGeometry> geometry = std::atomic_load(&m_geometry);
    if (!m_device.isCreated() || m_device.geometry() != *geometry) {
        if (!recreate(*geometry))
            return false;
    }
    m_events.clear();
    decode(report, *geometry, m_slots, m_events);
    return m_device.write(m_events);
}

double UinputDigitizer::calibratedToPixels(int calibrated, int extent)
{
    const int c = qBound(0, calibrated, CalibratedMax);
    // The full range ends on the last pixel, not one past it: with an extent of 1920, 0 gives 0
    // and 32767 gives 1919. An extent of 0 gives 0.
    return double(c) * double(qMax(extent - 1, 0)) / CalibratedMax;
}

void UinputDigitizer::decode(const uint8_t report[ReportLength], const UinputTouchGeometry &geometry,
                             UinputMultiTouch &mt, QVector<UinputMtEvent> &out)
{
    // Any other report id adds no event, not even a frame end, so writeReport then succeeds
    // without sending anything.
    if (report[0] != 0x01)
        return;
    // The records are 14 bytes apart, and each keeps its index in its last two bytes: 13 and 14,
    // then 27 and 28.
    for (int offset : ContactOffsets) {
        const uint8_t *c = report + offset;
        const quint16 flags = qFromLittleEndian<quint16>(c);
        const quint16 x = qFromLittleEndian<quint16>(c + 2);
        const quint16 y = qFromLittleEndian<quint16>(c + 4);
        const quint16 index = qFromLittleEndian<quint16>(c + 12);
        if (index == EmptyContactIndex || index >= UinputMultiTouch::SlotCount)
            continue;
        if (flags & 0x01) {
            mt.contact(index,
                          geometry.axisX(calibratedToPixels(x, geometry.primary.width())),
                          geometry.axisY(calibratedToPixels(y, geometry.primary.height())),
                          false, out);
        } else {
            mt.lift(index, out);
        }
    }
    mt.endFrame(out);
}
