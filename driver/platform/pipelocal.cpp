/*
 * Serves one local client over a Unix stream socket, with blocking waits that another thread can
 * end. open() prepares the folder and listens, connect() checks the peer's user id and swaps the
 * listener for the client socket, and read() and write() use that socket until close(). connect()
 * and read() wait without holding the lock: they register in m_waiters, remember m_generation and
 * poll their socket beside the wake descriptor. close() changes the generation, wakes them and
 * waits for the count to reach zero before it closes a descriptor they may be polling.
 */
#include "platform/pipelocal.h"

#include "platform/paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

const char *const PipeLocal::SocketFolderName = "tacvane";

namespace {

// The name is joined to the folder path, so anything that could lead out of that folder is
// refused, such as "a/b" or "..", and so is an empty name.
bool validSocketName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

} // namespace

PipeLocal::PipeLocal()
    : m_peerUidReader(&PipeLocal::readPeerUid)
{
    // Non-blocking, so draining an idle descriptor returns at once. Without this descriptor
    // connect() and read() refuse to start, since nothing could wake them.
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
        qCritical("Critical: Create pipe wake descriptor failed, error code: %d", errno);
}

PipeLocal::~PipeLocal()
{
    close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

const char *PipeLocal::directionName() const
{
    return m_direction == DirectionRead ? "read" : "write";
}

void PipeLocal::setPeerUidReader(PeerUidReader reader)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_peerUidReader = reader ? std::move(reader) : PeerUidReader(&PipeLocal::readPeerUid);
}

QString PipeLocal::path() const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return QFile::decodeName(m_path);
}

bool PipeLocal::folderIsPrivate(const struct stat &st, uid_t uid)
{
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool PipeLocal::peerAllowed(bool known, uid_t peer, uid_t own)
{
    return known && peer == own;
}

bool PipeLocal::readPeerUid(int fd, uid_t *uid)
{
    struct ucred cred;
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return false;
    *uid = cred.uid;
    return true;
}

QString PipeLocal::socketFolder()
{
    const QString runtime = Paths::runtimeDir();
    if (runtime.isEmpty()) {
        qCritical("Critical: No runtime folder for the application link");
        return QString();
    }
    const QString folder = runtime + QLatin1Char('/') + QLatin1String(SocketFolderName);
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qCritical("Critical: Create pipe folder %s failed, error code: %d", native.constData(), errno);
        return QString();
    }
    // lstat: a symbolic link planted in place of the folder is refused too.
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        qCritical("Critical: Create pipe folder %s failed, error code: %d", native.constData(), errno);
        return QString();
    }
    if (!folderIsPrivate(st, ::getuid())) {
        qCritical("Critical: Pipe folder %s is not private to this user, the application link is not served",
                  native.constData());
        return QString();
    }
    return folder;
}

// Adds one to the eventfd counter, which keeps the descriptor readable until drainWake() resets
// it, so a ring made before the waiter reaches poll() is not lost.
void PipeLocal::ringWake()
{
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        ssize_t r;
        do {
            r = ::write(m_wakeFd, &one, sizeof(one));
        } while (r < 0 && errno == EINTR);
    }
}

void PipeLocal::drainWake()
{
    if (m_wakeFd >= 0) {
        quint64 value;
        while (::read(m_wakeFd, &value, sizeof(value)) < 0 && errno == EINTR) {
        }
    }
}

void PipeLocal::interrupt()
{
    // The flag is set before the ring: a waiter that drains the ring loops back and must find the
    // flag, or it would go to sleep again. It stays set until close() or a successful open(), so
    // later connect() and read() calls end at once too.
    m_interrupted = true;
    ringWake();
}

void PipeLocal::leaveWait()
{
    std::unique_lock<std::mutex> lock(m_lock);
    --m_waiters;
    m_waitersGone.notify_all();
}

void PipeLocal::closeListenerLocked()
{
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        // The -1 makes a second call do nothing, so close() after connect() does not unlink the
        // path again. m_path itself is kept, and path() goes on reporting it while the client is
        // served.
        m_listenFd = -1;
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
}

void PipeLocal::closeSocketsLocked()
{
    if (m_clientFd >= 0) {
        ::close(m_clientFd);
        m_clientFd = -1;
    }
    closeListenerLocked();
    m_path.clear();
    m_connected = false;
}

