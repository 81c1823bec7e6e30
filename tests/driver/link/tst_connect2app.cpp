/*
 * Drives a Connect2App thread over real local sockets, with AppPeer in the part of the
 * application. Requests of four bytes go in on one socket, and device states, replies and touch or
 * command messages come back on the other. A test sets the global config and device info first,
 * starts the link, connects the peer, and then compares the received bytes, the log lines and the
 * events posted to a recorder. The link ends a pass when the peer goes away or stalls and restarts
 * itself after a delay, so many checks poll rather than look once. Every test gets its own runtime
 * folder.
 */
#include "apppeer.h"
#include "apppeerlog.h"
#include "link/appmessagebuilder.h"
#include "settings/config.h"
#include "link/connect2app.h"
#include "device/deviceinfo.h"
#include "drivereventrecorder.h"
#include "platform/paths.h"
#include "platform/pipelocal.h"
#include "device/touchpacket.h"

#include <QtTest>
#include <atomic>
#include <thread>

namespace {

// Spaces between the bytes let the results be compared with strings such as "c5 00 00 00 01 21",
// so a failed comparison shows at once which byte differs.
QByteArray hexOf(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

// A short pause between passes keeps the tests quick; the reconnect test
// uses the real one.
constexpr int ShortRestartMs = 10;

} // namespace

// QtTest runs the private slots as tests, with init() and cleanup() around each data row. A slot
// ending in _data fills the table for the slot of the same name, so the two must be renamed
// together.
class TestConnect2App : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void deviceStateAtStartOfPass_data();
    void deviceStateAtStartOfPass();
    void queryRequests_data();
    void queryRequests();
    void multiWriteRequests();
    void multiWriteFloodKeepsOnePendingSwitch();
    void wrongCodeLoggedAndIgnored();
    void incompleteRequestEndsPassWithLogLine();
    void readSideOnlyIsServedWithoutReplies();
    void disconnectEndsPassAndLinkComesBack();
    void concurrentWritersNeverInterleave();
    void closeNeverCutsAMessage();
    void stalledPeerLosesTheLink();
    void stopEndsEveryWait_data();
    void stopEndsEveryWait();
    void notConnectedBeforeServing();

private:
    void startLink(Connect2App &link, int restartMs = ShortRestartMs);

    // Created in init() and deleted in cleanup(), so no socket file is left over from one row to
    // the next.
    QTemporaryDir *m_runtime = nullptr;
    QByteArray m_oldRuntimeEnv;
};

// Must run before a link is created, because the link thread reads the globals and makes its
// sockets in the runtime folder.
void TestConnect2App::init()
{
    m_runtime = new QTemporaryDir;
    QVERIFY(m_runtime->isValid());
    m_oldRuntimeEnv = qgetenv("XDG_RUNTIME_DIR");
    // The variable and Paths are both pointed at the same temporary folder, so that neither way of
    // finding it leads to the real one of the user running the tests.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    Paths::setRuntimeDir(m_runtime->path());
    g_config = new Config;
    g_deviceInfo = DeviceInfo();
}

// The links are local variables of the test functions, so they are already destroyed when this
// deletes the config they read.
void TestConnect2App::cleanup()
{
    delete g_config;
    g_config = nullptr;
    g_deviceInfo = DeviceInfo();
    Paths::setRuntimeDir(QString());
    qputenv("XDG_RUNTIME_DIR", m_oldRuntimeEnv);
    delete m_runtime;
    m_runtime = nullptr;
}

// Makes the link restart itself: each time the thread finishes, restartLater() is called. The
// signal comes from the link thread and is queued to the thread the link object belongs to, so a
// new pass needs the test to process events, which the QTRY macros do. The connection has to exist
// before start(), or an early end of the first pass could be missed.
void TestConnect2App::startLink(Connect2App &link, int restartMs)
{
    link.setRestartDelay(restartMs);
    connect(&link, &QThread::finished, &link, &Connect2App::restartLater);
    link.start();
}

