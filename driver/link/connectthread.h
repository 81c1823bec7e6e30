#pragma once

#include "platform/runfence.h"

#include <QThread>

class Pipe;

// Waits for the application on one pipe, then ends. Pipe::interrupt() or
// Pipe::close() ends the wait early.
class ConnectThread : public QThread
{
    Q_OBJECT
public:
    ConnectThread(Pipe *pipe, QObject *parent = nullptr);
    // After wait() or once isRunning() turned false: orders what run() did
    // before the caller's next step (see RunFence).
    void join() const { m_runFence.join(); }

protected:
    void run() override;

private:
    Pipe *m_pipe; // not owned
    RunFence m_runFence;
};
