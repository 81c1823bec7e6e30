// "shortcutcheckdata" reader: a short or non-finite file publishes nothing.
#include "settings/config.h"
#include "driver_calibrationfuzz.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Config config;
    CalibrationFuzz::prepare(config, data, size);
    const bool loaded = config.applyShortcutCheckData(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    // Whatever the return value, no byte pattern may leave a NaN or infinity in the rectangles.
    if (!config.shortcutRects()->isFinite())
        std::abort();
    // With 63 bytes or fewer, the reader must both return false and leave the rectangles zero.
    if (size < 64 && (loaded || !config.shortcutRects()->isZero()))
        std::abort();
    return 0;
}