// The expected message is the code c5, three zero bytes, then 01 for connected or 02 for not
// connected, and last the device type in hex: 33 gives 21 and 64 gives 40. A lost device still
// reports its type.
void TestConnect2App::deviceStateAtStartOfPass_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("before any device") << false << 0 << QByteArray("c5 00 00 00 02 00");
    QTest::newRow("type 33 connected") << true << 33 << QByteArray("c5 00 00 00 01 21");
    QTest::newRow("type 64 lost") << false << 64 << QByteArray("c5 00 00 00 02 40");
}

void TestConnect2App::deviceStateAtStartOfPass()
{
    QFETCH(bool, connected);
    QFETCH(int, type);
    QFETCH(QByteArray, expected);
    // Both values are set before the link starts, because the message is sent at the start of a
    // pass and a later change would come too late for it.
    g_config->deviceConnected = connected;
    g_deviceInfo.deviceType = quint8(type);

    Connect2App link;
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QCOMPARE(hexOf(peer.nextMessage()), expected);
    QTRY_VERIFY(link.isConnected());
    // One per pass while only the messages side was connected; all sent
    // before serving began.
    for (QByteArray m; !(m = peer.nextMessage(0)).isEmpty();)
        QCOMPARE(hexOf(m), expected);
    QVERIFY(peer.noMessageWithin(30));
}

// The fifth byte of a reply is 01 when the flag is true and 02 when it is false. Request 1 is
// answered with code c4 and request 3 with code c9.
void TestConnect2App::queryRequests_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("1, can switch") << 1 << true << QByteArray("c4 00 00 00 01");
    QTest::newRow("1, cannot switch") << 1 << false << QByteArray("c4 00 00 00 02");
    QTest::newRow("3, mouse mode") << 3 << true << QByteArray("c9 00 00 00 01");
    QTest::newRow("3, touch mode") << 3 << false << QByteArray("c9 00 00 00 02");
}

// One flag feeds both sources, the device info for request 1 and the mouse mode callback for
// request 3, so the same body serves all four rows.
void TestConnect2App::queryRequests()
{
    QFETCH(int, code);
    QFETCH(bool, flag);
    QFETCH(QByteArray, reply);
    g_deviceInfo.canSwitchMultiWrite = flag;
    // Atomic because the callback may run on the link thread. It is declared before the link, so
    // it outlives the thread that reads it.
    std::atomic<bool> mouseMode {flag};

    Connect2App link;
    link.setMouseModeSource([&mouseMode] { return mouseMode.load(); });
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QVERIFY(peer.nextMessage().startsWith(char(AppMessageDeviceState)));
    QVERIFY(peer.sendRequest(quint8(code)));
    QCOMPARE(hexOf(peer.nextReply()), reply);
    // One reply per request, nothing more.
    QVERIFY(peer.sendRequest(quint8(code)));
    QCOMPARE(hexOf(peer.nextReply()), reply);
    QVERIFY(peer.noMessageWithin(30));
}

// Follows a switch request through its three effects: the mode flag of the link, one event for the
// receiver (1005 for open, 1006 for close) and the pending value. takePendingSwitch() returns 1
// for open, 0 for close and -1 when nothing is pending, and taking the value clears it.
void TestConnect2App::multiWriteRequests()
{
    AppPeerLog log;
    DriverEventRecorder receiver;
    Connect2App link;
    link.setEventReceiver(&receiver);
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QVERIFY(!peer.nextMessage().isEmpty());
    QVERIFY(!link.isMultiWriteMode());

    QVERIFY(peer.sendRequest(2, 1));
    QTRY_COMPARE(receiver.types, QList<int>({1005}));
    QVERIFY(link.isMultiWriteMode());
    QVERIFY(log.contains(QStringLiteral("Debug: Notify device open multi write")));
    // The receiver takes the request, as the main widget does.
    QCOMPARE(link.takePendingSwitch(), 1);
    QCOMPARE(link.takePendingSwitch(), -1);

    // Another argument changes nothing and sends nothing; a query after it
    // is answered, so it has been read.
    QVERIFY(peer.sendRequest(2, 3));
    QVERIFY(peer.sendRequest(1));
    // The reply ends in 02 because init() reset the device info, and its default does not allow
    // switching.
    QCOMPARE(hexOf(peer.nextReply()), QByteArray("c4 00 00 00 02"));
    QVERIFY(link.isMultiWriteMode());
    QCOMPARE(receiver.types, QList<int>({1005}));

    QVERIFY(peer.sendRequest(2, 2));
    // A second event is posted because the first request was taken above. Without that call the
    // close would only have replaced the pending value, as the flood test shows.
    QTRY_COMPARE(receiver.types, QList<int>({1005, 1006}));
    QVERIFY(!link.isMultiWriteMode());
    QVERIFY(log.contains(QStringLiteral("Debug: Notify device close multi write")));
    QCOMPARE(link.takePendingSwitch(), 0);
    QVERIFY(peer.noMessageWithin(30));
}

