#include "apppeerlog.h"

#include <QMutex>
#include <QtGlobal>

namespace {
QMutex logLock;
QStringList recorded;
QtMessageHandler previous = nullptr;
bool installed = false;

void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&logLock);
        recorded.append(message);
    }
    if (previous)
        previous(type, context, message);
}
} // namespace

AppPeerLog::AppPeerLog()
{
    QMutexLocker lock(&logLock);
    recorded.clear();
    if (!installed) {
        previous = qInstallMessageHandler(record);
        installed = true;
    }
}

AppPeerLog::~AppPeerLog()
{
    QMutexLocker lock(&logLock);
    if (installed) {
        qInstallMessageHandler(previous);
        installed = false;
    }
    recorded.clear();
}

QStringList AppPeerLog::lines() const
{
    QMutexLocker lock(&logLock);
    return recorded;
}

int AppPeerLog::count(const QString &text) const
{
    QMutexLocker lock(&logLock);
    int n = 0;
    for (const QString &line : recorded) {
        if (line.contains(text))
            ++n;
    }
    return n;
}

void AppPeerLog::clear()
{
    QMutexLocker lock(&logLock);
    recorded.clear();
}
