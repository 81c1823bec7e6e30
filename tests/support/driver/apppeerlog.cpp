/*
 * Collects Qt log messages in one list for the whole process, through a handler that the
 * constructor installs and the destructor replaces with the previous one. The list, the lock and
 * the installed flag are shared by all AppPeerLog objects, so a second object clears what the
 * first recorded, and the first one destroyed ends recording for both.
 */
#include "apppeerlog.h"

#include <mutex>
#include <QtGlobal>

namespace {
std::mutex logLock;
QStringList recorded;
QtMessageHandler previous = nullptr;
bool installed = false;

void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        std::lock_guard<std::mutex> lock(logLock);
        recorded.append(message);
    }
    // The lock is already released here, so a slow previous handler does not hold up threads that
    // log or read the list.
    if (previous)
        previous(type, context, message);
}
} // namespace

AppPeerLog::AppPeerLog()
{
    std::lock_guard<std::mutex> lock(logLock);
    recorded.clear();
    if (!installed) {
        previous = qInstallMessageHandler(record);
        installed = true;
    }
}

AppPeerLog::~AppPeerLog()
{
    std::lock_guard<std::mutex> lock(logLock);
    if (installed) {
        qInstallMessageHandler(previous);
        installed = false;
    }
    recorded.clear();
}

QStringList AppPeerLog::lines() const
{
    std::lock_guard<std::mutex> lock(logLock);
    return recorded;
}

int AppPeerLog::count(const QString &text) const
{
    std::lock_guard<std::mutex> lock(logLock);
    int n = 0;
    for (const QString &line : recorded) {
        if (line.contains(text))
            ++n;
    }
    return n;
}

void AppPeerLog::clear()
{
    std::lock_guard<std::mutex> lock(logLock);
    recorded.clear();
}