// The loop sends 1 for even and 2 for odd values of i, so the first request opens and the last one
// closes. The single event is therefore 1005 while the pending value is 0: a receiver has to act
// on takePendingSwitch(), not on the type of the event.
void TestConnect2App::multiWriteFloodKeepsOnePendingSwitch()
{
    AppPeerLog log;
    DriverEventRecorder receiver;
    Connect2App link;
    link.setEventReceiver(&receiver);
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QVERIFY(!peer.nextMessage().isEmpty());

    // A burst of switches while the receiver is busy: one event, carrying
    // the last request.
    for (int i = 0; i < 300; ++i)
        QVERIFY(peer.sendRequest(2, i % 2 ? 2 : 1));
    QVERIFY(peer.sendRequest(2, 2));
    QVERIFY(peer.sendRequest(1)); // answered once everything before it was read
    QCOMPARE(hexOf(peer.nextReply()), QByteArray("c4 00 00 00 02"));
    // Delivers whatever was posted to the recorder, so a second event would be seen in the
    // comparison that follows.
    QCoreApplication::processEvents();
    QCOMPARE(receiver.types, QList<int>({1005}));
    QCOMPARE(link.takePendingSwitch(), 0);
    QVERIFY(!link.isMultiWriteMode());

    // Once taken, the next request posts again.
    QVERIFY(peer.sendRequest(2, 1));
    QTRY_COMPARE(receiver.types, QList<int>({1005, 1005}));
    QCOMPARE(link.takePendingSwitch(), 1);
}

// The twelve bytes sent are three whole requests, and the first byte of each is its code. The log
// shows the code as a sign-extended number, so 80 appears as 0xffffff80 and c4 as 0xffffffc4,
// while 00 stays 0x00. The other three bytes are consumed with the code, which keeps the stream in
// step.
void TestConnect2App::wrongCodeLoggedAndIgnored()
{
    AppPeerLog log;
    DriverEventRecorder receiver;
    Connect2App link;
    link.setEventReceiver(&receiver);
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QVERIFY(!peer.nextMessage().isEmpty());

    // clang-format off
    QVERIFY(peer.sendBytes(QByteArray::fromHex("80010203" "00000000" "c4000000")));
    // clang-format on
    QTRY_VERIFY(log.contains(QStringLiteral("Debug: Receive wrong data from app: 0xffffff80")));
    QTRY_VERIFY(log.contains(QStringLiteral("Debug: Receive wrong data from app: 0x00")));
    QTRY_VERIFY(log.contains(QStringLiteral("Debug: Receive wrong data from app: 0xffffffc4")));
    // Still in step: the next request is answered and nothing else was sent.
    QVERIFY(peer.sendRequest(3));
    // No mouse mode source was set on this link, and the answer is then 01, the same as for mouse
    // mode.
    QCOMPARE(hexOf(peer.nextReply()), QByteArray("c9 00 00 00 01"));
    QVERIFY(link.isConnected());
    QVERIFY(receiver.types.isEmpty());
}

