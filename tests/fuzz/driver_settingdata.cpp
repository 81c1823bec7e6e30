// The setting-data file named after a hostile frame's serial: the input is
// the serial reply (payload bytes 4..23 hold the serial) followed by the
// 'N' reports that record the data. Whatever the serial, the recording
// lands in one plain file of the settings folder with a name of at most 20
// letters, digits, '_' or '-' that is none of the calibration files, and
// nothing else in the folder or beside it is touched.
#include "device/devicecommand.h"
#include "device/driver.h"
#include "driver_bufferport.h"
#include "platform/paths.h"
#include "settings/calibrationfiles.h"
#include "settings/config.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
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

const QByteArray kPlanted = QByteArrayLiteral("calibration kept");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir home;
    static const bool ready = [] {
        qInstallMessageHandler(quiet);
        Paths::setHome(home.path());
        Paths::setAppDir(home.path());
        return QDir().mkpath(Paths::settingsDir());
    }();
    check(ready);
    constexpr size_t ReplyLength = 24;
    if (size < ReplyLength)
        return 0;

    // A fresh folder holding only the calibration files the name must spare.
    QDir settings(Paths::settingsDir());
    settings.removeRecursively();
    check(QDir().mkpath(Paths::settingsDir()));
    const QStringList calibration = {CalibrationFiles::checkDataName(), CalibrationFiles::complexName(),
                                     CalibrationFiles::shortcutName()};
    for (const QString &name : calibration) {
        QFile f(Paths::writablePath(name));
        check(f.open(QIODevice::WriteOnly) && f.write(kPlanted) == kPlanted.size());
    }

    const QString serial = DeviceCommands::readSerial(data, int(ReplyLength));
    // The name alone, also from text no reply can carry.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]{1,20}$"));
    const QString wide = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    for (const QString &s : {serial, wide}) {
        const QString name = DeviceCommands::settingDataFileName(s);
        check(valid.match(name).hasMatch() && !calibration.contains(name));
    }

    Config config;
    g_config = &config;
    config.setSerialNumber(serial);
    config.inputPayloadLength = 64;
    {
        auto *port = new DriverFuzz::BufferPort;
        Driver driver(port);
        // The rest of the input as 'N' payloads of up to 64 bytes.
        for (size_t offset = ReplyLength; offset < size; offset += 64) {
            const int length = int(std::min<size_t>(64, size - offset));
            driver.recordSettingData(data + offset, length);
        }
        // A begin and an end, so every run writes the file once.
        const quint8 begin[] = {'N', 5, 1, 'x'};
        const quint8 end[] = {'N', 5, 2, 'y'};
        driver.recordSettingData(begin, int(sizeof begin));
        driver.recordSettingData(end, int(sizeof end));
    }
    g_config = nullptr;

    const QString expected = DeviceCommands::settingDataFileName(serial);
    const QStringList files = settings.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    check(files.size() == calibration.size() + 1 && files.contains(expected));
    for (const QString &name : calibration) {
        QFile f(Paths::writablePath(name));
        check(f.open(QIODevice::ReadOnly) && f.readAll() == kPlanted);
    }
    check(QFileInfo(settings.filePath(expected)).isFile());
    check(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
          == QStringList{QStringLiteral(".quorinboard")});
    return 0;
}
