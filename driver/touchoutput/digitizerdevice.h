#pragma once

#include <cstdint>

// The virtual digitizer: takes 30-byte output reports of two contacts each.
class DigitizerDevice
{
public:
    enum { ReportLength = 30 };

    virtual ~DigitizerDevice() = default;

    // Finds and opens the device. False when it cannot be used; errno then
    // tells why.
    virtual bool open() = 0;

    // Writes one report. False on failure; errno then tells why.
    virtual bool writeReport(const uint8_t report[ReportLength]) = 0;
};
