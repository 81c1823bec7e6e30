// The record's calibration files: "checkdata", "checkdata_complex" and
// "shortcutcheckdata". Their contents are untrusted: short files, wrong
// sizes and non-finite numbers load nothing.
#include "settings/config.h"

#include "settings/calibrationfiles.h"
#include "calibration/calibrationgrid.h"
#include "device/deviceinfo.h"
#include "platform/paths.h"

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

// The load and save functions of each calibration kind share one constant, so both use the same
// file name; only the readable and writable locations may differ.
const QString kCheckData = CalibrationFiles::checkDataName();
const QString kComplexCheckData = CalibrationFiles::complexName();
const QString kShortcutCheckData = CalibrationFiles::shortcutName();

// Both ends are included. Zero, negative and infinite values fail as well, and loading and saving
// share this one range.
bool scaleInRange(double scale)
{
    return scale >= 0.00001 && scale <= 10000.0; // false for NaN
}

// A calibration file that is not there yet (the first run, or never
// calibrated) is no fault: the default calibration is used.
void reportUnreadable(const QString &path, const char *critical)
{
    // Only existence is tested here: a file that is there but could not be opened is a real
    // failure and gets the caller's critical text.
    if (!QFileInfo::exists(path))
        qDebug("Debug: No %s file yet, the default is used", qPrintable(QFileInfo(path).fileName()));
    else
        qCritical("%s", critical);
}

} // namespace

void Config::updateScreenSize()
{
    // Without a QGuiApplication there are no screens to ask, so the size already in the record
    // stays, and the calibration files are compared with that.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // The primary screen is null when no screen is connected; the old size then stays too.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        screenWidth = screen->geometry().width();
        screenHeight = screen->geometry().height();
    }
}

bool Config::loadCheckData()
{
    // Must come before applyCheckData, which compares the size in the file with the one in the
    // record.
    updateScreenSize();
    bool opened = false;
    const QString path = Paths::readablePath(kCheckData);
    const QByteArray bytes = CalibrationFiles::readFile(path, &opened);
    // The flag decides, not the number of bytes: a file that opened but is empty goes on to
    // applyCheckData and is judged by the decoder.
    if (!opened) {
        reportUnreadable(path, "Critical: Load checkdata file failed");
        return false;
    }
    return applyCheckData(bytes);
}

// Returns true also when the file was made for another screen size, so true does not mean that the
// coefficients changed. Every check comes before the scale fields are written.
bool Config::applyCheckData(const QByteArray &bytes)
{
    CalibrationFiles::CheckData data;
    if (!CalibrationFiles::decodeCheckData(bytes, &data)) {
        qCritical("Critical: Checkdata file is wrong");
        return false;
    }
    // Made for another screen size: ignored without a word.
    if (data.screenWidth != screenWidth || data.screenHeight != screenHeight)
        return true;
    if (!scaleInRange(data.scaleX) || !scaleInRange(data.scaleY)) {
        qCritical("Critical: Checkdata file is wrong");
        return false;
    }
    // The record keeps the coefficients as float, so a later save writes back these narrowed
    // values.
    LocatorCoefficients set;
    for (int i = 0; i < 8; ++i)
        set.v[i] = static_cast<float>(data.coefficients[i]);
    if (!setLocatorData(set)) {
        qCritical("Critical: Checkdata file is wrong");
        return false;
    }
    // Set only once setLocatorData has accepted the coefficients, so a refused set leaves the
    // earlier scale in place for saveCheckData.
    checkDataScaleX = data.scaleX;
    checkDataScaleY = data.scaleY;
    const float *c = set.v;
    qDebug("Debug: Load checkdata from file success");
    qDebug("Debug: Check data: %f, %f, %f, %f, %f, %f, %f, %f", double(c[0]), double(c[1]), double(c[2]), double(c[3]),
           double(c[4]), double(c[5]), double(c[6]), double(c[7]));
    return true;
}

// True means only that the file could be opened. Unlike loadCheckData, the result does not tell
// whether the contents were usable; that is only logged.
bool Config::loadComplexCheckData()
{
    updateScreenSize();
    bool opened = false;
    const QString path = Paths::readablePath(kComplexCheckData);
    const QByteArray bytes = CalibrationFiles::readFile(path, &opened);
    if (!opened) {
        reportUnreadable(path, "Critical: Load checkdata_complex file failed");
        return false;
    }
    applyComplexCheckData(bytes);
    return true;
}

