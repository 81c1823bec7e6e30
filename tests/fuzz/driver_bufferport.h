#pragma once

// The port the driver fuzz targets read from: the fuzz input cut into raw
// reports of reportLength bytes. A report may be shorter than asked for; the
// rest reads as zero. Writes succeed and go nowhere.
#include "device/port.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace DriverFuzz {

class BufferPort : public Port
{
public:
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    size_t reportLength = 0;

    // clang-format off
    bool open() override { setOpen(true); return true; }
    bool closeHandles() override { setOpen(false); return true; }
    // clang-format on
    bool readRaw(quint8 *buffer, int n) override
    {
        if (offset >= size) {
            exhausted();
            return false;
        }
        const size_t take = std::min(size - offset, reportLength);
        const size_t copied = std::min(take, size_t(n));
        std::memcpy(buffer, data + offset, copied);
        std::memset(buffer + copied, 0, size_t(n) - copied);
        offset += take;
        return true;
    }
    bool writeRaw(const quint8 *, int) override { return true; }

protected:
    // Called for each read past the end of the input, which fails.
    virtual void exhausted() {}
};

} // namespace DriverFuzz
