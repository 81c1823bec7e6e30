// "checkdata_complex" reader: cells are only taken whole and finite, a
// geometry only from exactly nine, and the mapping stays in 0..32767.
#include "calibration/calibration.h"
#include "settings/calibrationfiles.h"
#include "calibration/calibrationgrid.h"
#include "settings/config.h"
#include "driver_calibrationfuzz.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

// One input may supply both the screen size and the cells of a fresh Config, whose geometry then
// maps a grid of points; a broken property aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Config config;
    config.location_way = 1;
    CalibrationFuzz::prepare(config, data, size);
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    config.applyComplexCheckData(bytes);
    if (config.locatorCells()->size() > CalibrationFiles::complexCellCount(bytes))
        std::abort();
    const std::shared_ptr<const CellGeometry> g = config.cellGeometry();
    if (g && config.locatorCells()->size() != 9)
        std::abort();
    // Both axes run from -2 * 512 = -1024 to 10 * 512 = 5120, so negative coordinates are mapped
    // too.
    for (int i = -2; i <= 10; ++i) {
        for (int j = -2; j <= 10; ++j) {
            double x = i * 512.0, y = j * 512.0;
            // g may be null here, and the result must stay in range even then.
            CalibrationGrid::mapComplex(g.get(), x, y);
            if (!(x >= 0 && x <= Calibration::kCalibratedMax && y >= 0 && y <= Calibration::kCalibratedMax))
                std::abort();
        }
    }
    return 0;
}
