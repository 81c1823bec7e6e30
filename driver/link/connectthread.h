#pragma once

#include <QThread>

class Pipe;

// Waits for the application on one pipe, then ends. Pipe::interrupt() or
// Pipe::close() ends the wait early.
class ConnectThread : public QThread
{
    Q_OBJECT
public:
    ConnectThread(Pipe *pipe, QObject *parent = nullptr);

protected:
    void run() override;

private:
    Pipe *m_pipe;   // not owned
};