void PipeLocal::close()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Anyone waiting on these sockets must leave before they are closed, or
    // a descriptor number could be reused under a poll().
    ++m_generation;
    // Rings on every pass because one waiter's drain can swallow the ring meant for another.
    // wait_for() gives up the lock while it sleeps, which lets leaveWait() count the thread out;
    // the 50 ms limit only sets when to ring again.
    while (m_waiters > 0) {
        ringWake();
        m_waitersGone.wait_for(lock, std::chrono::milliseconds(50));
    }
    closeSocketsLocked();
    m_interrupted = false;
    drainWake();
}

bool PipeLocal::open(int direction, const QString &name)
{
    if (direction != DirectionRead && direction != DirectionWrite)
        return false;
    close();

    // Taken only after close() has returned, since close() locks the same non-recursive mutex.
    std::unique_lock<std::mutex> lock(m_lock);
    m_direction = direction;
    m_name = name;

    if (!validSocketName(name)) {
        qCritical("Critical: Create %s pipe failed, error code: %d", directionName(), EINVAL);
        return false;
    }
    const QString folder = socketFolder();
    if (folder.isEmpty()) {
        qCritical("Critical: Create %s pipe failed, error code: %d", directionName(), EACCES);
        return false;
    }
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    // Refused at equal size as well, which leaves room for the terminating zero: with Linux's
    // 108-byte sun_path, 107 bytes fit and 108 do not.
    if (path.size() >= int(sizeof(addr.sun_path))) {
        qCritical("Critical: Create %s pipe failed, error code: %d", directionName(), ENAMETOOLONG);
        return false;
    }
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        qCritical("Critical: Create %s pipe failed, error code: %d", directionName(), errno);
        return false;
    }
    // A socket file left by an earlier run would make bind fail. The folder
    // is private, so whatever is there is ours.
    ::unlink(path.constData());
    // The mode is set between bind() and listen(), so no client can connect before the file is
    // 0600.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) != 0 || ::chmod(path.constData(), 0600) != 0
        || ::listen(fd, 1) != 0) {
        // Saved first, as close() and unlink() may overwrite errno.
        const int err = errno;
        ::close(fd);
        ::unlink(path.constData());
        qCritical("Critical: Create %s pipe failed, error code: %d", directionName(), err);
        return false;
    }
    m_listenFd = fd;
    m_path = path;
    m_interrupted = false;
    ++m_generation;
    drainWake();
    if (direction == DirectionRead)
        qDebug("Debug: Create read pipe success");
    else
        qDebug("Debug: Create write pipe success");
    return true;
}

bool PipeLocal::connect()
{
    int listenFd;
    quint32 generation;
    PeerUidReader peerUid;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        listenFd = m_listenFd;
        generation = m_generation;
        peerUid = m_peerUidReader;
        if (listenFd < 0 || m_wakeFd < 0) {
            m_connected = false;
            qCritical("Critical: Connect %s pipe failed, error code: %d", directionName(), EBADF);
            return false;
        }
        ++m_waiters;
    }

    const uid_t own = ::getuid();
    int error = 0;
    bool connected = false;
    for (;;) {
        // Checked before each poll(). A different generation means that close() or open() ran
        // since the descriptor was copied, so listenFd must no longer be used.
        if (m_interrupted || m_generation != generation)
            break;
        struct pollfd fds[2] = {{listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (fds[1].revents & POLLIN) {
            drainWake();
            continue;
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            error = EIO;
            break;
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED)
                continue;
            error = errno;
            break;
        }
        uid_t uid = 0;
        const bool known = peerUid(client, &uid);
        if (!peerAllowed(known, uid, own)) {
            if (known)
                qCritical("Critical: Refused %s pipe client of user %u", directionName(), unsigned(uid));
            else
                qCritical("Critical: Refused %s pipe client of unknown user", directionName());
            ::close(client);
            // A refused client does not use up the single place; the listener stays open for the
            // next one.
            continue;
        }
        std::unique_lock<std::mutex> lock(m_lock);
        // Repeated under the lock, because an interrupt or a close may have come since the check
        // at the top of the loop. close() changes the generation under this same lock, so it
        // cannot slip in before m_clientFd is set.
        if (m_interrupted || m_generation != generation) {
            ::close(client);
            break;
        }
        m_clientFd = client;
        // One client per socket: nobody else can connect from now on.
        closeListenerLocked();
        m_connected = true;
        connected = true;
        break;
    }
    // The lock taken inside the loop is out of scope by now, which leaveWait() needs as it locks
    // again. From here on close() may close the descriptors.
    leaveWait();

    if (!connected) {
        m_connected = false;
        if (error != 0)
            qCritical("Critical: Connect %s pipe failed, error code: %d", directionName(), error);
    }
    return connected;
}

