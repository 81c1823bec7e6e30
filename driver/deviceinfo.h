#pragma once

#include <QtGlobal>

// What the frame tells of itself (reply 5E 63), filled at every device open
// on the reader thread before any packet is processed; zero before.
struct DeviceInfo
{
    quint8 deviceType = 0;
    quint16 physicalMinX = 0;
    quint16 physicalMaxX = 0;
    quint16 physicalMinY = 0;
    quint16 physicalMaxY = 0;
    quint16 logicalMaxX = 0;
    quint16 logicalMaxY = 0;
    quint16 micronsPerCountX = 0;
    quint16 micronsPerCountY = 0;
    quint16 softwareVersion = 0;
    quint16 hardwareVersion = 0;
    quint8 productionYear = 0;   // year - 2000
    quint8 productionMonth = 0;
    quint8 productionDay = 0;
    bool multiWriteAbility = false;
    bool canSwitchMultiWrite = false;
    bool canWriteLocator = false;
    bool plugAndPlay = false;

    // Derived at once from the fields above.
    double micronsPerUnitX = 0;
    double micronsPerUnitY = 0;
    double physicalWidthMm = 0;
    double physicalHeightMm = 0;

    // Reads the information reply (payload 5E 63 ...); bytes beyond length
    // read as zero. False, with info untouched, when the payload is not that
    // reply or describes no usable frame: a logical maximum of 0, a physical
    // range that is empty or reversed, or 0 micrometres per count would
    // divide by zero in every derived value.
    static bool fromReply(const quint8 *payload, int length, DeviceInfo *info);

    // The physical size and scale from the raw fields.
    void computeDerived();
};

// The process-wide record.
extern DeviceInfo g_deviceInfo;