void Config::applyComplexCheckData(const QByteArray &bytes)
{
    qint32 width = 0;
    qint32 height = 0;
    if (!CalibrationFiles::decodeComplexHeader(bytes, &width, &height)) {
        qCritical("Critical: Checkdata_complex file is wrong");
        return;
    }
    // Cells of another screen size are dropped before any is decoded, and those already in the
    // record stay.
    if (width != screenWidth || height != screenHeight)
        return;
    // The number of records follows from the bytes, not from the expected nine, so the loop may
    // see fewer or more.
    const int records = CalibrationFiles::complexCellCount(bytes);
    QVector<LocatorCell> cells;
    bool allFinite = true;
    for (int i = 0; i < records; ++i) {
        const LocatorCell cell = CalibrationFiles::decodeCell(bytes, i);
        bool finite = true;
        for (double v : cell.corners)
            finite = finite && std::isfinite(v);
        for (float v : cell.coefficients)
            finite = finite && std::isfinite(v);
        // A cell with a non-finite value is not taken, so the count is off
        // and no geometry is built from the file.
        if (!finite) {
            allFinite = false;
            continue;
        }
        const double *p = cell.corners;
        const float *c = cell.coefficients;
        qDebug("Debug: Locate data info from file %f %f %f %f %f %f %f %f, %f %f %f %f %f %f %f %f", p[0], p[1], p[2],
               p[3], p[4], p[5], p[6], p[7], double(c[0]), double(c[1]), double(c[2]), double(c[3]), double(c[4]),
               double(c[5]), double(c[6]), double(c[7]));
        cells.append(cell);
    }
    setLocatorCells(cells);
    // The count alone would not do: ten records with one non-finite leave nine cells, and only
    // allFinite turns them down. The geometry is built last, from exactly nine finite cells.
    if (allFinite && cells.size() == 9 && CalibrationGrid::buildCellGeometry(*this, cells))
        qDebug("Debug: Load checkdata_complex from file success");
    else
        qCritical("Critical: Checkdata_complex file is wrong");
}

// The screen size is not refreshed here because nothing on this path compares it.
bool Config::loadShortcutCheckData()
{
    bool opened = false;
    const QString path = Paths::readablePath(kShortcutCheckData);
    const QByteArray bytes = CalibrationFiles::readFile(path, &opened);
    if (!opened) {
        reportUnreadable(path, "Critical: Load shortcut checkdata file failed");
        return false;
    }
    return applyShortcutCheckData(bytes);
}

bool Config::applyShortcutCheckData(const QByteArray &bytes)
{
    ShortcutStrips strips;
    // The strips reach setShortcutRects only after a successful decode; a refusal by either gives
    // the same message and result.
    if (!CalibrationFiles::decodeShortcuts(bytes, &strips) || !setShortcutRects(strips)) {
        qCritical("Critical: Load shortcut checkdata file failed");
        return false;
    }
    qDebug("Debug: Load shortcut locate data from file sucess");
    return true;
}

bool Config::saveCheckData()
{
    // The scale goes back into the file and is checked when it is read: a
    // run that never saw the device writes the scale the file came with,
    // and with neither the file is left alone rather than spoiled.
    CalibrationFiles::CheckData data;
    // Both axes must come from one source. With a device scale of 100 for X and 0 for Y, the
    // device pair is passed over as a whole and the pair from the file is tried.
    if (scaleInRange(g_deviceInfo.micronsPerUnitX) && scaleInRange(g_deviceInfo.micronsPerUnitY)) {
        data.scaleX = g_deviceInfo.micronsPerUnitX;
        data.scaleY = g_deviceInfo.micronsPerUnitY;
    } else if (scaleInRange(checkDataScaleX) && scaleInRange(checkDataScaleY)) {
        data.scaleX = checkDataScaleX;
        data.scaleY = checkDataScaleY;
    } else {
        return false;
    }
    // applyCheckData compares this size on the next load and ignores the file if the screen has
    // changed by then.
    data.screenWidth = screenWidth;
    data.screenHeight = screenHeight;
    // The shared pointer keeps one set alive while its eight values are copied.
    const std::shared_ptr<const LocatorCoefficients> set = locatorData();
    for (int i = 0; i < 8; ++i)
        data.coefficients[i] = set->v[i];
    return CalibrationFiles::writeFile(Paths::writablePath(kCheckData), CalibrationFiles::encodeCheckData(data));
}

bool Config::saveShortcutCheckData()
{
    return CalibrationFiles::writeFile(Paths::writablePath(kShortcutCheckData),
                                       CalibrationFiles::encodeShortcuts(*shortcutRects()));
}

// The size is stored with the cells because applyComplexCheckData takes them only for a screen of
// the same size.
bool Config::saveComplexCheckData()
{
    return CalibrationFiles::writeFile(Paths::writablePath(kComplexCheckData),
                                       CalibrationFiles::encodeComplex(screenWidth, screenHeight, *locatorCells()));
}
