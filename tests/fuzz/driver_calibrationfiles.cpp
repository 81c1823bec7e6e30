// The three calibration files from untrusted bytes, read through the real
// loaders: the input is written as "checkdata", "checkdata_complex" and
// "shortcutcheckdata", in the settings folder or, when byte 0 is odd,
// beside the program as a first-run default. Whatever was read, the
// published sets are finite and the mappings stay in range.
#include "calibration/calibration.h"
#include "calibration/calibrationgrid.h"
#include "platform/paths.h"
#include "settings/calibrationfiles.h"
#include "settings/config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir home;
    static QTemporaryDir app;
    static const bool ready = [] {
        qInstallMessageHandler(quiet);
        Paths::setHome(home.path());
        Paths::setAppDir(app.path());
        return QDir().mkpath(Paths::settingsDir());
    }();
    check(ready);

    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QStringList names = {CalibrationFiles::checkDataName(), CalibrationFiles::complexName(),
                               CalibrationFiles::shortcutName()};
    const bool besideProgram = size > 0 && (data[0] & 1);
    for (const QString &name : names) {
        QFile::remove(Paths::writablePath(name));
        QFile::remove(app.path() + QLatin1Char('/') + name);
        QFile f(besideProgram ? app.path() + QLatin1Char('/') + name : Paths::writablePath(name));
        check(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }

    // The size the offscreen platform reports, in case an application runs.
    Config config;
    config.screenWidth = 800;
    config.screenHeight = 600;
    config.location_way = 1;
    config.loadCheckData();
    config.loadComplexCheckData();
    config.loadShortcutCheckData();

    check(config.locatorData()->isFinite());
    check(config.shortcutRects()->isFinite());
    const QByteArray read = bytes.left(CalibrationFiles::kMaxFileSize);
    check(config.locatorCells()->size() <= CalibrationFiles::complexCellCount(read));
    const std::shared_ptr<const CellGeometry> g = config.cellGeometry();
    check(!g || config.locatorCells()->size() == 9);
    for (int i = -2; i <= 10; ++i) {
        for (int j = -2; j <= 10; ++j) {
            double x = i * 512.0, y = j * 512.0;
            Calibration::mapDeviceToScreen(config, x, y);
            check(std::isfinite(x) && std::isfinite(y));
            x = i * 512.0;
            y = j * 512.0;
            CalibrationGrid::mapComplex(g.get(), x, y);
            check(x >= 0 && x <= Calibration::kCalibratedMax && y >= 0 && y <= Calibration::kCalibratedMax);
        }
    }
    return 0;
}