// A request counts only when all four bytes have arrived. The end of the stream after two bytes
// ends the pass, closes the messages side as well and leads to a new pass.
void TestConnect2App::incompleteRequestEndsPassWithLogLine()
{
    AppPeerLog log;
    Connect2App link;
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QVERIFY(!peer.nextMessage().isEmpty());
    // Serving must have begun before the half request is sent, so that the end of the pass comes
    // from that request.
    QTRY_VERIFY(link.isConnected());

    QVERIFY(peer.sendBytes(QByteArray::fromHex("0100")));
    peer.closeRequests();
    QVERIFY(peer.messagesClosedByDriver());
    // The half request was not answered: only device states arrived.
    for (QByteArray m; !(m = peer.nextMessage(0)).isEmpty();)
        QCOMPARE(quint8(m.at(0)), quint8(AppMessageDeviceState));
    QVERIFY(peer.pending().isEmpty());
    QVERIFY(log.contains(QStringLiteral("Debug: Dropped 2 bytes of an incomplete 4-byte read")));
    QTRY_VERIFY(!link.isConnected());

    // The link comes back for the next connection.
    QVERIFY(peer.connectBoth());
    QCOMPARE(hexOf(peer.nextMessage()), QByteArray("c5 00 00 00 02 00"));
}

// The read side alone decides whether the link counts as connected. A reply that finds no client
// on the write side is lost with a log line, but the pass goes on, as the switch request sent next
// proves.
void TestConnect2App::readSideOnlyIsServedWithoutReplies()
{
    AppPeerLog log;
    DriverEventRecorder receiver;
    Connect2App link;
    link.setEventReceiver(&receiver);
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectRequests());
    QTRY_VERIFY(link.isConnected());

    QVERIFY(peer.sendRequest(1));
    QTRY_VERIFY(log.contains(QStringLiteral("Critical: Write pipe failed, error code: %1").arg(ENOTCONN)));
    QVERIFY(peer.sendRequest(2, 1));
    QTRY_COMPARE(receiver.types, QList<int>({1005}));

    // Once the write side connects, replies arrive; there was no device
    // state, because the pass had already begun.
    QVERIFY(peer.connectMessages());
    // On a local socket, connecting succeeds as soon as the system has queued the client, before
    // the driver accepts it. A request sent earlier could be answered while the write side still
    // has no client, and the reply would be lost.
    QVERIFY(peer.waitAccepted());
    QVERIFY(peer.sendRequest(3));
    // Read with nextMessage() on purpose: the reply being the very first message shows that no
    // device state came before it.
    QCOMPARE(hexOf(peer.nextMessage()), QByteArray("c9 00 00 00 01"));
}

// Uses the real delay of 500 ms between passes, so the connect calls below get up to 3000 ms each
// instead of their default wait.
void TestConnect2App::disconnectEndsPassAndLinkComesBack()
{
    Connect2App link;
    QCOMPARE(link.restartDelay(), 500);
    startLink(link, Connect2App::DefaultRestartDelayMs);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QVERIFY(!peer.nextMessage().isEmpty());
    // Multi-write is switched on so that the end of the pass has something to reset. The mode
    // belongs to a connection and must not reach the next one.
    QVERIFY(peer.sendRequest(2, 1));
    QTRY_VERIFY(link.isMultiWriteMode());

    peer.closeBoth();
    QTRY_VERIFY(!link.isConnected());
    QVERIFY(!link.isMultiWriteMode());

    // New sockets wait about one restart delay later.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(peer.connectMessages(3000));
    QVERIFY(peer.connectRequests(3000));
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(peer.waitAccepted());
    QCOMPARE(hexOf(peer.nextMessage()), QByteArray("c5 00 00 00 02 00"));
    QVERIFY(peer.sendRequest(1));
    QCOMPARE(hexOf(peer.nextReply()), QByteArray("c4 00 00 00 02"));
    QVERIFY(!link.isMultiWriteMode());
}

