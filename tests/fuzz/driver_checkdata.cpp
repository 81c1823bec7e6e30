// "checkdata" reader: whatever the bytes, what is published is finite and
// the mapping stays finite.
#include "calibration/calibration.h"
#include "settings/config.h"
#include "driver_calibrationfuzz.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Each input gets a fresh Config, which takes its screen size from prepare and then parses the
// same bytes; a broken property aborts, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Config config;
    CalibrationFuzz::prepare(config, data, size);
    config.applyCheckData(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    if (!config.locatorData()->isFinite())
        std::abort();
    // A scale of zero skips the range test. Negating the range makes a NaN abort too, since NaN
    // fails both comparisons.
    if (config.checkDataScaleX != 0 && !(config.checkDataScaleX >= 1e-5 && config.checkDataScaleX <= 1e4))
        std::abort();
    const double points[][2] = {{0, 0}, {2048, 2048}, {4095, 4095}, {-1, 1e6}};
    for (const auto &p : points) {
        double x = p[0], y = p[1];
        Calibration::mapDeviceToScreen(config, x, y);
        if (!std::isfinite(x) || !std::isfinite(y))
            std::abort();
    }
    return 0;
}
