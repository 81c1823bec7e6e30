// Replies from a hostile frame while the device is opened: byte 0 picks the
// input payload length (1..68), the rest is cut into reports of that length
// + 1 that answer the information query, the flash loads, the plug-and-play
// reads and the sensor dump in turn. Nothing may read out of bounds or
// store a non-finite coefficient.
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "driver_bufferport.h"
#include "fakeclock.h"
#include "platform/paths.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstdint>

namespace {

class ReplyPort : public DriverFuzz::BufferPort
{
public:
    FakeClock *clock = nullptr;

protected:
    // A time-out costs no real time.
    void exhausted() override { clock->advance(ReadTimeoutMs); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static QTemporaryDir home;
    static FakeClock clock;
    Clock::setInstance(&clock);
    Paths::setHome(home.path());
    Config config;
    g_config = &config;

    const int length = 1 + data[0] % 68;
    config.inputPayloadLength = length;
    config.outputPayloadLength = 64;
    ReplyPort port;
    port.data = data + 1;
    port.size = size - 1;
    port.reportLength = size_t(length) + 1;
    port.clock = &clock;
    port.open();

    g_deviceInfo = DeviceInfo();
    const bool ok = port.queryDeviceInfo();
    if (ok && (g_deviceInfo.logicalMaxX == 0 || !std::isfinite(config.clickMistakeX.load())))
        __builtin_trap();
    // Whatever the type, the loads once more, on what is left.
    port.loadLocatorData();
    port.loadComplexLocatorData();
    for (float v : config.locatorData()->v) {
        if (!std::isfinite(v))
            __builtin_trap();
    }
    for (const LocatorCell &cell : *config.locatorCells()) {
        for (float v : cell.coefficients) {
            if (!std::isfinite(v))
                __builtin_trap();
        }
    }
    g_config = nullptr;
    return 0;
}
