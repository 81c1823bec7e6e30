/*
 * Holds the driver's settings and calibration state, fills in the defaults and guards what several
 * threads share. Single values are atomics, the key and serial number sit behind one mutex, and
 * calibration sets are immutable objects whose pointers are swapped atomically. The constructor
 * runs setDefaults, so a fresh record already has a usable value for each of these except the cell
 * geometry, which starts null.
 */
#include "settings/config.h"

#include "calibration/calibrationgrid.h"

#include <cmath>

Config *g_config = nullptr;

bool LocatorCoefficients::isZero() const
{
    for (float c : v) {
        // An exact comparison fits here, because zero is a marker and not a measured value.
        // Negative zero counts as zero, NaN does not.
        if (c != 0.0f)
            return false;
    }
    return true;
}

bool LocatorCoefficients::isFinite() const
{
    for (float c : v) {
        // One NaN or infinity would spread through the mapping to the positions computed from it,
        // so a single bad value fails the whole set.
        if (!std::isfinite(c))
            return false;
    }
    return true;
}

bool ShortcutStrips::isZero() const
{
    for (int i = 0; i < 4; ++i) {
        if (left[i] != 0.0 || right[i] != 0.0)
            return false;
    }
    return true;
}

bool ShortcutStrips::isFinite() const
{
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
            return false;
    }
    return true;
}

Config::Config()
{
    // Publishes the initial snapshots, which would otherwise be null pointers for the first
    // reader.
    setDefaults();
}

Config::~Config() = default;

QByteArray Config::builtInReportKey()
{
    return QByteArrayLiteral("QUORINBOARD_TACVANE_FRAME_KEY_ZYXWVUTSRQPONMLKJIHGFEDCBA_ABCDEFGHIJK");
}

bool Config::isValidReportKey(const QString &key)
{
    // The size counts UTF-16 units, but the accepted characters are all ASCII, so a valid key is
    // also 68 bytes long.
    if (key.size() != 68)
        return false;
    for (const QChar c : key) {
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

// Can be called again on a live record to go back to the defaults. The screen size, serial number,
// cell geometry and stored device scale are not touched.
void Config::setDefaults()
{
    enable_log = false;
    enable_shortcut = false;
    touch_maxspace_for_roam = 80.0;
    touch_minspace_for_scale = 20.0;
    touch_maxspace_for_scale = 90.0;
    locate_screen_points = 16;
    locate_sample_points = 100;
    enable_left_shortcut = true;
    enable_right_shortcut = true;
    shortcut_count = 16;
    shortcut_phy_width = 50.0;
    shortcut_phy_height = 50.0;
    enable_quick_start = false;
    // Nothing to start on this platform until the user picks a program.
    quick_start_path.clear();
    whiteboard_path = QStringLiteral("KX4 Lumivox.exe");
    language.clear();
    enable_multitouch_gesture = true;
    enable_gesture_eraser = true;
    shortcut_index_for_locate = 14;
    touch_width_for_gesture = 40.0;
    camera_flipv = false;
    location_way = 0;
    enable_screen_touch = false;
    enable_usb_mouse = true;

    read_packet_delay = 2000;
    click_phy_mistake = 1.0;
    double_click_interval = 800;
    double_click_phy_mistake = 8.0;
    right_click_interval = 2000;
    right_click_phy_mistake = 8.0;
    smooth_level = 5;
    setReportKey(builtInReportKey());

    touchHeightForGesture = 40.0;
    shortcutGapMm = 10.0;
    deviceConnected = false;
    touchOutputAvailable = false;

    // Value-initialised sets are all zero, which stands for no calibration, and the cell list is
    // empty but not null, so readers can dereference these three without a check.
    std::atomic_store(&m_locatorData, std::make_shared<const LocatorCoefficients>());
    std::atomic_store(&m_shortcutRects, std::make_shared<const ShortcutStrips>());
    std::atomic_store(&m_locatorCells, std::make_shared<const QVector<LocatorCell>>());

    // Serpentine through a 4 x 4 grid: rows 1 and 3 left to right, rows 2
    // and 4 right to left.
    static const double cols[4] = {0.05, 0.3, 0.7, 0.95};
    static const double rows[4] = {0.05, 0.25, 0.75, 0.95};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Odd r runs backwards: r = 1, c = 0 takes column 3, so entry 4 is (0.95, 0.25),
            // directly below entry 3 at (0.95, 0.05).
            const int col = (r % 2 == 0) ? c : 3 - c;
            locate16Points[r * 4 + c][0] = cols[col];
            locate16Points[r * 4 + c][1] = rows[r];
        }
    }

    inputPayloadLength = 32;
    outputPayloadLength = 8;
    outputReportId = 4;
}

QByteArray Config::reportKey() const
{
    // The copy is made while the lock is held, since copying a QByteArray while another thread
    // assigns to it is a data race. The caller's copy is then independent of later changes.
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_reportKey;
}

void Config::setReportKey(const QByteArray &key)
{
    std::lock_guard<std::mutex> lock(m_textLock);
    m_reportKey = key;
}

QString Config::serialNumber() const
{
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_serialNumber;
}

void Config::setSerialNumber(const QString &serial)
{
    std::lock_guard<std::mutex> lock(m_textLock);
    m_serialNumber = serial;
}

std::shared_ptr<const LocatorCoefficients> Config::locatorData() const
{
    // The caller shares ownership, so its set stays alive and unchanged when a new one is
    // published. Values used together must come from one returned pointer, as two calls can return
    // different sets.
    return std::atomic_load(&m_locatorData);
}

bool Config::setLocatorData(const LocatorCoefficients &coefficients)
{
    // Checked before publishing, so readers never see a refused set. All zeros pass and thereby
    // clear the calibration.
    if (!coefficients.isFinite())
        return false;
    std::atomic_store(&m_locatorData, std::make_shared<const LocatorCoefficients>(coefficients));
    return true;
}

std::shared_ptr<const ShortcutStrips> Config::shortcutRects() const
{
    return std::atomic_load(&m_shortcutRects);
}

bool Config::setShortcutRects(const ShortcutStrips &strips)
{
    // Covers both strips at once: a bad value in one also keeps the other from being replaced.
    if (!strips.isFinite())
        return false;
    std::atomic_store(&m_shortcutRects, std::make_shared<const ShortcutStrips>(strips));
    return true;
}

std::shared_ptr<const CellGeometry> Config::cellGeometry() const
{
    return std::atomic_load(&m_cellGeometry);
}

void Config::setCellGeometry(std::shared_ptr<const CellGeometry> geometry)
{
    // Takes over a finished object without checking it; passing null removes the geometry, so
    // readers must test for null.
    std::atomic_store(&m_cellGeometry, std::move(geometry));
}

std::shared_ptr<const QVector<LocatorCell>> Config::locatorCells() const
{
    return std::atomic_load(&m_locatorCells);
}

// Taken by value so that a caller can move its list in without a copy. The number of cells is not
// checked here.
void Config::setLocatorCells(QVector<LocatorCell> cells)
{
    std::atomic_store(&m_locatorCells, std::make_shared<const QVector<LocatorCell>>(std::move(cells)));
}
