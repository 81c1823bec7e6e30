#pragma once

#include "device/driverevent.h"
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

class CalibrationWidget;
class QEvent;
struct Config;

// A calibration run on the GUI thread: starts and cancels runs, collects
// the averaged target points the sampler posts, and at the last target
// computes and saves the calibration. It owns the full-screen widget.
//
// The processing thread's mode is reached through hooks so that the run
// logic does not depend on the processor: while the mode is LocateScreen
// or LocateShortcut every packet goes to the sampler. Without hooks the
// session keeps the mode itself.
class CalibrationSession : public QObject
{
    Q_OBJECT
public:
    // The processor's modes.
    enum Mode {
        ModeLocateScreen = 0,
        ModeLocateShortcut = 1,
        ModeNormal = 2,
    };
    // The device where the mirrored camera is detected from the samples.
    static constexpr int FlippingDeviceType = 64;
    static constexpr double MirrorMax = 32767.0;
    // How long a refused calibration's message stays on the screen.
    static constexpr int FailureNoticeMs = 4000;

    struct ProcessorHooks
    {
        std::function<int()> mode;
        std::function<void(int)> setMode;
        std::function<void()> resetSampling;
    };
    // Called after a calibration was computed and saved, when the device
    // can store it (Calibration::writesToDevice).
    struct DeviceHooks
    {
        std::function<void()> saveLocatorData;
        std::function<void()> saveComplexLocatorData;
        std::function<void()> saveShortcutData;
    };

    // A null config reads g_config.
    explicit CalibrationSession(Config *config = nullptr, QObject *parent = nullptr);
    ~CalibrationSession() override;

    void setProcessorHooks(const ProcessorHooks &hooks);
    void setDeviceHooks(const DeviceHooks &hooks);
    void setFailureNoticeMs(int ms) { m_failureNoticeMs = ms; }

    int mode() const;
    // 0 screen run, 1 shortcut run; -1 before the first run.
    int kind() const { return m_kind; }
    const QVector<QPointF> &samples() const { return m_samples; }
    int progress() const { return m_progress; }
    CalibrationWidget *widget() const { return m_widget.get(); }

    // The sampler's events (1003 progress, 1004 a target done) and the
    // locate shortcut's toggle (1007); true when the event was one of them
    // (handled or, outside a run, dropped).
    bool handleEvent(QEvent *event);
    void sampleProgress();
    void samplingComplete(const QPointF &point);

public slots:
    // Starts a screen run, or cancels the one that is running.
    void locateScreen();
    void locateShortcut();
    // Hides the screen and returns to normal processing; computes nothing.
    void endCalibration();

private:
    Config &config() const;
    void setMode(int mode);
    void start(int mode, int kind);
    void syncWidget();
    void finishScreenRun();
    void finishShortcutRun();
    // Closes the screen after a computed calibration; a refused one is
    // first reported on the screen, the previous calibration staying.
    void finish(bool accepted);
    // The type-64 test: when the second point lies before the first along
    // the axis, the camera is mirrored and so are all points.
    void applyCameraFlip(bool alongX);

    Config *m_config = nullptr;
    ProcessorHooks m_processor;
    DeviceHooks m_device;
    int m_mode = ModeNormal;
    int m_kind = -1;
    QVector<QPointF> m_samples;
    int m_progress = 0;
    std::unique_ptr<CalibrationWidget> m_widget;
    QTimer m_failureTimer;
    int m_failureNoticeMs = FailureNoticeMs;
};
