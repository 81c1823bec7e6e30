// config.ini from untrusted bytes, read through the real loader from a
// private settings folder: whatever the file says, every number the
// program goes on with is finite and the counts it divides by stay usable.
#include "settings/config.h"
#include "platform/paths.h"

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
    static QTemporaryDir root;
    static quint64 run = 0;
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;

    // The folders take turns: Qt caches a settings file by path and checks
    // its size and time stamp, which two inputs written in a row may share.
    const QString home = root.path() + QLatin1Char('/') + QString::number(run++ % 64);
    Paths::setHome(home);
    Paths::setAppDir(home);
    QDir().mkpath(Paths::settingsDir());
    QFile file(Paths::writablePath(QStringLiteral("config.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    Config config;
    config.loadConfig();

    check(config.shortcut_count >= 1);
    check(config.locate_sample_points >= 1);
    check(config.location_way != 1 || config.locate_screen_points == 16);
    const double reals[] = {
        config.touch_maxspace_for_roam, config.touch_minspace_for_scale, config.touch_maxspace_for_scale,
        config.shortcut_phy_width,      config.shortcut_phy_height,      config.touch_width_for_gesture,
        config.click_phy_mistake,       config.double_click_phy_mistake, config.right_click_phy_mistake};
    for (double v : reals)
        check(std::isfinite(v));
    for (const auto &p : config.locate16Points)
        check(std::isfinite(p[0]) && std::isfinite(p[1]));
    check(Config::isValidReportKey(QString::fromLatin1(config.reportKey())));

    return 0;
}