// Three threads write to one link at the same time while this thread reads. Each message carries a
// sequence number of its sender, so a mixed, lost, repeated or reordered message shows up in the
// checks at the end.
void TestConnect2App::concurrentWritersNeverInterleave()
{
    // This test is about whole messages, not about slow peers: a generous
    // bound keeps a busy machine from cutting the peer off.
    auto readPipe = std::make_unique<PipeLocal>();
    auto writePipe = std::make_unique<PipeLocal>();
    writePipe->setWriteBound(5000);
    Connect2App link(std::move(readPipe), std::move(writePipe));
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QVERIFY(!peer.nextMessage().isEmpty());
    QTRY_VERIFY(link.isConnected());
    while (!peer.nextMessage(0).isEmpty()) {
    } // further device states, all sent before serving began

    // Three senders, as the link, processing and GUI threads are: long
    // touch-point messages with the sender and sequence in them, commands
    // and eraser commands.
    constexpr int PerWriter = 400;
    // Counted in an atomic because the three writer threads share it; the value is checked after
    // they have been joined.
    std::atomic<int> failures {0};
    auto touchWriter = [&] {
        TouchPacket packet {};
        packet.count = 10;
        for (int i = 0; i < PerWriter; ++i) {
            for (int k = 0; k < 10; ++k) {
                packet.points[k].state = 1;
                // All ten points carry the sequence number in x and their own index in y, so a
                // record that came from another message can be recognised.
                packet.points[k].x = i;
                packet.points[k].y = k;
            }
            // If the link were lost here, the write would be skipped without counting a failure.
            // The number of touches checked at the end covers that case.
            if (link.isConnected() && link.write(AppMessageBuilder::touchPoints(packet)) == 0)
                ++failures;
        }
    };
    auto commandWriter = [&] {
        for (int i = 0; i < PerWriter; ++i) {
            if (link.write(AppMessageBuilder::command(AppCommandShortcutBase + i)) == 0)
                ++failures;
        }
    };
    auto eraserWriter = [&] {
        for (int i = 0; i < PerWriter; ++i) {
            if (link.write(AppMessageBuilder::eraser(i)) == 0)
                ++failures;
        }
    };
    std::thread a(touchWriter), b(commandWriter), c(eraserWriter);

    int touches = 0, commands = 0, erasers = 0;
    int lastTouch = -1, lastCommand = -1, lastEraser = -1;
    bool inOrder = true, intact = true;
    while (touches + commands + erasers < 3 * PerWriter) {
        // An empty result means that nothing arrived for five seconds. The loop then ends, and the
        // counts below report what is missing.
        const QByteArray m = peer.nextMessage(5000);
        if (m.isEmpty())
            break;
        const uchar code = uchar(m.at(0));
        if (code == AppMessageTouchPoints) {
            QCOMPARE(m.size(), AppMessageBuilder::MaxSize);
            // The layout is a header of 4 bytes and ten records of 24 bytes, with the state at
            // offset 0, x at 8 and y at 16 of each record. The sequence number is x of the first
            // point, at 4 + 8 = 12.
            const int seq = int(qFromLittleEndian<double>(m.constData() + 4 + 8));
            for (int k = 0; k < 10; ++k) {
                const char *rec = m.constData() + 4 + 24 * k;
                if (qFromLittleEndian<qint32>(rec) != 1 || qFromLittleEndian<double>(rec + 8) != seq
                    || qFromLittleEndian<double>(rec + 16) != k)
                    intact = false;
            }
            // Messages of one sender must arrive in the order they were written, without gaps.
            // Between senders the order is open, so each one has its own counter.
            inOrder = inOrder && seq == lastTouch + 1;
            lastTouch = seq;
            ++touches;
        } else if (code == AppMessageCommand && m.size() == 12) {
            // Eraser messages share the code of ordinary commands and are told apart by their
            // length of 12 bytes, with the size at offset 8. This branch must come before the
            // general command branch, which would take them too.
            const int size = qFromLittleEndian<qint32>(m.constData() + 8);
            inOrder = inOrder && size == lastEraser + 1;
            lastEraser = size;
            ++erasers;
        } else if (code == AppMessageCommand) {
            // The writer added its index to AppCommandShortcutBase, so taking the base away gives
            // the sequence number back.
            const int value = qFromLittleEndian<qint32>(m.constData() + 4) - AppCommandShortcutBase;
            inOrder = inOrder && value == lastCommand + 1;
            lastCommand = value;
            ++commands;
        } else {
            intact = false;
        }
    }
    a.join();
    b.join();
    c.join();
    QVERIFY(!peer.framingError());
    QCOMPARE(failures.load(), 0);
    QVERIFY(intact);
    QVERIFY(inOrder);
    QCOMPARE(touches, PerWriter);
    QCOMPARE(commands, PerWriter);
    QCOMPARE(erasers, PerWriter);
    QVERIFY(peer.pending().isEmpty());
}

