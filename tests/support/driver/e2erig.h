#pragma once

#include "apppeer.h"
#include "e2einputsink.h"
#include "e2etouchinjector.h"
#include "fakeclock.h"
#include "fakeprocesscontrol.h"
#include "app/mainwidget.h"
#include "simulatedframe.h"
#include "tempsettingsdirs.h"

#include <QMap>
#include <QTemporaryDir>
#include <QVariant>
#include <atomic>
#include <memory>

class FakeFramePort;
class Processor;

// The whole driver without hardware: a SimulatedFrame behind a
// FakeFramePort feeds the real reader thread, packet queue, processing
// thread and application link (on sockets in a private runtime folder),
// all owned by a real MainWidget. Outputs go to recording sinks and an
// AppPeer plays the application. Home, program and runtime folders are
// private, so rigs run in parallel.
class E2eRig
{
public:
    E2eRig();
    ~E2eRig();
    E2eRig(const E2eRig &) = delete;
    E2eRig &operator=(const E2eRig &) = delete;

    // config.ini entries of the group "general", written before start().
    void setSetting(const QString &key, const QVariant &value) { m_settings.insert(key, value); }
    // Builds the main widget, which starts every thread.
    void start();
    // The Quit action.
    void quit();
    // After quit(): a new main widget on the same frame and folders, as the
    // next start of the program.
    void restart();

    SimulatedFrame frame;
    FakeClock clock;
    TempSettingsDirs dirs;
    E2eTouchInjector injector;
    E2eInputSink mouse;
    // The touch output the widget sets up; with Digitizer, the device.
    TouchOutputKind touchOutput = TouchOutputKind::Injection;
    DigitizerDevice *digitizer = nullptr;
    // The machine's own outputs (uinput, chosen as the program chooses) in
    // place of the recording mouse and injector.
    bool machineOutputs = false;
    FakeProcessControl processes;

    MainWidget *widget() const { return m_widget.get(); }
    Processor *processor() const;
    QString runtimeDir() const { return m_runtime.path(); }
    QString socketFolder() const;
    // The ports the reader thread got so far (the first is in use).
    FakeFramePort *port() const { return m_port; }
    int portsMade() const { return m_portsMade; }
    // Opens tried, whether the frame was there or not.
    int openAttempts() const { return m_openAttempts.load(); }
    // The outputs were made ready (InputSink::open, TouchInjector::init)
    // before the processing thread was set up to start.
    bool outputsReadyBeforeProcessing() const { return m_outputsReadyBeforeProcessing; }

    // Short delays so a reconnect costs milliseconds.
    static constexpr int RetryMs = 20;
    static constexpr int LinkRestartMs = 20;

private:
    void writeSettings();

    QTemporaryDir m_runtime;
    QMap<QString, QVariant> m_settings;
    std::unique_ptr<MainWidget> m_widget;
    FakeFramePort *m_port = nullptr;
    int m_portsMade = 0;
    bool m_outputsReadyBeforeProcessing = false;
    std::atomic<int> m_openAttempts {0};
};
