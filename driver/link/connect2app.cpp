/*
 * Runs the link to the whiteboard application over two local pipes, one per direction. A thread
 * run makes one pass: it either opens missing pipes, starts their waits for a client and returns,
 * or announces the device state and answers requests until reading ends. restartLater() schedules
 * a further pass through a single-shot timer. Requests to switch multi-write reach the receiver as
 * events, with the wanted state in m_pendingSwitch. stop() ends the link thread first and then the
 * two waits before it closes the pipes.
 */
#include "link/connect2app.h"

#include "platform/eventhandoff.h"
#include "link/appmessage.h"
#include "settings/config.h"
#include "link/connectthread.h"
#include "device/deviceinfo.h"
#include "link/pipe.h"
#include "platform/pipelocal.h"

#include <QCoreApplication>
#include <QEvent>

const char *const Connect2App::ReadPipeName = "mynamedpipe2";
const char *const Connect2App::WritePipeName = "mynamedpipe1";

Connect2App::Connect2App(QObject *parent)
    : Connect2App(std::make_unique<PipeLocal>(), std::make_unique<PipeLocal>(), parent)
{
}

Connect2App::Connect2App(std::unique_ptr<Pipe> readPipe, std::unique_ptr<Pipe> writePipe, QObject *parent)
    : QThread(parent)
    , m_readPipe(std::move(readPipe))
    , m_writePipe(std::move(writePipe))
    , m_eventReceiver(parent)
{
    m_writeConnect = new ConnectThread(m_writePipe.get(), this);
    m_readConnect = new ConnectThread(m_readPipe.get(), this);
    m_restartTimer.setSingleShot(true);
    QObject::connect(&m_restartTimer, &QTimer::timeout, this, [this] {
        if (!m_stopping)
            start();
    });
}

Connect2App::~Connect2App()
{
    stop();
}

void Connect2App::setMouseModeSource(std::function<bool()> source)
{
    m_mouseModeSource = std::move(source);
}

bool Connect2App::mouseMode() const
{
    return m_mouseModeSource ? m_mouseModeSource() : true;
}

void Connect2App::postEvent(int type)
{
    if (QObject *receiver = m_eventReceiver.load())
        EventHandoff::post(receiver, new QEvent(QEvent::Type(type)));
}

void Connect2App::requestSwitch(bool on)
{
    // A negative old value means no request was waiting, so an event is posted; otherwise only the
    // value is replaced. On followed by off before it is taken leaves 0 and one event, so the
    // value, not the event type, holds the latest request.
    if (m_pendingSwitch.exchange(on ? 1 : 0) < 0)
        postEvent(on ? DriverEventMultiWriteOn : DriverEventMultiWriteOff);
}

int Connect2App::write(const char *buffer, int n)
{
    // Noted beforehand, so a write to a pipe that had no client does not interrupt the read.
    const bool wasConnected = m_writePipe->isConnected();
    const int written = m_writePipe->write(buffer, n);
    // The pipe dropped a client that went away or stopped reading: end the
    // serving pass as for a disconnect, so both pipes are made anew.
    if (written != n && wasConnected && !m_writePipe->isConnected())
        m_readPipe->interrupt();
    return written;
}

void Connect2App::handleRequest(const uchar *request)
{
    const AppRequestAction action = decodeAppRequest(request, AppRequestSize);
    switch (action.kind) {
    case AppRequestAction::ReplySwitchAbility:
        write(AppMessageBuilder::switchAbility(g_deviceInfo.canSwitchMultiWrite));
        break;
    case AppRequestAction::MultiWriteOn:
        qDebug("Debug: Notify device open multi write");
        m_multiWrite = true;
        requestSwitch(true);
        break;
    case AppRequestAction::MultiWriteOff:
        qDebug("Debug: Notify device close multi write");
        m_multiWrite = false;
        requestSwitch(false);
        break;
    case AppRequestAction::ReplyTouchMode:
        write(AppMessageBuilder::touchMode(mouseMode()));
        break;
    case AppRequestAction::Nothing:
    case AppRequestAction::Incomplete:
        break;
    case AppRequestAction::WrongCode:
        // The code is printed as a signed byte widened to int, so 0x80
        // shows as ffffff80; the log line has always had that form.
        qDebug("Debug: Receive wrong data from app: 0x%02x", unsigned(int(qint8(action.code))));
        break;
    }
}

void Connect2App::servePass()
{
    if (m_stopping)
        return;

    // Set instead of returning at once, so the write pipe is opened in the same pass and both can
    // wait for the application together.
    bool reopenedRead = false;
    // A wait that ended is joined before its pipe is opened again.
    if (!m_readConnect->isRunning())
        m_readConnect->join();
    if (!m_writeConnect->isRunning())
        m_writeConnect->join();
    if (!m_readPipe->isConnected() && !m_readConnect->isRunning()) {
        if (m_readPipe->open(Pipe::DirectionRead, QLatin1String(ReadPipeName)))
            m_readConnect->start();
        reopenedRead = true;
    }
    if (!m_writePipe->isConnected() && !m_writeConnect->isRunning()) {
        if (m_writePipe->open(Pipe::DirectionWrite, QLatin1String(WritePipeName)))
            m_writeConnect->start();
        m_linked = false;
        return;
    }
    if (reopenedRead) {
        m_linked = false;
        return;
    }

    if (m_writePipe->isConnected()) {
        const bool connected = g_config && g_config->deviceConnected;
        write(AppMessageBuilder::deviceState(connected, g_deviceInfo.deviceType));
    }
    if (!m_readPipe->isConnected())
        return;

    m_linked = true;
    uchar request[AppRequestSize];
    // A read that gives fewer than 4 bytes ends the serving, so a partial request is not decoded.
    while (!m_stopping && m_readPipe->read(reinterpret_cast<char *>(request), AppRequestSize) == AppRequestSize)
        handleRequest(request);

    // The application went away (or the link is stopping).
    m_multiWrite = false;
    // Both are closed together, so the next pass opens both again.
    m_readPipe->close();
    m_writePipe->close();
    m_linked = false;
}

void Connect2App::run()
{
    RunFence::Scope runScope(m_runFence);
    servePass();
}

void Connect2App::restartLater()
{
    if (m_stopping)
        return;
    // Starting a pending timer again only moves it, so several calls lead to one start. A QTimer
    // must be started on its own thread.
    m_restartTimer.start(m_restartDelayMs);
}

void Connect2App::stop()
{
    // Set first, so a pass that begins now returns at once and the timer's callback starts
    // nothing.
    m_stopping = true;
    m_restartTimer.stop();
    // The link thread first, so it opens nothing more; then the waits for
    // the application.
    m_readPipe->interrupt();
    m_writePipe->interrupt();
    wait();
    m_runFence.join();
    // Repeated because the link thread may have opened a pipe and started a wait after the first
    // interrupts.
    m_readPipe->interrupt();
    m_writePipe->interrupt();
    m_readConnect->wait();
    m_writeConnect->wait();
    m_readConnect->join();
    m_writeConnect->join();
    // Closed only after the waits are joined, as those threads were given these pipes.
    m_readPipe->close();
    m_writePipe->close();
    m_linked = false;
    m_multiWrite = false;
}
