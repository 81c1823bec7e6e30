/*
 * Wires the frame's key, the fake clock and the temporary home into process-wide settings for the
 * object's lifetime, so the lifetimes of two rigs must not overlap.
 */
#include "simulatedframerig.h"

#include "settings/config.h"
#include "fakeframeport.h"
#include "platform/paths.h"

#include <QEvent>

SimulatedFrameRig::SimulatedFrameRig()
{
    config = new Config;
    config->setReportKey(frame.key());
    g_config = config;
    Clock::setInstance(&clock);
    Paths::setHome(home.path());
}

SimulatedFrameRig::~SimulatedFrameRig()
{
    Paths::setHome(QString());
    Clock::setInstance(nullptr);
    // A test may have put another record in g_config; only our own pointer is cleared before the
    // delete.
    if (g_config == config)
        g_config = nullptr;
    delete config;
}

FakeFramePort *SimulatedFrameRig::newPort()
{
    auto *port = new FakeFramePort(&frame);
    port->setReportKey(frame.key());
    return port;
}

QString SimulatedFrameRig::settingsDir() const
{
    return Paths::settingsDir();
}

bool SimulatedFrameRig::event(QEvent *e)
{
    if (e->type() >= QEvent::Type(1001) && e->type() <= QEvent::Type(1007)) {
        m_events.append(int(e->type()));
        return true;
    }
    return QObject::event(e);
}
