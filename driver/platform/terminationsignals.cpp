/*
 * Carries termination signals from an asynchronous handler into Qt's event loop through a socket
 * pair. The handler writes one byte holding the signal number, the notifier sees the read end
 * become ready, and readPending() emits received() for each byte. The descriptors and previous
 * handlers are globals, because a signal handler gets no object, so only the instance that set
 * them up may undo them.
 */
#include "platform/terminationsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

// Written by the handler, read by the GUI thread; -1 while no instance.
volatile sig_atomic_t g_writeFd = -1;
int g_readFd = -1;
struct sigaction g_previous[kSignalCount];

void onSignal(int number)
{
    // The handler can run between a failed call and its errno check, so write() must not leave its
    // own value behind.
    const int saved = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // A full pipe already holds a request to quit; dropping more is fine.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (g_writeFd >= 0) {
        qCritical("Critical: Termination signals are already handled");
        return;
    }
    int fds[2];
    // Non-blocking on both ends: the handler cannot hang on a full buffer, and the loop in
    // readPending() ends once the socket is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        qCritical("Critical: Cannot watch termination signals, error code: %d", errno);
        return;
    }
    g_readFd = fds[0];
    g_writeFd = fds[1];
    m_notifier = new QSocketNotifier(g_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Handlers are restored before the descriptors are closed, or a late signal could write to a
    // closed or reused number.
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    const int writeFd = g_writeFd;
    g_writeFd = -1;
    ::close(writeFd);
    ::close(g_readFd);
    g_readFd = -1;
}

void TerminationSignals::readPending()
{
    unsigned char bytes[16];
    ssize_t n;
    while ((n = ::read(g_readFd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            qDebug("Debug: Signal %d received, quitting", int(bytes[i]));
            emit received(int(bytes[i]));
        }
    }
}
