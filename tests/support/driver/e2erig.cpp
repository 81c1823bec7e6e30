/*
 * Builds and tears down a complete driver around a simulated frame. start() writes the collected
 * settings to config.ini, creates the config and then builds a MainWidget from an Environment
 * whose callbacks and pointers lead back to members of the rig. The widget therefore has to go
 * before the rig's members do. restart() replaces the widget and the config but keeps the frame,
 * the sinks and what they recorded.
 */
#include "e2erig.h"

#include "settings/config.h"
#include "fakeframeport.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "pipeline/processor.h"
#include "touchoutput/touchoutputselector.h"

#include <QSettings>

namespace {

// Counts every open, failed ones too.
class CountingFramePort : public FakeFramePort
{
public:
    CountingFramePort(SimulatedFrame *frame, std::atomic<int> *attempts)
        : FakeFramePort(frame)
        , m_attempts(attempts)
    {
    }
    bool open() override
    {
        ++*m_attempts;
        return FakeFramePort::open();
    }

private:
    std::atomic<int> *m_attempts;
};

} // namespace

E2eRig::E2eRig()
{
    Paths::setRuntimeDir(m_runtime.path());
    Clock::setInstance(&clock);
    // The driver scrambles with the key of its settings; config.ini names
    // none, so the frame uses the built-in one.
    frame.setKey(Config::builtInReportKey());
}

E2eRig::~E2eRig()
{
    // Teardown runs opposite to setup: the widget goes first, then the config, and last the clock
    // and runtime folder that both were built on.
    quit();
    m_widget.reset();
    releaseConfig();
    Clock::setInstance(nullptr);
    Paths::setRuntimeDir(QString());
}

QString E2eRig::socketFolder() const
{
    return m_runtime.path() + QStringLiteral("/tacvane");
}

Processor *E2eRig::processor() const
{
    return m_widget ? m_widget->processor() : nullptr;
}

void E2eRig::writeSettings()
{
    QSettings s(Paths::writablePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("General"));
    for (auto it = m_settings.constBegin(); it != m_settings.constEnd(); ++it)
        s.setValue(it.key(), it.value());
    s.endGroup();
    s.sync();
}

void E2eRig::start()
{
    writeSettings();
    createConfig();
    MainWidget::Environment environment;
    environment.makePort = [this]() {
        auto *port = new CountingFramePort(&frame, &m_openAttempts);
        // Reads wait for the next scripted report instead of timing out, so
        // an idle frame is not taken for a lost one.
        port->setRealWaitMs(60000);
        // A bare pointer to the newest port; the rig does not delete it.
        m_port = port;
        ++m_portsMade;
        return port;
    };
    if (!machineOutputs) {
        // touchOutput is read when the widget asks for it, while the digitizer pointer is copied
        // here and so must be set before start().
        environment.touchOutput = [this]() { return touchOutput; };
        environment.digitizer = digitizer;
        environment.inputSink = &mouse;
        environment.touchInjector = &injector;
    }
    environment.processControl = &processes;
    environment.setUpProcessor = [this](Processor *processor) {
        // Evaluated at the moment the processor is handed over, since the sinks' counters say
        // nothing about order when read later.
        m_outputsReadyBeforeProcessing = !processor->isRunning() && mouse.opens() == 1 && injector.initCount() > 0;
    };
    environment.deviceRetryMs = RetryMs;
    environment.linkRestartMs = LinkRestartMs;
    m_widget = std::make_unique<MainWidget>(environment);
}

void E2eRig::quit()
{
    if (m_widget)
        m_widget->quit();
}

void E2eRig::restart()
{
    quit();
    m_widget.reset();
    releaseConfig();
    start();
}
