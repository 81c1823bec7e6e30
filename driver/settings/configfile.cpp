// Reading and writing config.ini, and the life cycle of the process-wide
// record.
#include "settings/config.h"

#include "platform/paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <cmath>

namespace {

const QString kConfigFile = QStringLiteral("config.ini");

// Qt's INI format stores the group "general" as [%General] and reads a plain
// [General] section as top-level keys; files written by hand may also say
// [general]. Every spelling is accepted on reading, the first found wins.
QVariant generalValue(const QSettings &s, const QString &key)
{
    static const QString prefixes[] = {QStringLiteral("General/"), QStringLiteral("general/"), QString()};
    for (const QString &prefix : prefixes) {
        const QString full = prefix + key;
        if (s.contains(full))
            return s.value(full);
    }
    return QVariant();
}

QString variantText(const QVariant &v)
{
    // An unquoted value with commas reads back as a list.
    if (v.type() == QVariant::StringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void ignored(const QString &key)
{
    qDebug().noquote() << QStringLiteral("config.ini: unreadable value of %1 ignored").arg(key);
}

// Each reader leaves the field alone when the key is missing or its value
// cannot be read as the field's type; doubles must also be finite.
void readBool(const QVariant &v, const QString &key, std::atomic<bool> &field)
{
    if (!v.isValid())
        return;
    if (v.type() == QVariant::Bool) {
        field = v.toBool();
        return;
    }
    const QString s = variantText(v).trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1"))
        field = true;
    else if (s == QLatin1String("false") || s == QLatin1String("0"))
        field = false;
    else
        ignored(key);
}

void readInt(const QVariant &v, const QString &key, std::atomic<int> &field)
{
    if (!v.isValid())
        return;
    bool ok = false;
    const int value = variantText(v).trimmed().toInt(&ok);
    if (ok)
        field = value;
    else
        ignored(key);
}

void readDouble(const QVariant &v, const QString &key, double &field)
{
    if (!v.isValid())
        return;
    bool ok = false;
    const double value = variantText(v).trimmed().toDouble(&ok);
    if (ok && std::isfinite(value))
        field = value;
    else
        ignored(key);
}

void readDouble(const QVariant &v, const QString &key, std::atomic<double> &field)
{
    double value = field;
    readDouble(v, key, value);
    field = value;
}

void readString(const QVariant &v, QString &field)
{
    if (v.isValid())
        field = variantText(v);
}

} // namespace

void Config::loadConfig()
{
    QSettings s(Paths::readablePath(kConfigFile), QSettings::IniFormat);

    auto g = [&s](const char *key) { return generalValue(s, QLatin1String(key)); };
#define QB_GENERAL(kind, key) read##kind(g(#key), QStringLiteral(#key), key)
    QB_GENERAL(Bool, enable_log);
    QB_GENERAL(Bool, enable_shortcut);
    QB_GENERAL(Double, touch_maxspace_for_roam);
    QB_GENERAL(Double, touch_minspace_for_scale);
    QB_GENERAL(Double, touch_maxspace_for_scale);
    QB_GENERAL(Int, locate_screen_points);
    QB_GENERAL(Int, locate_sample_points);
    QB_GENERAL(Bool, enable_left_shortcut);
    QB_GENERAL(Bool, enable_right_shortcut);
    QB_GENERAL(Int, shortcut_count);
    QB_GENERAL(Double, shortcut_phy_width);
    QB_GENERAL(Double, shortcut_phy_height);
    QB_GENERAL(Bool, enable_quick_start);
    readString(g("quick_start_path"), quick_start_path);
    readString(g("whiteboard_path"), whiteboard_path);
    readString(g("language"), language);
    QB_GENERAL(Bool, enable_multitouch_gesture);
    QB_GENERAL(Bool, enable_gesture_eraser);
    QB_GENERAL(Int, shortcut_index_for_locate);
    QB_GENERAL(Double, touch_width_for_gesture);
    QB_GENERAL(Bool, camera_flipv);
    QB_GENERAL(Int, location_way);
    // The piecewise mapping only exists for the 16-target layout.
    if (location_way == 1)
        locate_screen_points = 16;
    QB_GENERAL(Bool, enable_screen_touch);
    QB_GENERAL(Bool, enable_usb_mouse);
#undef QB_GENERAL

    // The strips are cut into shortcut_count keys: zero keys would divide by
    // zero in the detector and give the default strips no height.
    if (shortcut_count < 1)
        shortcut_count = 1;
    // A target is done only once its samples were taken.
    if (locate_sample_points < 1)
        locate_sample_points = 1;

    s.beginGroup(QStringLiteral("important"));
#define QB_IMPORTANT(kind, key) read##kind(s.value(QStringLiteral(#key)), QStringLiteral(#key), key)
    QB_IMPORTANT(Int, read_packet_delay);
    QB_IMPORTANT(Double, click_phy_mistake);
    QB_IMPORTANT(Int, double_click_interval);
    QB_IMPORTANT(Double, double_click_phy_mistake);
    QB_IMPORTANT(Int, right_click_interval);
    QB_IMPORTANT(Double, right_click_phy_mistake);
    QB_IMPORTANT(Int, smooth_level);
#undef QB_IMPORTANT
    // Never logged: a malformed key is reported without its value. The
    // installer puts it beside the program; the home copy, written by the
    // first save, never holds it, so the key is looked up there as well.
    QVariant key = s.value(QStringLiteral("report_key"));
    const QString programFile = Paths::appDir() + QLatin1Char('/') + kConfigFile;
    if (!key.isValid() && s.fileName() != programFile && QFile::exists(programFile)) {
        const QSettings program(programFile, QSettings::IniFormat);
        key = program.value(QStringLiteral("important/report_key"));
    }
    if (key.isValid()) {
        const QString text = variantText(key);
        if (isValidReportKey(text))
            setReportKey(text.toLatin1());
        else
            qDebug("config.ini: report_key ignored, it must be 68 characters A-Z or _");
    }
    s.endGroup();

    s.beginGroup(QStringLiteral("locate16"));
    for (int n = 1; n <= 16; ++n) {
        const QString kx = QStringLiteral("point_%1_x").arg(n);
        const QString ky = QStringLiteral("point_%1_y").arg(n);
        readDouble(s.value(kx), kx, locate16Points[n - 1][0]);
        readDouble(s.value(ky), ky, locate16Points[n - 1][1]);
    }
    s.endGroup();
}

void Config::writeConfig()
{
    QSettings s(Paths::writablePath(kConfigFile), QSettings::IniFormat);

    // Written as "General", which Qt stores as [%General] and every reader
    // above accepts. enable_log is deliberately never written.
    s.beginGroup(QStringLiteral("General"));
#define QB_WRITE(key) s.setValue(QStringLiteral(#key), key.load())
    QB_WRITE(enable_shortcut);
    QB_WRITE(touch_maxspace_for_roam);
    QB_WRITE(touch_minspace_for_scale);
    QB_WRITE(touch_maxspace_for_scale);
    QB_WRITE(locate_screen_points);
    QB_WRITE(locate_sample_points);
    QB_WRITE(enable_left_shortcut);
    QB_WRITE(enable_right_shortcut);
    QB_WRITE(shortcut_count);
    QB_WRITE(shortcut_phy_width);
    QB_WRITE(shortcut_phy_height);
    QB_WRITE(enable_quick_start);
    s.setValue(QStringLiteral("quick_start_path"), quick_start_path);
    s.setValue(QStringLiteral("whiteboard_path"), whiteboard_path);
    s.setValue(QStringLiteral("language"), language);
    QB_WRITE(enable_gesture_eraser);
    QB_WRITE(enable_multitouch_gesture);
    QB_WRITE(shortcut_index_for_locate);
    QB_WRITE(touch_width_for_gesture);
    QB_WRITE(camera_flipv);
    QB_WRITE(location_way);
    QB_WRITE(enable_screen_touch);
    QB_WRITE(enable_usb_mouse);
    s.endGroup();

    // The report key is never written: it stays where the installer put it.
    s.beginGroup(QStringLiteral("important"));
    QB_WRITE(read_packet_delay);
    QB_WRITE(click_phy_mistake);
    QB_WRITE(double_click_interval);
    QB_WRITE(double_click_phy_mistake);
    QB_WRITE(right_click_interval);
    QB_WRITE(right_click_phy_mistake);
    QB_WRITE(smooth_level);
#undef QB_WRITE
    s.endGroup();
    // A failed write leaves the previous file; nothing is reported.
    s.sync();
}

void createConfig()
{
    const QString dir = Paths::settingsDir();
    if (!QDir(dir).exists() && !QDir().mkpath(dir))
        qDebug("create config dir .quorinboard failed");
    if (!g_config)
        g_config = new Config;
}

void releaseConfig()
{
    if (!g_config)
        return;
    g_config->writeConfig();
    g_config->saveCheckData();
    delete g_config;
    g_config = nullptr;
}
