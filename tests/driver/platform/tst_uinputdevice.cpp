#include "platform/uinput/uinputdevice.h"

#include <libevdev/libevdev.h>

#include <QtTest>

#include <cerrno>

class TestUinputDevice : public QObject
{
    Q_OBJECT
private slots:
    void writeWithoutDeviceFails();
    void createRunsEnableOnceAndReportsFailure();
    void enableAxisSetsRange();
};

void TestUinputDevice::writeWithoutDeviceFails()
{
    UinputDevice device;
    QVERIFY(!device.isOpen());
    errno = 0;
    QVERIFY(!device.write({{EV_SYN, SYN_REPORT, 0}}));
    QCOMPARE(errno, ENODEV);
}

void TestUinputDevice::createRunsEnableOnceAndReportsFailure()
{
    UinputDevice device;
    int calls = 0;
    QByteArray seenName;
    errno = 0;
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
        QVERIFY(device.write({{EV_KEY, BTN_LEFT, 1}, {EV_SYN, SYN_REPORT, 0}, {EV_KEY, BTN_LEFT, 0},
                              {EV_SYN, SYN_REPORT, 0}}));
        device.destroy();
        QVERIFY(!device.isOpen());
    } else {
        // Without uinput the cause is reported and nothing is left behind.
        QVERIFY(errno != 0);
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
    UinputDevice::enableAxis(dev, ABS_MT_POSITION_X, 3839);
    QVERIFY(libevdev_has_event_code(dev, EV_ABS, ABS_MT_POSITION_X));
    QCOMPARE(libevdev_get_abs_minimum(dev, ABS_MT_POSITION_X), 0);
    QCOMPARE(libevdev_get_abs_maximum(dev, ABS_MT_POSITION_X), 3839);
    QVERIFY(!libevdev_has_event_code(dev, EV_ABS, ABS_MT_POSITION_Y));
    libevdev_free(dev);
}

QTEST_GUILESS_MAIN(TestUinputDevice)
#include "tst_uinputdevice.moc"