// stop() is called while three threads are inside or about to enter write(). The stream must still
// end after a whole message, and what the writers counted as sent must match what the peer
// received.
void TestConnect2App::closeNeverCutsAMessage()
{
    auto writePipe = std::make_unique<PipeLocal>();
    // With the short default bound, a reader held up on a busy machine could be dropped as
    // stalled, and the test would then no longer be about stop().
    writePipe->setWriteBound(5000);
    Connect2App link(std::make_unique<PipeLocal>(), std::move(writePipe));
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QTRY_VERIFY(link.isConnected());

    // Writers keep going while the link is closed under them.
    std::atomic<bool> go {true};
    std::atomic<int> written {0};
    auto writer = [&](int count) {
        TouchPacket packet {};
        packet.count = count;
        // Both conditions end the loop: the link reports the loss by itself, and the flag stops a
        // writer that has not seen it yet.
        while (go && link.isConnected()) {
            if (link.write(AppMessageBuilder::touchPoints(packet)) > 0)
                ++written;
        }
    };
    // Different point counts vary what the three writers send.
    std::thread a(writer, 10), b(writer, 3), c(writer, 7);
    // The peer reads on its own thread up to the end of the stream, so no
    // writer ever waits on it.
    std::atomic<int> received {0};
    std::thread reader([&] {
        for (QByteArray m; !(m = peer.nextMessage(5000)).isEmpty();) {
            if (quint8(m.at(0)) != AppMessageDeviceState)
                ++received;
        }
    });
    // Waits until traffic is flowing, so that stop() meets busy writers and not idle ones.
    QTRY_VERIFY(received.load() > 200);
    link.stop();
    go = false;
    a.join();
    b.join();
    c.join();
    // The reader ends at the end of the stream, which stop() brings about. It is joined before the
    // peer is examined, since both threads use the same peer.
    reader.join();

    // Everything up to the end of the stream is whole messages.
    QVERIFY(!peer.framingError());
    QVERIFY2(peer.pending().isEmpty(), qPrintable(QString::number(peer.pending().size())));
    // Equality works in both directions: a write that reported success has arrived, and a write
    // that reported 0 has left nothing in the stream.
    QCOMPARE(received.load(), written.load());
}

