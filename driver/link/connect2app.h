#pragma once

#include "device/driverevent.h"
#include "link/appmessagebuilder.h"
#include "platform/runfence.h"

#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class ConnectThread;
class Pipe;

// The link to the whiteboard application.
//
// Each run of the thread is one serving pass: it creates the pipes that are
// missing and waits for the application on them; once both are connected it
// sends the device state and serves requests until the application goes
// away, then closes both pipes. The owner restarts the thread after every
// pass (restartLater()), so the link comes back by itself.
//
// write() may be called from any thread; every message goes out whole.
// Senders ask isConnected() first.
class Connect2App : public QThread
{
    Q_OBJECT
public:
    // The application writes requests into ReadPipeName and reads messages
    // from WritePipeName.
    static const char *const ReadPipeName;
    static const char *const WritePipeName;
    // Pause between two serving passes.
    static constexpr int DefaultRestartDelayMs = 500;
    // Serves over local sockets. Multi-write requests are posted to parent
    // as DriverEventMultiWriteOn / Off.
    explicit Connect2App(QObject *parent = nullptr);
    // Serves over the given pipes (tests).
    Connect2App(std::unique_ptr<Pipe> readPipe, std::unique_ptr<Pipe> writePipe, QObject *parent = nullptr);
    ~Connect2App() override;

    // Whether a serving pass is reading requests.
    bool isConnected() const { return m_linked.load(); }

    // Writes one message whole; the result is that of the pipe (n or 0).
    int write(const char *buffer, int n);
    int write(const AppMessageBuilder &message) { return write(message.data(), message.size()); }

    // The application's multi-write mode: set by its requests, cleared when
    // the application goes away; the owner clears it when a device opens.
    bool isMultiWriteMode() const { return m_multiWrite.load(); }
    void setMultiWriteMode(bool on) { m_multiWrite = on; }

    // The multi-write switch the application asked for last and that the
    // receiver has not taken yet: 1 on, 0 off, -1 none. Requests coalesce:
    // while one is pending no further event is posted, the pending value
    // just follows the latest request, so a peer that floods requests
    // cannot queue events without bound. The receiver of the event takes
    // the value (and clears it) on the GUI thread.
    int takePendingSwitch() { return m_pendingSwitch.exchange(-1); }

    // Where the multi-write events go; parent() unless set. The receiver
    // must outlive the link or stop() must be called first.
    void setEventReceiver(QObject *receiver) { m_eventReceiver = receiver; }
    // The answer to the touch-mode request (true: the driver works as a
    // mouse). Set it before the link starts; it is called on the link
    // thread, so it must read thread-safe state. Default: true.
    void setMouseModeSource(std::function<bool()> source);

    void setRestartDelay(int ms) { m_restartDelayMs = ms; }
    int restartDelay() const { return m_restartDelayMs; }

    // One serving pass; run() calls it. Public for tests that drive the
    // link over scripted pipes on their own thread.
    void servePass();
    // Serves one request of AppRequestSize bytes.
    void handleRequest(const uchar *request);

    // Ends every wait of the link, waits for its threads, closes both pipes
    // and clears the link flag. Afterwards the link does not restart. Call
    // from the thread that owns the object.
    void stop();

public slots:
    // Starts the next pass after restartDelay(), unless stopped. Connect the
    // thread's finished() signal to a slot that calls this.
    void restartLater();

protected:
    void run() override;

private:
    void init();
    bool mouseMode() const;
    void postEvent(int type);
    void requestSwitch(bool on);

    std::unique_ptr<Pipe> m_readPipe;
    std::unique_ptr<Pipe> m_writePipe;
    ConnectThread *m_writeConnect = nullptr;
    ConnectThread *m_readConnect = nullptr;
    std::atomic<bool> m_linked {false};
    std::atomic<bool> m_multiWrite {false};
    std::atomic<bool> m_stopping {false};
    std::atomic<int> m_pendingSwitch {-1};
    RunFence m_runFence;
    std::atomic<QObject *> m_eventReceiver {nullptr};
    std::function<bool()> m_mouseModeSource;
    int m_restartDelayMs = DefaultRestartDelayMs;
    QTimer m_restartTimer;
};
