/*
 * Plays the application's side of the driver's two local sockets: requests go out on one, messages
 * come in on the other. Incoming bytes gather in m_buffer, from which nextMessage cuts whole
 * messages by the length their first bytes announce. The driver runs in the same process, so the
 * waiting loops keep turning the event loop; a plain blocking wait would stop the very code being
 * waited for. Connect before sending or receiving: without an open descriptor those calls fail at
 * once.
 */
#include "apppeer.h"

#include "link/connect2app.h"
#include "platform/paths.h"
#include "platform/pipelocal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Waits until fd is readable, keeping the caller's event loop turning: the
// driver under test lives in this process and restarts its link through it.
// 1 readable, 0 time out, -1 error.
int waitReadable(int fd, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 left = timeoutMs - timer.elapsed();
        struct pollfd pfd = {fd, POLLIN, 0};
        // Sleeps at most 5 ms at a time, so events get their turn even when 1000 ms are left. With
        // no time left it still polls once.
        const int r = ::poll(&pfd, 1, int(qBound<qint64>(0, left, 5)));
        // An interrupted poll is no error; it goes on to the time check.
        if (r < 0 && errno != EINTR)
            return -1;
        if (r > 0)
            return 1;
        if (left <= 0)
            return 0;
    }
}
} // namespace

AppPeer::AppPeer(const QString &socketFolder)
    : m_folder(socketFolder)
{
    if (m_folder.isEmpty())
        m_folder = Paths::runtimeDir() + QLatin1Char('/') + QLatin1String(PipeLocal::SocketFolderName);
}

AppPeer::~AppPeer()
{
    closeBoth();
}

// Tries until a listener answers or the time is up, at least once even with a timeout of 0. An
// open descriptor in fd is closed first, and after a failure fd holds -1.
bool AppPeer::connectTo(const char *name, int *fd, int timeoutMs)
{
    if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
    }
    const QByteArray path = QFile::encodeName(m_folder + QLatin1Char('/') + QLatin1String(name));
    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    // Refuses a path that fills sun_path completely, since its closing zero byte must fit too.
    if (path.size() >= int(sizeof(addr.sun_path)))
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));

    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Non-blocking while connecting: a listener whose queue is full
        // would otherwise hold the test up indefinitely.
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (s < 0)
            return false;
        // Each try uses a fresh socket. The one that connects is put back into blocking mode;
        // calls that must not block ask for that themselves.
        if (::connect(s, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) == 0) {
            ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);
            *fd = s;
            return true;
        }
        ::close(s);
        if (timer.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
}

bool AppPeer::connectRequests(int timeoutMs)
{
    return connectTo(Connect2App::ReadPipeName, &m_requestFd, timeoutMs);
}

bool AppPeer::connectMessages(int timeoutMs)
{
    // Bytes left from an earlier connection, such as half a message, would shift the start of
    // every message after them.
    m_buffer.clear();
    m_framingError = false;
    return connectTo(Connect2App::WritePipeName, &m_messageFd, timeoutMs);
}

bool AppPeer::connectBoth(int timeoutMs)
{
    closeBoth();
    // Messages connect first, and requests only once that connection is accepted. Each of the four
    // steps has the full timeout, so the whole may take up to four times as long.
    return connectMessages(timeoutMs) && waitAccepted(timeoutMs) && connectRequests(timeoutMs)
           && waitAccepted(timeoutMs);
}

