/*
 * Blocks in the pipe's connect() inside a run fence, then lets the thread end.
 */
#include "link/connectthread.h"

#include "link/pipe.h"

ConnectThread::ConnectThread(Pipe *pipe, QObject *parent)
    : QThread(parent)
    , m_pipe(pipe)
{
}

void ConnectThread::run()
{
    RunFence::Scope runScope(m_runFence);
    m_pipe->connect();
}
