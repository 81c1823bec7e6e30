/*
 * Tests one PipeLocal at a time, or a pair of them, against real sockets in a temporary runtime
 * folder. A pipe goes through open(), which makes the folder and the socket file, then connect(),
 * which blocks until a permitted client arrives, then read() or write(), and at last close().
 * Because connect() and read() block, the tests run them on other threads through futures while
 * AppPeer acts as the client. Two checks, on the folder and on the user of the peer, are static
 * functions and are also tested alone with made-up values.
 */
#include "apppeer.h"
#include "apppeerlog.h"
#include "link/connect2app.h"
#include "platform/paths.h"
#include "platform/pipelocal.h"

#include <QtTest>
#include <atomic>
#include <cerrno>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The names come from Connect2App, so the pipes opened here are the ones AppPeer connects to.
const QString ReadName = QLatin1String(Connect2App::ReadPipeName);
const QString WriteName = QLatin1String(Connect2App::WritePipeName);

// Runs connect() on its own thread, as the connect thread does.
std::future<bool> connectAsync(PipeLocal &pipe)
{
    // std::launch::async forces a thread of its own. With the default policy the call could be put
    // off until get(), and the client would find nobody waiting. The pipe is captured by reference
    // and has to outlive the future.
    return std::async(std::launch::async, [&pipe] { return pipe.connect(); });
}

// Waits without taking the result, so get() can still be called afterwards. With 0 ms it just
// looks whether the call has returned.
bool ready(std::future<bool> &f, int ms = 5000)
{
    return f.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

// Uses lstat() so that a symbolic link is reported as a link and not as its target. A result of 0
// means that nothing exists at the path, which the close test relies on.
mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}
} // namespace

class TestPipeLocal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void folderIsPrivate_data();
    void folderIsPrivate();
    void peerAllowed_data();
    void peerAllowed();
    void peerCredentialsOfOwnProcess();

    void openCreatesPrivateFolderAndSocket();
    void openReplacesStaleSocketFile();
    void openRefusesFolderThatIsNotPrivate_data();
    void openRefusesFolderThatIsNotPrivate();
    void openRefusesBadArguments();

    void connectReadWriteRoundTrip();
    void oneClientPerSocket();
    void peerOfAnotherUserRefused();
    void peerOfUnknownUserRefused();

    void interruptEndsConnect();
    void wakeFromAnotherThreadEndsRead_data();
    void wakeFromAnotherThreadEndsRead();
    void readOfClosedPeerFails();
    void incompleteReadDroppedWithLogLine();
    void writeWithoutClientFails();
    void writeToVanishedClientDropsIt();
    void stalledClientCostsAtMostTheBound();

private:
    QTemporaryDir *m_runtime = nullptr;
    QByteArray m_oldRuntimeEnv;
};

// Moves the runtime folder before any pipe is opened, so that the tests cannot disturb a driver
// running for the same user.
void TestPipeLocal::init()
{
    m_runtime = new QTemporaryDir;
    QVERIFY(m_runtime->isValid());
    m_oldRuntimeEnv = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    Paths::setRuntimeDir(m_runtime->path());
}

// Puts the environment back before the next test. The pipes are local to the test functions and
// are gone by now, so nothing uses the folder when it is deleted.
void TestPipeLocal::cleanup()
{
    Paths::setRuntimeDir(QString());
    qputenv("XDG_RUNTIME_DIR", m_oldRuntimeEnv);
    delete m_runtime;
    m_runtime = nullptr;
}

// A folder passes if it is a real directory, belongs to the user and gives no permission to group
// or others. The owner's own bits do not matter, so 0500 passes, while the single bit for others
// in 0701 is enough to fail. The uid me + 1 just stands for somebody else.
void TestPipeLocal::folderIsPrivate_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("owner");
    QTest::addColumn<bool>("privateFolder");
    const int me = int(::getuid());
    QTest::newRow("0700 own") << int(S_IFDIR | 0700) << me << true;
    QTest::newRow("0500 own") << int(S_IFDIR | 0500) << me << true;
    QTest::newRow("0750 own") << int(S_IFDIR | 0750) << me << false;
    QTest::newRow("0701 own") << int(S_IFDIR | 0701) << me << false;
    QTest::newRow("0777 own") << int(S_IFDIR | 0777) << me << false;
    QTest::newRow("0700 other user") << int(S_IFDIR | 0700) << me + 1 << false;
    QTest::newRow("symbolic link") << int(S_IFLNK | 0700) << me << false;
    QTest::newRow("regular file") << int(S_IFREG | 0700) << me << false;
}

