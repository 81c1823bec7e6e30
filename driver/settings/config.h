#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <atomic>
#include <memory>
#include <mutex>

struct CellGeometry;

// One cell of the 16-point calibration: the four device corner points
// (top-left, top-right, bottom-right, bottom-left, x then y) and the eight
// coefficients of the cell's projective mapping. 96 bytes on file.
struct LocatorCell
{
    double corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    float coefficients[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// The eight coefficients a..h of a projective map from device units to
// calibrated units. All zero means no calibration.
struct LocatorCoefficients
{
    float v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool isZero() const;
    bool isFinite() const;
};

// The two edge-shortcut strips, each left, top, right, bottom in device
// units. All eight zero means no shortcut calibration.
struct ShortcutStrips
{
    double left[4] = {0, 0, 0, 0};
    double right[4] = {0, 0, 0, 0};
    bool isZero() const;
    bool isFinite() const;
};

// The one settings and calibration-state record of the driver. Fields read
// by the processing thread while other threads may write them are atomic;
// sets used together (coefficients, strips, cells) are published as whole
// snapshots by the calibration code.
struct Config
{
    Config();
    ~Config();
    Config(const Config &) = delete;
    Config &operator=(const Config &) = delete;

    void setDefaults();
    void loadConfig();
    void writeConfig();

    // The key the frame's reports are scrambled with when config.ini names
    // none. The one place that holds it.
    static QByteArray builtInReportKey();
    // 68 characters, each A-Z or '_'.
    static bool isValidReportKey(const QString &key);

    // --- settings backed by config.ini, group "general"
    std::atomic<bool> enable_log {false};
    std::atomic<bool> enable_shortcut {false};
    std::atomic<double> touch_maxspace_for_roam {80.0};
    std::atomic<double> touch_minspace_for_scale {20.0};
    std::atomic<double> touch_maxspace_for_scale {90.0};
    std::atomic<int> locate_screen_points {16};
    std::atomic<int> locate_sample_points {100};
    std::atomic<bool> enable_left_shortcut {true};
    std::atomic<bool> enable_right_shortcut {true};
    std::atomic<int> shortcut_count {16};
    std::atomic<double> shortcut_phy_width {50.0};
    std::atomic<double> shortcut_phy_height {50.0};
    std::atomic<bool> enable_quick_start {false};
    QString quick_start_path; // GUI thread only; the processor reads a snapshot
    QString whiteboard_path;
    QString language;
    std::atomic<bool> enable_multitouch_gesture {true};
    std::atomic<bool> enable_gesture_eraser {true};
    std::atomic<int> shortcut_index_for_locate {14};
    std::atomic<double> touch_width_for_gesture {40.0};
    std::atomic<bool> camera_flipv {false};
    std::atomic<int> location_way {0};
    std::atomic<bool> enable_screen_touch {false};
    std::atomic<bool> enable_usb_mouse {true};

    // --- group "important"
    std::atomic<int> read_packet_delay {2000};
    std::atomic<double> click_phy_mistake {1.0};
    std::atomic<int> double_click_interval {800};
    std::atomic<double> double_click_phy_mistake {8.0};
    std::atomic<int> right_click_interval {2000};
    std::atomic<double> right_click_phy_mistake {8.0};
    std::atomic<int> smooth_level {5};
    // The scramble key of the HID reports (68 bytes). Read from an optional
    // "report_key" entry, never written back and never logged. The reader
    // thread takes it when it opens the device.
    QByteArray reportKey() const;
    void setReportKey(const QByteArray &key);

    // --- calibration state
    // The processing thread maps every packet with these sets, so each is an
    // immutable snapshot replaced whole. The setters refuse a set with a
    // non-finite value and keep the old one.
    std::shared_ptr<const LocatorCoefficients> locatorData() const;
    bool setLocatorData(const LocatorCoefficients &coefficients);
    std::shared_ptr<const ShortcutStrips> shortcutRects() const;
    bool setShortcutRects(const ShortcutStrips &strips);
    // The geometry of the 16-point calibration; null until one is built.
    std::shared_ptr<const CellGeometry> cellGeometry() const;
    void setCellGeometry(std::shared_ptr<const CellGeometry> geometry);

    std::atomic<int> screenWidth {0};
    std::atomic<int> screenHeight {0};
    // The cells of the 16-point calibration as last computed, loaded or read
    // from the device; a valid calibration holds 9. The reader thread
    // replaces them when it opens the device while the GUI thread saves or
    // sends them, so they are a snapshot too; never null.
    std::shared_ptr<const QVector<LocatorCell>> locatorCells() const;
    void setLocatorCells(QVector<LocatorCell> cells);
    double locate16Points[16][2] = {};

    // --- calibration files, in the settings folder (or beside the program
    // on first run). The load functions read the file and hand its bytes to
    // the apply functions, which check them.
    void updateScreenSize();
    bool loadCheckData();
    bool loadComplexCheckData();
    bool loadShortcutCheckData();
    bool applyCheckData(const QByteArray &bytes);
    void applyComplexCheckData(const QByteArray &bytes);
    bool applyShortcutCheckData(const QByteArray &bytes);
    bool saveCheckData();
    bool saveShortcutCheckData();
    bool saveComplexCheckData();
    // The device scale (micrometres per device unit) of the last "checkdata"
    // loaded; written back when no device has been queried since.
    double checkDataScaleX = 0;
    double checkDataScaleY = 0;

    // --- values derived from the device
    std::atomic<double> clickMistakeX {0}, clickMistakeY {0};
    std::atomic<double> doubleClickMistakeX {0}, doubleClickMistakeY {0};
    std::atomic<double> rightClickMistakeX {0}, rightClickMistakeY {0};
    std::atomic<double> shortcutWidth {0}, shortcutHeight {0};
    std::atomic<double> shortcutGap {0};
    // Set by the reader thread when it queries the device, read by others.
    QString serialNumber() const;
    void setSerialNumber(const QString &serial);
    std::atomic<int> inputPayloadLength {32};
    std::atomic<int> outputPayloadLength {8};
    std::atomic<quint8> outputReportId {4};

    // --- run-time values, not stored
    std::atomic<double> touchHeightForGesture {40.0};
    std::atomic<double> shortcutGapMm {10.0};
    std::atomic<bool> deviceConnected {false};
    std::atomic<bool> touchOutputAvailable {false};

private:
    mutable std::mutex m_textLock;
    QByteArray m_reportKey;
    QString m_serialNumber;
    std::shared_ptr<const LocatorCoefficients> m_locatorData;
    std::shared_ptr<const ShortcutStrips> m_shortcutRects;
    std::shared_ptr<const CellGeometry> m_cellGeometry;
    std::shared_ptr<const QVector<LocatorCell>> m_locatorCells;
};

// The process-wide record, set by createConfig (or by a test).
extern Config *g_config;

void createConfig();
void releaseConfig();
