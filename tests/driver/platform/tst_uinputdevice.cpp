/*
 * Checks how a virtual input device is created, written to and destroyed, for the most part
 * without a real uinput node. A socket or file descriptor is attached in its place, and what the
 * device writes is read back from the other end. Creation is tried for real and may succeed or
 * fail depending on the machine, so that test has a branch for each outcome. Failures are judged
 * by errno, which is cleared just before the call under test.
 */
#include "platform/uinput/uinputdevice.h"

#include <libevdev/libevdev.h>

#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/socket.h>
#include <unistd.h>

class TestUinputDevice : public QObject
{
    Q_OBJECT
private slots:
    void writeWithoutDeviceFails();
    void createRunsEnableOnceAndReportsFailure();
    void enableAxisSetsRange();
    void packetGoesOutInOneWrite_data();
    void packetGoesOutInOneWrite();
    void failedWriteReportsTheCause();
};

void TestUinputDevice::packetGoesOutInOneWrite_data()
{
    // The count includes the closing SYN_REPORT, so the row with 1 sends nothing but that.
    QTest::addColumn<int>("events");
    QTest::newRow("one") << 1;
    // A moved ten-contact packet: slot, x and y per contact, then the frame
    // end.
    QTest::newRow("ten contacts") << 31;
    QTest::newRow("every slot lifted and set again") << 64;
}

void TestUinputDevice::packetGoesOutInOneWrite()
{
    QFETCH(int, events);
    // A datagram socket keeps the boundary of every write, so the reader
    // sees how many writes there were.
    int fds[2];
    QCOMPARE(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
    UinputDevice device;
    // The attached end stands in for the uinput node. The test closes both descriptors itself at
    // the end.
    device.attach(fds[0]);
    QVERIFY(device.isOpen());
    QVector<UinputMtEvent> list;
    // The codes are filler, since nothing interprets them here; the values 100, 101, 102 and so on
    // make a lost or swapped event visible.
    for (int i = 0; i < events - 1; ++i)
        list.append({EV_ABS, quint16(ABS_MT_SLOT + i % 3), 100 + i});
    list.append({EV_SYN, SYN_REPORT, 0});
    // The second round shows that nothing of the first packet stays behind in the device.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(device.write(list));
        // Room for eight events more than expected, so that too long a packet shows in n and is
        // not cut to the right size.
        std::vector<input_event> got(size_t(events) + 8);
        // One recv returns one packet at most, and MSG_DONTWAIT makes a missing packet fail the
        // test instead of hanging it.
        const ssize_t n = recv(fds[1], got.data(), got.size() * sizeof(input_event), MSG_DONTWAIT);
        QCOMPARE(n, ssize_t(events * sizeof(input_event)));
        for (int i = 0; i < events; ++i) {
            QCOMPARE(got[size_t(i)].type, list[i].type);
            QCOMPARE(got[size_t(i)].code, list[i].code);
            QCOMPARE(got[size_t(i)].value, list[i].value);
            QCOMPARE(long(got[size_t(i)].input_event_sec), 0L);
        }
        // Nothing more: the packet was one write.
        QCOMPARE(recv(fds[1], got.data(), sizeof(input_event), MSG_DONTWAIT), ssize_t(-1));
    }
    // Nothing to write costs nothing.
    QVERIFY(device.write({}));
    input_event e;
    // The empty list was accepted, yet no packet is waiting.
    QCOMPARE(recv(fds[1], &e, sizeof e, MSG_DONTWAIT), ssize_t(-1));
    device.destroy();
    QVERIFY(!device.isOpen());
    close(fds[0]);
    close(fds[1]);
}

void TestUinputDevice::failedWriteReportsTheCause()
{
    // A descriptor that cannot be written.
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    UinputDevice device;
    device.attach(fd);
    errno = 0;
    QVERIFY(!device.write({{EV_SYN, SYN_REPORT, 0}}));
    // /dev/null is open for reading only, so the system's own EBADF has to reach the caller
    // unchanged.
    QCOMPARE(errno, EBADF);
    ::close(fd);
}

void TestUinputDevice::writeWithoutDeviceFails()
{
    UinputDevice device;
    QVERIFY(!device.isOpen());
    errno = 0;
    QVERIFY(!device.write({{EV_SYN, SYN_REPORT, 0}}));
    // ENODEV sets a missing device apart from a failed write, which would carry the system's
    // cause.
    QCOMPARE(errno, ENODEV);
}

void TestUinputDevice::createRunsEnableOnceAndReportsFailure()
{
    UinputDevice device;
    int calls = 0;
    QByteArray seenName;
    errno = 0;
    // The callback receives the libevdev description, already named, to switch on event types and
    // codes before the node is made from it. The count below is checked on both outcomes, so it
    // has to run even where uinput is not usable.
    const bool created = device.create(QByteArrayLiteral("tacvane test"), [&](libevdev *dev) {
        ++calls;
        seenName = libevdev_get_name(dev);
        libevdev_enable_event_type(dev, EV_KEY);
        libevdev_enable_event_code(dev, EV_KEY, BTN_LEFT, nullptr);
    });
    QCOMPARE(calls, 1);
    QCOMPARE(seenName, QByteArray("tacvane test"));
    QCOMPARE(device.isOpen(), created);
    if (created) {
        // Where uinput is usable the device takes events and goes away.
        QVERIFY(device.write(
            {{EV_KEY, BTN_LEFT, 1}, {EV_SYN, SYN_REPORT, 0}, {EV_KEY, BTN_LEFT, 0}, {EV_SYN, SYN_REPORT, 0}}));
        device.destroy();
        QVERIFY(!device.isOpen());
    } else {
        // Without uinput the cause is reported and nothing is left behind.
        QVERIFY(errno != 0);
        // Cleared again so that ENODEV can only come from the write: after a failed create the
        // device behaves like one never opened.
        errno = 0;
        QVERIFY(!device.write({{EV_SYN, SYN_REPORT, 0}}));
        QCOMPARE(errno, ENODEV);
    }
    // Destroying again is harmless.
    device.destroy();
    device.destroy();
    QVERIFY(!device.isOpen());
}

void TestUinputDevice::enableAxisSetsRange()
{
    libevdev *dev = libevdev_new();
    QVERIFY(dev);
    // 3839 is the highest value and not a count: an axis 3840 pixels wide runs from 0 to 3839. No
    // uinput node is needed, as only the libevdev description changes.
    UinputDevice::enableAxis(dev, ABS_MT_POSITION_X, 3839);
    QVERIFY(libevdev_has_event_code(dev, EV_ABS, ABS_MT_POSITION_X));
    QCOMPARE(libevdev_get_abs_minimum(dev, ABS_MT_POSITION_X), 0);
    QCOMPARE(libevdev_get_abs_maximum(dev, ABS_MT_POSITION_X), 3839);
    QVERIFY(!libevdev_has_event_code(dev, EV_ABS, ABS_MT_POSITION_Y));
    libevdev_free(dev);
}

QTEST_GUILESS_MAIN(TestUinputDevice)
#include "tst_uinputdevice.moc"