void TestPipeLocal::folderIsPrivate()
{
    QFETCH(int, mode);
    QFETCH(int, owner);
    QFETCH(bool, privateFolder);
    // The structure is filled by hand, because a normal user could not create a folder owned by
    // someone else.
    struct stat st
    {};
    st.st_mode = mode_t(mode);
    st.st_uid = uid_t(owner);
    QCOMPARE(PipeLocal::folderIsPrivate(st, ::getuid()), privateFolder);
}

// The rule is plain equality of the two users: even root is refused as a client of user 1000. If
// the peer's user could not be read, the answer is no, although the numbers in that row are equal.
void TestPipeLocal::peerAllowed_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<uint>("peer");
    QTest::addColumn<uint>("own");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("same user") << true << 1000u << 1000u << true;
    QTest::newRow("root as user") << true << 0u << 0u << true;
    QTest::newRow("other user") << true << 1001u << 1000u << false;
    QTest::newRow("root peer of a user") << true << 0u << 1000u << false;
    QTest::newRow("unknown") << false << 1000u << 1000u << false;
}

void TestPipeLocal::peerAllowed()
{
    QFETCH(bool, known);
    QFETCH(uint, peer);
    QFETCH(uint, own);
    QFETCH(bool, allowed);
    QCOMPARE(PipeLocal::peerAllowed(known, uid_t(peer), uid_t(own)), allowed);
}