// All or nothing: returns n when the buffer is full, else 0, and the bytes of a shorter read are
// dropped. For n = 8 with 5 bytes received before the client hangs up, the result is 0.
int PipeLocal::read(char *buffer, int n)
{
    if (!buffer || n <= 0)
        return 0;
    int fd;
    quint32 generation;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        fd = m_clientFd;
        generation = m_generation;
        if (fd < 0 || m_wakeFd < 0) {
            qCritical("Critical: Read pipe failed, error code: %d", ENOTCONN);
            return 0;
        }
        ++m_waiters;
    }

    int got = 0;
    int error = 0;
    bool interrupted = false;
    while (got < n) {
        if (m_interrupted || m_generation != generation) {
            interrupted = true;
            break;
        }
        struct pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (fds[1].revents & POLLIN) {
            drainWake();
            continue;
        }
        // Hang-up and error also go on to recv(), which hands over bytes still queued before it
        // reports the end.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            continue;
        const ssize_t k = ::recv(fd, buffer + got, size_t(n - got), MSG_DONTWAIT);
        if (k > 0) {
            got += int(k);
        } else if (k == 0) {
            // The client closed its end.
            error = EPIPE;
            break;
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            error = errno;
            break;
        }
    }
    leaveWait();

    if (got == n)
        return n;
    if (got > 0)
        qDebug("Debug: Dropped %d bytes of an incomplete %d-byte read", got, n);
    if (!interrupted)
        qCritical("Critical: Read pipe failed, error code: %d", error);
    return 0;
}

int PipeLocal::write(const char *buffer, int n)
{
    if (!buffer || n <= 0)
        return 0;
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_clientFd < 0 || !m_connected) {
        qCritical("Critical: Write pipe failed, error code: %d", ENOTCONN);
        return 0;
    }

    QElapsedTimer waited;
    bool waiting = false;
    int sent = 0;
    while (sent < n) {
        // MSG_NOSIGNAL turns a write to a closed client into EPIPE instead of a SIGPIPE, which by
        // default would end the process.
        const ssize_t k = ::send(m_clientFd, buffer + sent, size_t(n - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (k > 0) {
            sent += int(k);
            continue;
        }
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The clock starts at the first full socket buffer and is not restarted by later
            // progress, so the bound covers the whole message: with a bound of 20 ms and 15
            // elapsed, the next poll() gets 5.
            if (!waiting) {
                waited.start();
                waiting = true;
            }
            const qint64 left = m_writeBoundMs - waited.elapsed();
            if (left > 0) {
                struct pollfd pfd = {m_clientFd, POLLOUT, 0};
                ::poll(&pfd, 1, int(left));
                continue;
            }
            // The client stopped reading: drop the message and cut the client
            // off rather than hold up the sender.
            qCritical("Critical: Write pipe stalled for %d ms, message of %d bytes dropped and client closed",
                      m_writeBoundMs, n);
        } else {
            qCritical("Critical: Write pipe failed, error code: %d", k < 0 ? errno : EIO);
            if (k < 0 && errno != EPIPE && errno != ECONNRESET)
                return 0;
        }
        // The client is gone or stalled: the socket stays allocated until
        // close(), so its number cannot be reused under a waiting reader.
        ::shutdown(m_clientFd, SHUT_RDWR);
        // The shutdown also wakes a thread in read(), whose recv() returns 0 once the queued bytes
        // are used up. m_clientFd stays set, so m_connected is what makes further writes fail at
        // once.
        m_connected = false;
        return 0;
    }
    return n;
}
