// Devices are made ahead of the events that use them: at open and at every
// new screen layout on the owner's thread, never inside the writer's first
// event. The maker here attaches datagram sockets in place of uinput nodes,
// so each device is one socket and every write one datagram.
#include "platform/uinput/uinputhandoff.h"
#include "platform/uinput/uinputtouchinjector.h"

#include <QtTest>

#include <thread>
#include <vector>

#include <linux/input.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

UinputTouchGeometry screen(int width)
{
    return {QRect(0, 0, width, 1080), QRect(0, 0, width, 1080)};
}

// Makes "devices" on sockets and notes on which thread each was made.
struct SocketMaker
{
    struct Made
    {
        int reader;
        int width;
        std::thread::id thread;
    };
    std::vector<Made> made;
    std::vector<int> fds;
    bool fail = false;

    UinputHandoff::Maker maker()
    {
        return [this](UinputDevice &node, const UinputTouchGeometry &g) {
            if (fail) {
                errno = ENOENT;
                return false;
            }
            int pair[2];
            if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0)
                return false;
            node.attach(pair[0]);
            fds.push_back(pair[0]);
            fds.push_back(pair[1]);
            made.push_back({pair[1], g.desktop.width(), std::this_thread::get_id()});
            return true;
        };
    }
    ~SocketMaker()
    {
        for (int fd : fds)
            ::close(fd);
    }
};

// Events waiting on a device's socket, one datagram each.
QVector<int> datagrams(int reader)
{
    QVector<int> sizes;
    input_event buffer[64];
    for (;;) {
        const ssize_t n = recv(reader, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0)
            return sizes;
        sizes.append(int(n / ssize_t(sizeof(input_event))));
    }
}

} // namespace

class TestUinputHandoff : public QObject
{
    Q_OBJECT
private slots:
    void madeAheadOnTheOwnersThread();
    void writerMakesOneOnlyWhenNothingWasMade_data();
    void writerMakesOneOnlyWhenNothingWasMade();
    void touchPacketIsOneWrite();
};

void TestUinputHandoff::madeAheadOnTheOwnersThread()
{
    SocketMaker sockets;
    UinputHandoff handoff(sockets.maker(), screen(1920));
    // A layout before open makes nothing yet.
    handoff.setGeometry(screen(1600));
    QCOMPARE(sockets.made.size(), size_t(0));
    QVERIFY(handoff.open());
    QCOMPARE(sockets.made.size(), size_t(1));
    QCOMPARE(sockets.made[0].width, 1600);

    // The writer takes it without making one.
    const std::thread::id owner = std::this_thread::get_id();
    int left = 0;
    UinputHandoff::Device *first = nullptr;
    std::thread([&] {
        first = handoff.take([&](UinputHandoff::Device &) { ++left; });
        first->node.write({{EV_KEY, BTN_LEFT, 1}, {EV_SYN, SYN_REPORT, 0}});
    }).join();
    QCOMPARE(sockets.made.size(), size_t(1));
    QCOMPARE(left, 0);
    QCOMPARE(datagrams(sockets.made[0].reader), QVector<int>({2}));

    // A screen change makes the next device at once, on this thread; the
    // same layout again makes nothing.
    handoff.setGeometry(screen(2560));
    handoff.setGeometry(screen(2560));
    QCOMPARE(sockets.made.size(), size_t(2));
    QVERIFY(sockets.made[1].thread == owner);
    QCOMPARE(sockets.made[1].width, 2560);

    // The writer leaves the old device (releasing what it held there) and
    // writes the new one from its first event on.
    std::thread([&] {
        UinputHandoff::Device *next = handoff.take([&](UinputHandoff::Device &old) {
            ++left;
            QCOMPARE(&old, first);
            old.node.write({{EV_KEY, BTN_LEFT, 0}, {EV_SYN, SYN_REPORT, 0}});
        });
        QCOMPARE(next->geometry.desktop.width(), 2560);
        next->node.write({{EV_KEY, BTN_LEFT, 1}, {EV_SYN, SYN_REPORT, 0}});
        QCOMPARE(handoff.take(), next);
    }).join();
    QCOMPARE(left, 1);
    QCOMPARE(datagrams(sockets.made[0].reader), QVector<int>({2}));
    QCOMPARE(datagrams(sockets.made[1].reader), QVector<int>({2}));
    QCOMPARE(sockets.made.size(), size_t(2));
}

void TestUinputHandoff::writerMakesOneOnlyWhenNothingWasMade_data()
{
    QTest::addColumn<bool>("openFails");
    QTest::newRow("never opened") << false;
    QTest::newRow("open failed") << true;
}

void TestUinputHandoff::writerMakesOneOnlyWhenNothingWasMade()
{
    QFETCH(bool, openFails);
    SocketMaker sockets;
    UinputHandoff handoff(sockets.maker(), screen(1920));
    if (openFails) {
        sockets.fail = true;
        QVERIFY(!handoff.open());
        // While uinput stays unusable the writer gets nothing, with the cause.
        errno = 0;
        QVERIFY(!handoff.take());
        QCOMPARE(errno, ENOENT);
        sockets.fail = false;
    }
    UinputHandoff::Device *device = handoff.take();
    QVERIFY(device);
    QCOMPARE(sockets.made.size(), size_t(1));
    QCOMPARE(handoff.take(), device);

    // After failed writes the device is dropped and the next take makes one.
    handoff.drop();
    QVERIFY(!handoff.current());
    UinputHandoff::Device *again = handoff.take();
    QVERIFY(again);
    QCOMPARE(sockets.made.size(), size_t(2));
}

void TestUinputHandoff::touchPacketIsOneWrite()
{
    int pair[2];
    QCOMPARE(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
    UinputTouchInjector injector(screen(1920));
    injector.attach(pair[0]);
    TouchPacket packet {};
    packet.count = 10;
    for (int k = 0; k < 10; ++k) {
        packet.points[k].state = 1;
        packet.points[k].x = 100 + 150 * k;
        packet.points[k].y = 100 + 80 * k;
    }
    QVERIFY(injector.inject(&packet));
    for (TouchPoint &p : packet.points) {
        p.state = 5;
        p.x += 7;
        p.y += 3;
    }
    QVERIFY(injector.inject(&packet));
    // Each packet one write: ten new contacts with tracking ids and the
    // touch button, then ten moves (slot, x, y) and the frame end.
    const QVector<int> sizes = datagrams(pair[1]);
    QCOMPARE(sizes.size(), 2);
    QCOMPARE(sizes[1], 31);
    ::close(pair[0]);
    ::close(pair[1]);
}

QTEST_GUILESS_MAIN(TestUinputHandoff)
#include "tst_uinputhandoff.moc"