// A peer that keeps its sockets open but does not read must not hold up the sender for longer than
// the write bound. After that the link drops it and treats the case like a disconnect.
void TestConnect2App::stalledPeerLosesTheLink()
{
    AppPeerLog log;
    Connect2App link;
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QTRY_VERIFY(link.isConnected());
    QVERIFY(peer.sendRequest(2, 1));
    QTRY_VERIFY(link.isMultiWriteMode());

    // The peer stops reading; the processing thread keeps sending touch
    // points until the link drops it.
    TouchPacket packet {};
    packet.count = 10;
    const AppMessageBuilder message = AppMessageBuilder::touchPoints(packet);
    QElapsedTimer timer;
    qint64 slowest = 0;
    int sent = 0;
    // The first writes return quickly because the socket buffer takes them. Once it is full, one
    // write waits for the bound and returns 0, which ends the loop.
    for (;;) {
        timer.start();
        const int r = link.write(message);
        slowest = qMax(slowest, timer.elapsed());
        if (r == 0)
            break;
        ++sent;
        QVERIFY2(sent < 100000, "the socket never filled up");
    }
    // The lower limit shows that the write did wait for the peer to make room; the upper one
    // leaves two seconds for a loaded machine.
    QVERIFY2(slowest >= PipeLocal::DefaultWriteBoundMs && slowest < PipeLocal::DefaultWriteBoundMs + 2000,
             qPrintable(QString::number(slowest)));
    QVERIFY(log.contains(QStringLiteral("Critical: Write pipe stalled")));

    // The link thread ends the pass as for a disconnect.
    QTRY_VERIFY(!link.isConnected());
    QVERIFY(!link.isMultiWriteMode());
    // The failed write was on the messages side, yet the requests side has to be closed too, or
    // the peer would keep a connection that nobody serves.
    QVERIFY(peer.requestsClosedByDriver());
    QVERIFY(peer.messagesClosedByDriver());

    // And serves the application again when it comes back.
    QVERIFY(peer.connectBoth());
    QCOMPARE(hexOf(peer.nextMessage()), QByteArray("c5 00 00 00 02 00"));
}

// The stages are the places where the link thread can be waiting when stop() arrives, plus a link
// whose thread was not started at all.
void TestConnect2App::stopEndsEveryWait_data()
{
    QTest::addColumn<int>("stage");
    QTest::newRow("waiting for the application") << 0;
    QTest::newRow("read side connected only") << 1;
    QTest::newRow("serving requests") << 2;
    QTest::newRow("never started") << 3;
}

void TestConnect2App::stopEndsEveryWait()
{
    QFETCH(int, stage);
    Connect2App link;
    AppPeer peer;
    if (stage != 3) {
        startLink(link);
        // The socket file shows that the thread has opened its write pipe. Without this wait,
        // stop() could come before the pass has reached the state being tested.
        const QString socket = peer.socketFolder() + QLatin1Char('/') + QLatin1String(Connect2App::WritePipeName);
        QTRY_VERIFY(QFile::exists(socket));
    }
    if (stage == 1)
        QVERIFY(peer.connectRequests());
    if (stage == 2) {
        QVERIFY(peer.connectBoth());
        QVERIFY(!peer.nextMessage().isEmpty());
    }
    if (stage >= 1 && stage <= 2)
        QTRY_VERIFY(link.isConnected());

    QElapsedTimer timer;
    timer.start();
    link.stop();
    // Two seconds is far more than waking a thread takes; a wait that did not react to stop()
    // would go beyond it.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!link.isRunning());
    QVERIFY(!link.isConnected());
    // Qt lists socket files as system files, so without QDir::System a socket left behind would
    // not be found.
    const QStringList left = QDir(peer.socketFolder()).entryList(QDir::System | QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    if (stage == 1 || stage == 2)
        QVERIFY(peer.requestsClosedByDriver());

    // Stopped for good: no later pass makes new sockets.
    QTest::qWait(3 * ShortRestartMs);
    QVERIFY(!link.isRunning());
    QVERIFY(!peer.connectRequests(20));
}

// isConnected() is what senders ask before they write. It stays false while the messages side
// alone has a client, although the device state already goes out on that side, and turns true once
// the requests side joins.
void TestConnect2App::notConnectedBeforeServing()
{
    AppPeerLog log;
    Connect2App link;
    QVERIFY(!link.isConnected());
    // Writing with nothing connected fails cleanly.
    QCOMPARE(link.write(AppMessageBuilder::touchMode(true)), 0);
    startLink(link);
    AppPeer peer;
    QVERIFY(peer.connectMessages());
    // The write side alone makes no link: senders send nothing.
    QCOMPARE(hexOf(peer.nextMessage()), QByteArray("c5 00 00 00 02 00"));
    QVERIFY(!link.isConnected());
    QVERIFY(peer.connectRequests());
    QTRY_VERIFY(link.isConnected());
}

// Gives the tests a QCoreApplication, which events and timers need, without requiring a display.
// The moc file is included because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestConnect2App)
#include "tst_connect2app.moc"
