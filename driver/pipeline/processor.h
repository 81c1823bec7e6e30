#pragma once

#include "device/driverevent.h"
#include "pipeline/processortouchmapping.h"
#include "platform/runfence.h"
#include "device/touchpacket.h"

#include <QPointF>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class Connect2App;
class InputSink;
class PacketQueue;
class ProcessControl;
class TouchInjection;
class TouchInjector;
class VirtualDriverCommunicator;

enum ProcessorMode : qint32 {
    ProcessorModeLocateScreen = 0,
    ProcessorModeLocateShortcut = 1,
    ProcessorModeNormal = 2,
};

// The mouse-emulation state machine.
enum MouseState : qint32 {
    MouseStateGestureStart = 0,
    MouseStateLeftDown = 1,
    MouseStateIdle = 2,
    MouseStateRightDown = 3,
    MouseStateRightClicked = 4,
    MouseStateHover = 5,
    MouseStateRoam = 6,
    MouseStateScroll = 9,
    MouseStatePage = 10,
    MouseStateZoom = 11,
    MouseStatePageUp = 13,
    MouseStatePageDown = 14,
};

// What Processor::sendMouseEvent sends.
enum MouseAction : qint32 {
    MouseActionLeftDown = 1,
    MouseActionLeftUp = 2,
    MouseActionRightDown = 3,
    MouseActionRightUp = 4,
    MouseActionMove = 5,
    MouseActionWheelForward = 7,
    MouseActionWheelBackward = 8,
};

// The processing thread: takes packets off the queue in arrival order and
// runs each through the pipeline. During calibration every packet goes to
// the calibration sampler; otherwise the camera flip, the edge shortcuts,
// one output (touch injection, the virtual digitizer or mouse emulation),
// the pen holder and the palm test (quick start and gesture eraser).
//
// Set everything up before start(): the queue, the link, the touch output
// (initInjection() or setVirtualDriver() with a digitizer built over
// touchOutputMapping()), the input sink and the process control. The mode
// and the quick-start path may change while it runs. stop() and the end of
// the thread release what is held; on a lost device call requestReset().
// The pipeline functions are public so tests can drive them on their own
// thread with the thread not running.
class Processor : public QThread
{
    Q_OBJECT
public:
    // Posted to parent() when the locate shortcut's contact lifts.
    // The longest wait for a packet, so the running flag is looked at.
    static constexpr int DefaultQueueWaitMs = 5;
    static constexpr int StopWaitMs = 3000;
    // A shortcut hit sooner than this after the last one is an ordinary touch.
    static constexpr qint64 ShortcutDebounceMs = 200;
    // Pauses after the gesture eraser lifted the contacts, so the touch
    // output has ended them before the application erases.
    static constexpr int EraserInjectionPauseMs = 100;
    static constexpr int EraserDigitizerPauseMs = 200;
    static constexpr int EraserDigitizerExtraPauseMs = 100;
    static constexpr qint32 WheelStep = 30;
    static constexpr qint32 MouseAbsoluteLimit = 65534;
    static constexpr quint8 KeyScanCode = 0x45;

    // The sampler of the calibration screens: gets every packet in modes 0
    // and 1, on the processing thread. It keeps its own sums.
    using SampleHook = std::function<void(const TouchPacket &)>;

    explicit Processor(QObject *parent = nullptr);
    ~Processor() override;

    void setPacketQueue(PacketQueue *queue) { m_queue = queue; }
    void setMode(ProcessorMode mode) { m_mode = mode; }
    ProcessorMode mode() const { return ProcessorMode(m_mode.load()); }
    void setConnect2App(Connect2App *link) { m_link = link; }
    // The opened digitizer, or null. Not owned.
    void setVirtualDriver(VirtualDriverCommunicator *digitizer) { m_virtualDriver = digitizer; }
    // Sets the injector up (TouchOutputSetup::initInjection, which also sets
    // the output flags and mouseMode) and uses it when that succeeded.
    // Returns the injection-on flag. Not owned.
    bool initInjection(TouchInjector *injector, std::atomic<bool> &mouseMode);
    bool isInjectionOn() const { return m_injectionOn; }
    // Where emulated mouse and key input goes; null drops it. Not owned.
    void setInputSink(InputSink *sink) { m_sink = sink; }
    // Process lookup and start for the quick start; null disables it. Not owned.
    void setProcessControl(ProcessControl *control) { m_processControl = control; }
    // The quick-start program; any thread. The constructor takes the
    // record's value; call again whenever the setting changes.
    void setQuickStartPath(const QString &path);
    QString quickStartPath() const;
    // Pauses of the gesture eraser go through this (tests keep them out of
    // real time). Default: QThread::msleep.
    void setSleepFunction(std::function<void(int)> sleep) { m_sleep = std::move(sleep); }
    void setQueueWaitMs(int ms) { m_queueWaitMs = ms; }

