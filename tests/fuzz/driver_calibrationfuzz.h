#pragma once

// Shared set-up of the calibration-file fuzz targets.
#include "settings/config.h"

#include <QtGlobal>

#include <cstdint>
#include <cstring>

namespace CalibrationFuzz {

inline void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// A record for one input, with logging silenced. Even-length inputs of 8
// bytes or more get the screen size stored in their first bytes, so the
// checks behind the size test are reached; the others keep 800 x 600.
inline void prepare(Config &config, const uint8_t *data, size_t size)
{
    qInstallMessageHandler(quiet);
    config.screenWidth = 800;
    config.screenHeight = 600;
    if (size >= 8 && size % 2 == 0) {
        qint32 w, h;
        std::memcpy(&w, data, 4);
        std::memcpy(&h, data + 4, 4);
        config.screenWidth = w;
        config.screenHeight = h;
    }
}

} // namespace CalibrationFuzz