void TestPipeLocal::peerCredentialsOfOwnProcess()
{
    // Both ends of a socket pair belong to this process, so the peer's user must be our own.
    int fds[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Starts with a value that is not our user, so a reader that reports success without filling
    // it in is noticed.
    uid_t uid = uid_t(-1);
    QVERIFY(PipeLocal::readPeerUid(fds[0], &uid));
    QCOMPARE(uid, ::getuid());
    ::close(fds[0]);
    ::close(fds[1]);
    // A descriptor that is not valid must be reported as a failure, which peerAllowed() then takes
    // as unknown.
    QVERIFY(!PipeLocal::readPeerUid(-1, &uid));
}

void TestPipeLocal::openCreatesPrivateFolderAndSocket()
{
    AppPeerLog log;
    PipeLocal pipe;
    QVERIFY(pipe.open(Pipe::DirectionRead, ReadName));
    const QString folder = m_runtime->path() + QStringLiteral("/tacvane");
    QCOMPARE(pipe.path(), folder + QLatin1Char('/') + ReadName);
    // The mask 07777 also covers the set-id and sticky bits, so the mode must be exactly 0700. For
    // the socket file below, the mask 0077 checks that group and others have nothing and leaves
    // the owner's bits open.
    QCOMPARE(int(modeOf(folder) & 07777), 0700);
    QVERIFY(S_ISDIR(modeOf(folder)));
    QVERIFY(S_ISSOCK(modeOf(pipe.path())));
    QCOMPARE(int(modeOf(pipe.path()) & 0077), 0);
    QVERIFY(log.contains(QStringLiteral("Debug: Create read pipe success")));
    // open() only makes the socket ready; a client is there after connect() has returned true.
    QVERIFY(!pipe.isConnected());

    PipeLocal writePipe;
    QVERIFY(writePipe.open(Pipe::DirectionWrite, WriteName));
    QVERIFY(log.contains(QStringLiteral("Debug: Create write pipe success")));

    // Closing takes the socket file away.
    const QString path = pipe.path();
    pipe.close();
    QCOMPARE(modeOf(path), mode_t(0));
    QVERIFY(pipe.path().isEmpty());
}

// A file left behind by an earlier run would make binding the socket fail, because the address
// would be in use. An ordinary file in its place is enough to show that open() clears the path
// first.
void TestPipeLocal::openReplacesStaleSocketFile()
{
    const QString folder = m_runtime->path() + QStringLiteral("/tacvane");
    QVERIFY(QDir().mkpath(folder));
    // The mode from mkpath() depends on the umask. Without 0700 set here, open() could refuse the
    // folder and the test would fail for another reason.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile stale(folder + QLatin1Char('/') + ReadName);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    PipeLocal pipe;
    QVERIFY(pipe.open(Pipe::DirectionRead, ReadName));
    QVERIFY(S_ISSOCK(modeOf(pipe.path())));
}

// In the last row the target is a proper 0700 folder, so the link itself must be the reason for
// the refusal.
void TestPipeLocal::openRefusesFolderThatIsNotPrivate_data()
{
    QTest::addColumn<bool>("symlink");
    QTest::addColumn<int>("mode");
    QTest::newRow("group and others may enter") << false << 0755;
    QTest::newRow("others may write") << false << 0703;
    QTest::newRow("symbolic link to a private folder") << true << 0700;
}

void TestPipeLocal::openRefusesFolderThatIsNotPrivate()
{
    QFETCH(bool, symlink);
    QFETCH(int, mode);
    const QString folder = m_runtime->path() + QStringLiteral("/tacvane");
    if (symlink) {
        const QString target = m_runtime->path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(target));
        // The mode is set with chmod() because the umask would otherwise change what mkpath()
        // creates.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
        QVERIFY(QFile::link(target, folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
    }

    AppPeerLog log;
    PipeLocal pipe;
    QVERIFY(!pipe.open(Pipe::DirectionWrite, WriteName));
    QVERIFY(log.contains(QStringLiteral("is not private to this user, the application link is not served")));
    QVERIFY(log.contains(QStringLiteral("Critical: Create write pipe failed, error code: %1").arg(EACCES)));
    // The refusal has to come before the socket is made, so no file may appear in the folder.
    QVERIFY(!QFile::exists(folder + QLatin1Char('/') + WriteName));
    // After a failed open() there is nothing to wait on, so connect() must return false at once
    // and not block.
    QVERIFY(!pipe.connect());
}

// Anything but the two directions is refused, and so is an empty name or one with a slash that
// would put the socket outside the private folder.
void TestPipeLocal::openRefusesBadArguments()
{
    PipeLocal pipe;
    QVERIFY(!pipe.open(2, ReadName));
    QVERIFY(!pipe.open(-1, ReadName));
    QVERIFY(!pipe.open(Pipe::DirectionRead, QStringLiteral("../escape")));
    QVERIFY(!pipe.open(Pipe::DirectionRead, QString()));
    QVERIFY(!QFile::exists(m_runtime->path() + QStringLiteral("/escape")));
    // A runtime folder so deep that the socket path does not fit.
    Paths::setRuntimeDir(m_runtime->path() + QLatin1Char('/') + QString(120, QLatin1Char('d')));
    // The folder really is created, so the failure is due to the length of the path. A local
    // socket address holds 108 bytes on Linux, and the last folder name alone takes 120.
    QVERIFY(QDir().mkpath(Paths::runtimeDir()));
    QVERIFY(!pipe.open(Pipe::DirectionRead, ReadName));
}

void TestPipeLocal::connectReadWriteRoundTrip()
{
    PipeLocal in;
    PipeLocal out;
    QVERIFY(in.open(Pipe::DirectionRead, ReadName));
    QVERIFY(out.open(Pipe::DirectionWrite, WriteName));
    // Each side waits on its own thread, so the test does not depend on which socket the peer
    // connects to first.
    auto inConnected = connectAsync(in);
    auto outConnected = connectAsync(out);

    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QVERIFY(ready(inConnected));
    QVERIFY(ready(outConnected));
    QVERIFY(inConnected.get());
    QVERIFY(outConnected.get());
    QVERIFY(in.isConnected());
    QVERIFY(out.isConnected());

    QVERIFY(peer.sendRequest(3, 7));
    char request[4] = {};
    QCOMPARE(in.read(request, 4), 4);
    // A request is the code, its argument and two zero bytes, so code 3 with argument 7 arrives as
    // 03 07 00 00.
    QCOMPARE(QByteArray(request, 4).toHex(' '), QByteArray("03 07 00 00"));

    const QByteArray message = QByteArray::fromHex("c900000002");
    QCOMPARE(out.write(message.constData(), message.size()), message.size());
    QCOMPARE(peer.nextMessage().toHex(' '), message.toHex(' '));

    // A length of zero gives 0 even on a working connection, the same value as a failure, so the
    // result alone cannot tell a caller that the link is lost.
    QCOMPARE(in.read(request, 0), 0);
    QCOMPARE(out.write(message.constData(), 0), 0);
}

// A pipe serves one client at a time. Once the first has been accepted, a second cannot connect,
// and the first one's connection must not suffer from the attempt.
void TestPipeLocal::oneClientPerSocket()
{
    PipeLocal in;
    QVERIFY(in.open(Pipe::DirectionRead, ReadName));
    auto connected = connectAsync(in);
    AppPeer first;
    QVERIFY(first.connectRequests());
    QVERIFY(ready(connected));
    QVERIFY(connected.get());

    AppPeer second;
    QVERIFY(!second.connectRequests(50));
    // The first client is still the one served.
    QVERIFY(first.sendRequest(1));
    char request[4];
    QCOMPARE(in.read(request, 4), 4);
    QCOMPARE(int(request[0]), 1);
}

void TestPipeLocal::peerOfAnotherUserRefused()
{
    AppPeerLog log;
    PipeLocal in;
    // The replaced reader is called on the thread that runs connect() while the test reads the
    // count here, hence the atomic.
    std::atomic<int> calls {0};
    // The first client looks like another user's process; later ones are
    // read for real.
    in.setPeerUidReader([&calls](int fd, uid_t *uid) {
        // Just the first call pretends to see another user; from the second call on the real user
        // of the peer is read.
        if (calls++ == 0) {
            *uid = ::getuid() + 1;
            return true;
        }
        return PipeLocal::readPeerUid(fd, uid);
    });
    QVERIFY(in.open(Pipe::DirectionRead, ReadName));
    auto connected = connectAsync(in);

    AppPeer intruder;
    // Connecting succeeds even for a refused client, because the user is checked after accepting.
    // The refusal reaches the client as a closed connection.
    QVERIFY(intruder.connectRequests());
    QVERIFY(intruder.requestsClosedByDriver());
    QVERIFY(log.contains(QStringLiteral("Critical: Refused read pipe client of user %1").arg(::getuid() + 1)));
    QVERIFY(!in.isConnected());
    QVERIFY(!ready(connected, 0)); // still waiting for a proper client

    AppPeer owner;
    QVERIFY(owner.connectRequests());
    QVERIFY(ready(connected));
    QVERIFY(connected.get());
    QVERIFY(in.isConnected());
    // One check for each client: the refused one and the one that was served. connect() kept
    // waiting on the same socket in between.
    QCOMPARE(calls.load(), 2);
}

void TestPipeLocal::peerOfUnknownUserRefused()
{
    AppPeerLog log;
    PipeLocal out;
    std::atomic<bool> refuse {true};
    out.setPeerUidReader(
        [&refuse](int fd, uid_t *uid) { return refuse.exchange(false) ? false : PipeLocal::readPeerUid(fd, uid); });
    QVERIFY(out.open(Pipe::DirectionWrite, WriteName));
    auto connected = connectAsync(out);
    AppPeer peer;
    QVERIFY(peer.connectMessages());
    QVERIFY(peer.messagesClosedByDriver());
    QVERIFY(log.contains(QStringLiteral("Critical: Refused write pipe client of unknown user")));
    // The same peer tries again without the pipe being reopened, which shows that a refusal does
    // not end the wait.
    QVERIFY(peer.connectMessages());
    QVERIFY(ready(connected));
    QVERIFY(connected.get());
}

// An interrupt stays in force until the next open(). A thread that calls connect() just after the
// interrupt therefore does not get stuck in a new wait.
void TestPipeLocal::interruptEndsConnect()
{
    AppPeerLog log;
    PipeLocal in;
    QVERIFY(in.open(Pipe::DirectionRead, ReadName));
    auto connected = connectAsync(in);
    // Still blocked after 20 ms, so the interrupt below ends a wait that is really under way.
    QVERIFY(!ready(connected, 20));
    in.interrupt();
    QVERIFY(ready(connected));
    QVERIFY(!connected.get());
    QVERIFY(!in.isConnected());
    // An interrupted wait is not an error worth a critical line.
    QVERIFY(!log.contains(QStringLiteral("Critical: Connect read pipe failed")));
    // Until reopened, a new wait ends at once.
    QVERIFY(!in.connect());

    // Opening again clears the interrupt, and the pipe can be used as before.
    QVERIFY(in.open(Pipe::DirectionRead, ReadName));
    auto again = connectAsync(in);
    AppPeer peer;
    QVERIFY(peer.connectRequests());
    QVERIFY(ready(again));
    QVERIFY(again.get());
}

void TestPipeLocal::wakeFromAnotherThreadEndsRead_data()
{
    QTest::addColumn<bool>("close");
    // interrupt() only wakes the reader; close() also ends the link.
    QTest::newRow("interrupt") << false;
    QTest::newRow("close") << true;
}

// A reader blocked in read() must come back with 0 whether it is woken by interrupt() or by
// close(). After close() the client must also see the end of its connection.
void TestPipeLocal::wakeFromAnotherThreadEndsRead()
{
    QFETCH(bool, close);
    PipeLocal in;
    QVERIFY(in.open(Pipe::DirectionRead, ReadName));
    auto connected = connectAsync(in);
    AppPeer peer;
    QVERIFY(peer.connectRequests());
    // The && keeps get() from blocking when the future is not ready, and get() may be called just
    // once on a future.
    QVERIFY(ready(connected) && connected.get());

    auto read = std::async(std::launch::async, [&in] {
        char buffer[4];
        return in.read(buffer, 4);
    });
    // A timeout here shows that the reader has not returned for lack of data before it is woken.
    QVERIFY(read.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout);
    if (close)
        in.close();
    else
        in.interrupt();
    QVERIFY(read.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
    QCOMPARE(read.get(), 0);
    if (close) {
        QVERIFY(!in.isConnected());
        QVERIFY(peer.requestsClosedByDriver());
    }
}

// The end of the stream sets no error code of its own in the system call, so read() reports it as
// EPIPE in the log and returns 0 like any other failure.
void TestPipeLocal::readOfClosedPeerFails()
{
    AppPeerLog log;
    PipeLocal in;
    QVERIFY(in.open(Pipe::DirectionRead, ReadName));
    auto connected = connectAsync(in);
    AppPeer peer;
    QVERIFY(peer.connectRequests());
    QVERIFY(ready(connected) && connected.get());
    peer.closeRequests();
    char buffer[4];
    QCOMPARE(in.read(buffer, 4), 0);
    QVERIFY(log.contains(QStringLiteral("Critical: Read pipe failed, error code: %1").arg(EPIPE)));
}

// Two of four bytes arrive before the stream ends. The result is 0 and not 2, so a caller does not
// take part of a request for a whole one.
void TestPipeLocal::incompleteReadDroppedWithLogLine()
{
    AppPeerLog log;
    PipeLocal in;
    QVERIFY(in.open(Pipe::DirectionRead, ReadName));
    auto connected = connectAsync(in);
    AppPeer peer;
    QVERIFY(peer.connectRequests());
    QVERIFY(ready(connected) && connected.get());
    QVERIFY(peer.sendBytes(QByteArray::fromHex("0100")));
    peer.closeRequests();
    char buffer[4];
    QCOMPARE(in.read(buffer, 4), 0);
    QVERIFY(log.contains(QStringLiteral("Debug: Dropped 2 bytes of an incomplete 4-byte read")));
}

// Covers two states, a pipe not opened yet and an open one without a client. Both give the same
// ENOTCONN line, hence the count of 2.
void TestPipeLocal::writeWithoutClientFails()
{
    AppPeerLog log;
    PipeLocal out;
    const char message[5] = {char(0xC9), 0, 0, 0, 1};
    QCOMPARE(out.write(message, 5), 0);
    QVERIFY(out.open(Pipe::DirectionWrite, WriteName));
    QCOMPARE(out.write(message, 5), 0);
    QCOMPARE(log.count(QStringLiteral("Critical: Write pipe failed, error code: %1").arg(ENOTCONN)), 2);
}

// The first write after the client has gone already fails and drops the client, so isConnected()
// is false without a further call.
void TestPipeLocal::writeToVanishedClientDropsIt()
{
    AppPeerLog log;
    PipeLocal out;
    QVERIFY(out.open(Pipe::DirectionWrite, WriteName));
    auto connected = connectAsync(out);
    AppPeer peer;
    QVERIFY(peer.connectMessages());
    QVERIFY(ready(connected) && connected.get());
    peer.closeMessages();
    // No SIGPIPE: the process would not survive to the next line.
    const char message[5] = {char(0xC9), 0, 0, 0, 1};
    QCOMPARE(out.write(message, 5), 0);
    QVERIFY(!out.isConnected());
    QVERIFY(log.contains(QStringLiteral("Critical: Write pipe failed, error code: %1").arg(EPIPE)));
}

// Fills the socket until a write finds no room. That write waits for the bound, returns 0 and
// drops the client, so the cost of a stalled reader is paid once.
void TestPipeLocal::stalledClientCostsAtMostTheBound()
{
    AppPeerLog log;
    PipeLocal out;
    QCOMPARE(out.writeBound(), PipeLocal::DefaultWriteBoundMs);
    QVERIFY(out.open(Pipe::DirectionWrite, WriteName));
    auto connected = connectAsync(out);
    AppPeer peer; // never reads
    QVERIFY(peer.connectMessages());
    QVERIFY(ready(connected) && connected.get());

    const QByteArray message(244, char(0xC8));
    QElapsedTimer timer;
    qint64 slowest = 0;
    int written = 0;
    for (;;) {
        timer.start();
        const int r = out.write(message.constData(), message.size());
        slowest = qMax(slowest, timer.elapsed());
        if (r == 0)
            break;
        // A write takes the whole message or reports 0; a smaller count would mean that a message
        // had been cut.
        QCOMPARE(r, message.size());
        ++written;
        // Ends the test if the buffer keeps taking data, so that the loop cannot run forever.
        QVERIFY2(written < 100000, "the socket never filled up");
    }
    QVERIFY(written > 0);
    // The bound is tens of milliseconds; the margin only absorbs a loaded
    // machine, a blocking write would never come back at all.
    QVERIFY2(slowest >= PipeLocal::DefaultWriteBoundMs && slowest < PipeLocal::DefaultWriteBoundMs + 2000,
             qPrintable(QString::number(slowest)));
    QVERIFY(!out.isConnected());
    QVERIFY(log.contains(QStringLiteral("Critical: Write pipe stalled for 20 ms")));

    // Later messages fail at once, and the client sees the end after the
    // whole messages that did fit.
    timer.start();
    QCOMPARE(out.write(message.constData(), message.size()), 0);
    // Reads up to the end of the stream, which gathers everything the peer was sent. It has to
    // come before the two checks on pending().
    QVERIFY(peer.messagesClosedByDriver());
    // No remainder means that the last message is whole: three messages, for example, would be 732
    // bytes. The quotient must equal the writes that reported success, so the failed one has left
    // nothing behind.
    QCOMPARE(peer.pending().size() % message.size(), 0);
    QCOMPARE(peer.pending().size() / message.size(), written);
}

// A core application without a display is enough, as nothing here draws or needs a window.
QTEST_GUILESS_MAIN(TestPipeLocal)
#include "tst_pipelocal.moc"
