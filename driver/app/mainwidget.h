#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "touchoutput/touchoutputselector.h"

class CalibrationSampler;
class CalibrationSession;

class Connect2App;
class DigitizerDevice;
class Driver;
class InputSink;
class PacketQueue;
class Port;
class ProcessControl;
class Processor;
class QScreen;
class TouchInjector;
class Tray;
class UinputDigitizer;
class UinputInputSink;
class UinputTouchInjector;
class VirtualDriverCommunicator;

// The program's one top-level object. It stays hidden (the calibration
// screens use it as their window), owns the reader thread, the processing
// thread, the application link, the packet queue and the tray, and receives
// the driver events the worker threads post to it. Everything here runs on
// the GUI thread.
class MainWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BlinkIntervalMs = 800;
    static constexpr int DeviceRetryMs = 1000;

    // What the widget builds its workers from. The defaults are the real
    // devices; tests hand in a simulated frame, recording outputs and short
    // delays. Outputs handed in are not owned and must outlive the widget.
    struct Environment
    {
        // The port of the reader thread (owned by it); null: the first
        // frame on the machine.
        std::function<Port *()> makePort;
        // The touch output; unset: chosen from the environment and uinput.
        std::function<TouchOutputKind()> touchOutput;
        // Null: the uinput devices.
        InputSink *inputSink = nullptr;
        TouchInjector *touchInjector = nullptr;
        DigitizerDevice *digitizer = nullptr;
        // Null: the processes of /proc.
        ProcessControl *processControl = nullptr;
        // Called once the processing thread is set up, before it starts.
        std::function<void(Processor *)> setUpProcessor;
        int deviceRetryMs = DeviceRetryMs;
        int linkRestartMs = 500;
        int blinkIntervalMs = BlinkIntervalMs;
    };

    explicit MainWidget(QWidget *parent = nullptr);
    explicit MainWidget(const Environment &environment, QWidget *parent = nullptr);
    ~MainWidget() override;

    Driver *driver() const { return m_driver; }
    Processor *processor() const { return m_processor; }
    Connect2App *link() const { return m_link; }
    Tray *tray() const { return m_tray; }
    PacketQueue *packetQueue() const { return m_queue.get(); }
    VirtualDriverCommunicator *virtualDriver() const { return m_virtualDriver.get(); }
    CalibrationSession *calibrationSession() const { return m_calibration; }

    // Whether the driver is started (Stop/Start).
    bool isDriverRunning() const { return m_running; }
    bool isBlinking() const { return m_blinkTimer.isActive(); }
    bool isRetryPending() const { return m_retryTimer.isActive(); }
    // The answer to the application's touch-mode question.
    bool mouseMode() const { return m_mouseMode.load(); }

    // The calibration screens: the handlers of the Locate actions and of the
    // sampling events 1003 and 1004.
    void setCalibrationHandlers(std::function<void()> locateScreen, std::function<void()> locateShortcut,
                                std::function<void(QEvent *)> samplingEvent);

public slots:
    void locateScreen();
    void locateShortcut();
    void changeIcon();
    void quit();
    // Writes config.ini and the calibration files (also what quit()
    // writes); the session manager asks for it before a logout.
    void saveSettings();
    void connect2App();
    // Takes the primary screen's size into the settings record.
    void reloadScreenSize();
    void start();
    void configChanged();

protected:
    bool event(QEvent *event) override;

private slots:
    void retryDevice();
    void followPrimaryScreen(QScreen *screen);

private:
    void setUpCalibration();
    void deviceOpened();
    void deviceLost();
    void sendDeviceState(bool connected);
    void setUpOutputs();
    void stopWorkers();

    Environment m_environment;
    Tray *m_tray = nullptr;
    QTimer m_blinkTimer;
    // Re-opens the device after a loss; stopping the driver cancels it.
    QTimer m_retryTimer;
    Driver *m_driver = nullptr;
    Processor *m_processor = nullptr;
    std::unique_ptr<PacketQueue> m_queue;
    Connect2App *m_link = nullptr;
    // The uinput outputs, when the environment gave none.
    std::unique_ptr<UinputInputSink> m_uinputSink;
    std::unique_ptr<UinputTouchInjector> m_uinputInjector;
    std::unique_ptr<UinputDigitizer> m_uinputDigitizer;
    std::unique_ptr<ProcessControl> m_ownProcessControl;
    std::unique_ptr<VirtualDriverCommunicator> m_virtualDriver;
    QPointer<QScreen> m_primaryScreen;
    std::atomic<bool> m_mouseMode {true};
    bool m_blinkPhase = false;
    bool m_running = false;
    bool m_quitting = false;
    bool m_retryLogged = false;

    std::function<void()> m_locateScreen;
    std::function<void()> m_locateShortcut;
    std::function<void(QEvent *)> m_samplingEvent;
    // The calibration run; its sampler is fed by the processing thread and
    // must outlive it.
    std::unique_ptr<CalibrationSampler> m_sampler;
    CalibrationSession *m_calibration = nullptr;
};