bool AppPeer::waitAccepted(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // A connection counts as pending while its socket file still exists, so this relies on the
    // driver removing the file when it accepts. A closed descriptor is not waited for.
    auto pending = [this](int fd, const char *name) {
        return fd >= 0 && QFile::exists(m_folder + QLatin1Char('/') + QLatin1String(name));
    };
    for (;;) {
        if (!pending(m_requestFd, Connect2App::ReadPipeName) && !pending(m_messageFd, Connect2App::WritePipeName))
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
}

void AppPeer::closeRequests()
{
    if (m_requestFd >= 0)
        ::close(m_requestFd);
    // The -1 makes a second close do nothing, which the destructor relies on after an explicit
    // close.
    m_requestFd = -1;
}

void AppPeer::closeMessages()
{
    if (m_messageFd >= 0)
        ::close(m_messageFd);
    m_messageFd = -1;
}

void AppPeer::closeBoth()
{
    closeRequests();
    closeMessages();
}

bool AppPeer::sendBytes(const QByteArray &bytes)
{
    if (m_requestFd < 0)
        return false;
    // The link's serving pass is started from this thread's event loop; a
    // send that blocked on a full socket would keep it from ever starting.
    // So a full socket lets events through until the link reads again.
    QElapsedTimer timer;
    timer.start();
    int sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a connection closed at the other end into an error return; otherwise
        // SIGPIPE could end the whole process.
        const ssize_t k = ::send(m_requestFd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The time runs from the start of the send, not from the last progress.
            if (timer.elapsed() >= SendTimeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            pollfd pfd {m_requestFd, POLLOUT, 0};
            ::poll(&pfd, 1, 1);
            continue;
        }
        if (k <= 0)
            return false;
        // A send may take only part of the bytes; the next round goes on from there.
        sent += int(k);
    }
    return true;
}

bool AppPeer::sendRequest(quint8 code, quint8 argument)
{
    // A request is always four bytes: code, argument and two zeros.
    const char request[4] = {char(code), char(argument), 0, 0};
    return sendBytes(QByteArray(request, 4));
}

// Gives the full length of the message that starts at data, 0 when more bytes are needed to tell,
// or -1 for an unknown first byte. The length may be greater than size.
int AppPeer::messageLength(const char *data, int size)
{
    if (size < 1)
        return 0;
    switch (quint8(data[0])) {
    case AppMessageCommand:
        if (size < 8)
            return 0;
        // The command number sits in bytes 4 to 7, so eight bytes must be in before the choice
        // between 12 and 8.
        return qFromLittleEndian<qint32>(data + 4) == AppCommandGestureEraser ? 12 : 8;
    case AppMessageSwitchAbility:
    case AppMessageTouchMode:
        return 5;
    case AppMessageDeviceState:
        return 6;
    case AppMessageTouchPoints:
        if (size < 3)
            return 0;
        // Bytes 1 and 2 hold the number of points: three points make the header plus three
        // records.
        return AppMessageBuilder::TouchPointsHeaderSize
               + qFromLittleEndian<quint16>(data + 1) * AppMessageBuilder::TouchPointRecordSize;
    default:
        return -1;
    }
}

// True means that the connection still stands, not that bytes came: a timeout also gives true.
// Callers compare the buffer's size to tell the two apart.
bool AppPeer::receive(int timeoutMs)
{
    if (m_messageFd < 0)
        return false;
    const int r = waitReadable(m_messageFd, timeoutMs);
    if (r <= 0)
        return r == 0;
    char chunk[65536];
    const ssize_t k = ::recv(m_messageFd, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (k > 0) {
        m_buffer.append(chunk, int(k));
        return true;
    }
    if (k < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    return false;
}

QByteArray AppPeer::nextMessage(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int length = messageLength(m_buffer.constData(), m_buffer.size());
        if (length < 0) {
            // The unknown bytes stay in the buffer, so later calls fail too until connectMessages
            // clears it.
            m_framingError = true;
            return QByteArray();
        }
        if (length > 0 && m_buffer.size() >= length) {
            // Bytes of the next message stay behind: 13 bytes that start with an 8-byte command
            // leave 5.
            const QByteArray message = m_buffer.left(length);
            m_buffer.remove(0, length);
            return message;
        }
        // With no time left, still take what has already arrived.
        const qint64 left = qMax<qint64>(0, timeoutMs - timer.elapsed());
        const int before = m_buffer.size();
        // Stops when the connection is gone, or when the time is up and the last read brought
        // nothing. A partial message stays in the buffer for the next call.
        if (!receive(int(left)) || (left == 0 && m_buffer.size() == before))
            return QByteArray();
    }
}

QByteArray AppPeer::nextReply(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QByteArray message = nextMessage(int(qMax<qint64>(0, timeoutMs - timer.elapsed())));
        // Skips device state messages, which may come between a request and its reply. An empty
        // result, from a timeout or an error, ends the loop as well.
        if (message.isEmpty() || quint8(message.at(0)) != AppMessageDeviceState)
            return message;
    }
}

bool AppPeer::noMessageWithin(int timeoutMs)
{
    // Only growth counts, so bytes buffered earlier do not matter. The wait lasts the full time
    // even when bytes arrive, but ends early if the connection is lost.
    const int before = m_buffer.size();
    QElapsedTimer timer;
    timer.start();
    qint64 left;
    while ((left = timeoutMs - timer.elapsed()) > 0) {
        if (!receive(int(left)))
            break;
    }
    return m_buffer.size() == before;
}

bool AppPeer::closedByDriver(int fd, int timeoutMs, bool keepBytes)
{
    if (fd < 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        if (waitReadable(fd, int(left)) <= 0)
            return false;
        char chunk[4096];
        const ssize_t k = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        // A read of 0 bytes is the orderly end of the stream, which comes only after the bytes
        // sent before it; hence the loop reads on until then. Lasting errors count as closed too.
        if (k == 0 || (k < 0 && errno != EAGAIN && errno != EINTR))
            return true;
        if (k > 0 && keepBytes)
            m_buffer.append(chunk, int(k));
    }
}

bool AppPeer::messagesClosedByDriver(int timeoutMs)
{
    // Bytes read while waiting are kept, so nextMessage can still hand out what the driver sent
    // before closing.
    return closedByDriver(m_messageFd, timeoutMs, true);
}

bool AppPeer::requestsClosedByDriver(int timeoutMs)
{
    // Bytes from the request socket are dropped; in m_buffer they would break the framing of the
    // messages.
    return closedByDriver(m_requestFd, timeoutMs, false);
}
