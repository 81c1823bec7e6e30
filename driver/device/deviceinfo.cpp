/*
 * Turns the frame's information reply into a DeviceInfo. fromReply fills a local record, checks
 * its ranges, has computeDerived work out sizes and scales, and only then copies it to the
 * caller's record. A refused reply therefore leaves the earlier values in force.
 */
#include "device/deviceinfo.h"

DeviceInfo g_deviceInfo;

namespace {

quint8 byteAt(const quint8 *p, int length, int i)
{
    return i < length ? p[i] : 0;
}

quint16 le16At(const quint8 *p, int length, int i)
{
    // Low byte first, unlike the command payloads: 34 12 reads as 0x1234.
    return quint16(byteAt(p, length, i) | (byteAt(p, length, i + 1) << 8));
}

} // namespace

bool DeviceInfo::fromReply(const quint8 *payload, int length, DeviceInfo *info)
{
    if (!payload || length < 2 || payload[0] != 0x5E || payload[1] != 0x63)
        return false;
    DeviceInfo d;
    d.deviceType = byteAt(payload, length, 2);
    d.physicalMinX = le16At(payload, length, 4);
    d.physicalMaxX = le16At(payload, length, 6);
    d.physicalMinY = le16At(payload, length, 8);
    d.physicalMaxY = le16At(payload, length, 10);
    d.logicalMaxX = le16At(payload, length, 14);
    d.logicalMaxY = le16At(payload, length, 18);
    d.micronsPerCountX = le16At(payload, length, 20);
    d.micronsPerCountY = le16At(payload, length, 22);
    d.softwareVersion = le16At(payload, length, 24);
    d.hardwareVersion = le16At(payload, length, 26);
    d.productionYear = byteAt(payload, length, 28);
    d.productionMonth = byteAt(payload, length, 29);
    d.productionDay = byteAt(payload, length, 30);
    // One bit per ability; a masked value such as 0x40 becomes true when stored as bool.
    const quint8 abilities = byteAt(payload, length, 31);
    d.multiWriteAbility = abilities & 0x01;
    d.canSwitchMultiWrite = abilities & 0x02;
    d.canWriteLocator = abilities & 0x40;
    d.plugAndPlay = abilities & 0x80;

    if (d.logicalMaxX == 0 || d.logicalMaxY == 0 || d.physicalMaxX <= d.physicalMinX || d.physicalMaxY <= d.physicalMinY
        || d.micronsPerCountX == 0 || d.micronsPerCountY == 0)
        return false;
    d.computeDerived();
    *info = d;
    return true;
}

void DeviceInfo::computeDerived()
{
    // Counts 0..1000 at 500 micrometres each give 500000, which is 500 mm; a logical maximum of
    // 25000 then makes 20 micrometres per unit.
    const double w = double(physicalMaxX - physicalMinX) * micronsPerCountX;
    const double h = double(physicalMaxY - physicalMinY) * micronsPerCountY;
    // fromReply has already refused a zero maximum; the test serves direct calls on an unfilled
    // record.
    micronsPerUnitX = logicalMaxX ? w / logicalMaxX : 0.0;
    micronsPerUnitY = logicalMaxY ? h / logicalMaxY : 0.0;
    physicalWidthMm = w * 0.001;
    physicalHeightMm = h * 0.001;
}
