#include "link/connectthread.h"

#include "link/pipe.h"

ConnectThread::ConnectThread(Pipe *pipe, QObject *parent)
    : QThread(parent), m_pipe(pipe)
{
}

void ConnectThread::run()
{
    m_pipe->connect();
}