    // The calibration mapping the touch outputs should use.
    const ProcessorTouchMapping *touchOutputMapping() const { return &m_mapping; }

    // Calibration sampling: sample runs on the processing thread; reset is
    // what resetSampling() calls, from whichever thread calls that, so it
    // must be safe against a packet being sampled. Set before start().
    void setSampleHook(SampleHook sample, std::function<void()> reset = {})
    {
        m_sampleHook = std::move(sample);
        m_sampleResetHook = std::move(reset);
    }
    // Clears the sampler's sums, count and window (the calibration screens
    // call it when a run ends or is cancelled).
    void resetSampling();

    // Releases what emulation and touch output hold (buttons, contacts) and
    // returns the state machine to idle; any thread. While the thread runs it
    // happens before the next packet; the thread also does it when it ends.
    void requestReset();

    // --- the pipeline; processing thread only
    void dispatchPacket(TouchPacket *packet);
    void sampleForCalibration(const TouchPacket &packet);
    bool detectShortcut(const TouchPacket &packet);
    void checkPenHolder(const TouchPacket &packet);
    void checkBigContact(TouchPacket *packet);
    void eraseByGesture(TouchPacket *packet);
    void sendTouchPoints(const TouchPacket &packet);
    void emulateMouse(TouchPacket *packet);
    // a and b in screen pixels.
    void handleTwoFingerGesture(const QPointF &a, const QPointF &b);
    // x and y in device units.
    void sendMouseEvent(double x, double y, int code);
    void sendKeyEvent(int code, int kind);
    void releaseHeld();

    MouseState mouseState() const { return m_state; }
    bool isEraserActive() const { return m_eraserActive; }
    bool isShortcutLatched() const { return m_shortcutLatched; }

    // The shortcut index of y in a strip from top to bottom cut into count
    // slices: y on a boundary belongs to the slice above it; the result is
    // kept within 0..count - 1 (count below 1 counts as 1).
    static int shortcutIndex(double top, double bottom, int count, double y);
    // Absolute mouse coordinate (0..65534) of a calibrated value: doubled,
    // truncated toward zero and clamped; not finite gives 0.
    static qint32 absoluteCoordinate(double calibrated);

public slots:
    void start();
    // Clears the running flag and waits up to StopWaitMs for the thread;
    // true when it finished.
    bool stop();

protected:
    void run() override;

private:
    enum class Output { Injection, Digitizer, Mouse };
    Output chooseOutput() const;
    void output(TouchPacket *packet, Output out);
    void startQuickProgram();
    void writeCommand(qint32 command);
    bool linkConnected() const;
    bool multiWrite() const;
    void post(int type);
    void sleepMs(int ms);
    qint64 now() const;

    PacketQueue *m_queue = nullptr;
    MouseState m_state = MouseStateIdle;
    double m_lastX = 0, m_lastY = 0;
    double m_pressX = 0, m_pressY = 0;
    std::atomic<bool> m_running {false};
    RunFence m_runFence;
    std::atomic<int> m_mode {ProcessorModeNormal};
    bool m_eraserActive = false;
    quint8 m_penHolderBits = 0;
    Connect2App *m_link = nullptr;
    qint64 m_lastClickTime = 0;
    VirtualDriverCommunicator *m_virtualDriver = nullptr;
    bool m_injectionOn = false;

    // Edge shortcuts.
    qint64 m_lastShortcutHit = 0;
    bool m_shortcutLatched = false;
    bool m_locateArmed = false;

    // Mouse emulation.
    int m_primary = 0;
    bool m_twoFingersBefore = false;
    qint64 m_holdStart = 0;
    bool m_holdCancelled = false;
    bool m_moved = false;
    QPointF m_gestureMid;
    double m_gestureDistance = 0;

    ProcessorTouchMapping m_mapping;
    std::unique_ptr<TouchInjection> m_injection;
    InputSink *m_sink = nullptr;
    ProcessControl *m_processControl = nullptr;
    std::shared_ptr<const QString> m_quickStartPath;
    QString m_refusedQuickStartPath;
    SampleHook m_sampleHook;
    std::function<void()> m_sampleResetHook;
    std::function<void(int)> m_sleep;
    int m_queueWaitMs = DefaultQueueWaitMs;
    std::atomic<bool> m_resetRequested {false};
};
