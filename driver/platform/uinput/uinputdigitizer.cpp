/*
 * Turns a fixed-layout touch report into multi-touch events. writeReport() passes decode() to the
 * touch device, which supplies the layout, the slot state and the event list, then writes the
 * result. The slot state outlives the report, so a contact keeps its tracking id while it moves.
 */
#include "platform/uinput/uinputdigitizer.h"

#include <QtEndian>

#include <cerrno>

namespace {

const int ContactOffsets[2] = {1, 15};
const quint16 EmptyContactIndex = 0xFFFF;
const int CalibratedMax = 32767;

} // namespace

UinputDigitizer::UinputDigitizer(const UinputTouchGeometry &geometry)
    : m_device(QByteArrayLiteral("tacvane digitizer"), geometry)
{
}

bool UinputDigitizer::open()
{
    return m_device.create();
}

bool UinputDigitizer::writeReport(const uint8_t report[ReportLength])
{
    if (!report) {
        errno = EINVAL;
        return false;
    }
    return m_device.send([report](const UinputTouchGeometry &geometry, UinputMultiTouch &mt,
                                  QVector<UinputMtEvent> &out) { decode(report, geometry, mt, out); });
}

double UinputDigitizer::calibratedToPixels(int calibrated, int extent)
{
    // Clamped first, so the result stays on the screen: with an extent of 1920, 0 gives 0 and
    // 32767 gives 1919.
    const int c = qBound(0, calibrated, CalibratedMax);
    return double(c) * double(qMax(extent - 1, 0)) / CalibratedMax;
}

void UinputDigitizer::decode(const uint8_t report[ReportLength], const UinputTouchGeometry &geometry,
                             UinputMultiTouch &mt, QVector<UinputMtEvent> &out)
{
    if (report[0] != 0x01)
        return;
    for (int offset : ContactOffsets) {
        const uint8_t *c = report + offset;
        const quint16 flags = qFromLittleEndian<quint16>(c);
        const quint16 x = qFromLittleEndian<quint16>(c + 2);
        const quint16 y = qFromLittleEndian<quint16>(c + 4);
        const quint16 index = qFromLittleEndian<quint16>(c + 12);
        // A skipped entry does not lift its slot, and the other contact and the frame end still
        // follow.
        if (index == EmptyContactIndex || index >= UinputMultiTouch::SlotCount)
            continue;
        if (flags & 0x01) {
            // The report has no mark for a new contact, hence false: a tip in a free slot starts
            // one, in a held slot it moves it.
            mt.contact(index, geometry.axisX(calibratedToPixels(x, geometry.primary.width())),
                       geometry.axisY(calibratedToPixels(y, geometry.primary.height())), false, out);
        } else {
            mt.lift(index, out);
        }
    }
    mt.endFrame(out);
}
