#include "settings/config.h"
#include "device/deviceinfo.h"
#include "device/driver.h"
#include "fakeframeport.h"
#include "device/packetqueue.h"
#include "simulatedframerig.h"
#include "capturedlog.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

QList<int> states(PacketQueue &queue, QList<int> *counts = nullptr)
{
    QList<int> out;
    while (TouchPacket *p = queue.take()) {
        out << p->points[0].state;
        if (counts)
            *counts << p->count;
        delete p;
    }
    return out;
}

// A reader over the simulated frame whose reads wait for the script, so
// only a scripted silence or unplug ends them.
struct Reader
{
    SimulatedFrameRig rig;
    PacketQueue queue;
    FakeFramePort *port;
    Driver driver;

    Reader()
        : port(rig.newPort())
        , driver(port, &rig)
    {
        port->setRealWaitMs(60000);
        driver.setPacketQueue(&queue);
    }

    // Starts the thread and waits for the device-opened event.
    bool startOpen()
    {
        driver.start();
        return QTest::qWaitFor([this] { return rig.events() == QList<int> {DriverEventDeviceOpened}; });
    }
};

} // namespace

class TestDriver : public QObject
{
    Q_OBJECT
private slots:
    void opensQueriesInitialisesAndReads();
    void keyComesFromSettings();
    void foreignIdMakesNoDuplicate();
    void badCheckBytesAreDropped_data();
    void badCheckBytesAreDropped();
    void readTimeOutClosesDeviceAndReportsLoss();
    void silenceIsNoLossWhereUnplugIsReported();
    void queryWaitsPastTouchReports();
    void deviceVanishingMidRead();
    void stopThenStartDoesNotReopen();
    void stopDropsQueuedPackets();
    void stopDuringOpenIsAStop_data();
    void stopDuringOpenIsAStop();
    void failedOpen_data();
    void failedOpen();
    void shortReportsAndLargeCounts();
    void searchIsLoggedOncePerAbsence();
};

void TestDriver::opensQueriesInitialisesAndReads()
{
    Reader r;
    QVERIFY(r.startOpen());
    r.rig.frame.pushR(1, 0, QPoint(100, 200));
    r.rig.frame.pushR(0, 0, QPoint(100, 200));
    QTRY_COMPARE(r.queue.size(), 2);
    QCOMPARE(r.rig.frame.commandHeads().mid(0, 2), QStringList({"5d6301c1", "5d6508ca"}));
    QCOMPARE(states(r.queue), QList<int>({1, 0}));
    QVERIFY(r.driver.stop());
    QVERIFY(r.port->isOpen());
}

void TestDriver::keyComesFromSettings()
{
    SimulatedFrameRig rig;
    FakeFramePort *port = rig.newPort();
    port->setRealWaitMs(60000);
    port->setReportKey(QByteArray(68, 'Q')); // stale; the open takes the setting's
    Driver driver(port, &rig);
    driver.start();
    QTRY_COMPARE(rig.events(), QList<int> {DriverEventDeviceOpened});
    QCOMPARE(port->reportKey(), rig.frame.key());
    driver.stop();
}

void TestDriver::foreignIdMakesNoDuplicate()
{
    Reader r;
    QVERIFY(r.startOpen());
    QTest::ignoreMessage(QtDebugMsg, "Debug: \\x99marker");
    r.rig.frame.pushR(1, 0, QPoint(10, 10));
    r.rig.frame.pushForeignId(1, QByteArray::fromHex("0102030405"));
    r.rig.frame.pushForeignId(0x52, QByteArray::fromHex("520100"));
    r.rig.frame.pushR(0, 0, QPoint(10, 10));
    r.rig.frame.pushText("marker");
    r.rig.frame.pushR(3, 0, QPoint(10, 10)); // everything before it has been read
    QTRY_COMPARE(r.queue.size(), 3);
    QCOMPARE(states(r.queue), QList<int>({1, 0, 3}));
    r.driver.stop();
}

void TestDriver::badCheckBytesAreDropped_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("byte 1") << 1;
    QTest::newRow("byte 2") << 2;
}

void TestDriver::badCheckBytesAreDropped()
{
    QFETCH(int, which);
    Reader r;
    QVERIFY(r.startOpen());
    QTest::ignoreMessage(QtCriticalMsg, "Critical: The packet check sum is incorrect or be interfered");
    QTest::ignoreMessage(QtCriticalMsg, "Critical: The packet check sum is incorrect or be interfered");
    r.rig.frame.pushBadCheck(which);
    // Even a text report with 0xFF in a check byte never reaches the parser.
    r.rig.frame.pushPayload(QByteArray(1, char(0x99)) + QByteArray(which, char(0xFF)) + "A");
    r.rig.frame.pushR(0, 1, QPoint(1, 1));
    QTRY_COMPARE(r.queue.size(), 1);
    QCOMPARE(states(r.queue), QList<int>({0}));
    r.driver.stop();
}

void TestDriver::readTimeOutClosesDeviceAndReportsLoss()
{
    Reader r;
    QVERIFY(r.startOpen());
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Wait time out: 110");
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Receive data error, close device and reconnect.");
    const qint64 before = r.rig.clock.nowMs();
    r.rig.frame.pushR(1, 0, QPoint(1, 1));
    r.rig.frame.silence(1000);
    QVERIFY(r.driver.wait(10000));
    QCOMPARE(r.rig.clock.nowMs() - before, qint64(1000));
    QCoreApplication::sendPostedEvents(&r.rig);
    QCOMPARE(r.rig.events(), QList<int>({DriverEventDeviceOpened, DriverEventDeviceLost}));
    // The close command went out before the handles closed.
    QCOMPARE(r.rig.frame.commandHeads().last(), QStringLiteral("5d6204c3"));
    QVERIFY(!r.port->isOpen());
    QCOMPARE(r.queue.size(), 1);
}

void TestDriver::silenceIsNoLossWhereUnplugIsReported()
{
    // As on hidraw: an unplug shows as an error, so a frame nobody touches
    // stays open however long it is quiet.
    Reader r;
    r.port->setReportsUnplug(true);
    QVERIFY(r.startOpen());
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Wait time out: 110");
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Wait time out: 110");
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Wait time out: 110");
    const qint64 before = r.rig.clock.nowMs();
    r.rig.frame.silence(3000);
    r.rig.frame.pushR(1, 0, QPoint(7, 7));
    QTRY_COMPARE(r.queue.size(), 1);
    QCOMPARE(r.rig.clock.nowMs() - before, qint64(3000));
    QVERIFY(r.port->isOpen());
    QCoreApplication::sendPostedEvents(&r.rig);
    QCOMPARE(r.rig.events(), QList<int> {DriverEventDeviceOpened});
    QCOMPARE(r.port->openCount(), 1);

    // The unplug itself still counts.
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Receive data error, close device and reconnect.");
    r.rig.frame.disconnect();
    QTRY_COMPARE(r.rig.events(), QList<int>({DriverEventDeviceOpened, DriverEventDeviceLost}));
    QVERIFY(!r.port->isOpen());
}

void TestDriver::queryWaitsPastTouchReports()
{
    // A frame that is being touched while it is opened: touch reports come
    // before the information reply, which is still found.
    Reader r;
    r.rig.frame.pushR(1, 0, QPoint(3, 3));
    r.rig.frame.pushU({{1, 4, 4}});
    QVERIFY(r.startOpen());
    QCOMPARE(r.rig.frame.commandHeads().mid(0, 2), QStringList({"5d6301c1", "5d6508ca"}));
    QVERIFY(r.port->isOpen());
    r.driver.stop();
}

void TestDriver::deviceVanishingMidRead()
{
    Reader r;
    QVERIFY(r.startOpen());
    r.rig.frame.pushU({{1, 5, 5}, {1, 6, 6}});
    QTRY_COMPARE(r.queue.size(), 1);
    // The reader is now waiting in a read.
    r.rig.frame.disconnect();
    QTRY_COMPARE(r.rig.events(), QList<int>({DriverEventDeviceOpened, DriverEventDeviceLost}));
    QVERIFY(r.driver.wait(5000));
    QVERIFY(!r.port->isOpen());

    // The next start tries to open again, fails while the frame is away.
    r.rig.clearEvents();
    r.driver.start();
    QTRY_COMPARE(r.rig.events(), QList<int> {DriverEventDeviceLost});
    r.rig.frame.reconnect();
    r.rig.clearEvents();
    r.driver.start();
    QTRY_COMPARE(r.rig.events(), QList<int> {DriverEventDeviceOpened});
    QCOMPARE(r.port->openCount(), 2);
    r.driver.stop();
}

void TestDriver::stopThenStartDoesNotReopen()
{
    Reader r;
    QVERIFY(r.startOpen());
    QElapsedTimer timer;
    timer.start();
    QTest::ignoreMessage(QtDebugMsg, "Debug: Driver has been stopped");
    QVERIFY(r.driver.stop());
    // The reader was waiting in a read; the stop does not wait it out.
    QVERIFY(timer.elapsed() < Driver::StopWaitMs);
    QVERIFY(r.port->isOpen());

    r.rig.frame.clearCommandLog();
    r.driver.start();
    r.rig.frame.pushR(1, 1, QPoint(3, 3));
    QTRY_COMPARE(r.queue.size(), 1);
    r.driver.stop();
    QCOMPARE(r.port->openCount(), 1);
    QCOMPARE(r.rig.frame.commandLog().size(), 0);
    QCOMPARE(r.rig.events(), QList<int> {DriverEventDeviceOpened});
}

void TestDriver::stopDropsQueuedPackets()
{
    Reader r;
    QVERIFY(r.startOpen());
    for (int i = 0; i < 5; ++i)
        r.rig.frame.pushR(1, 0, QPoint(i, i));
    QTRY_COMPARE(r.queue.size(), 5);
    r.driver.stop();
    QCOMPARE(r.queue.size(), 0);
}

void TestDriver::stopDuringOpenIsAStop_data()
{
    // The command whose reply never comes, and its head in the frame's log.
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("head");
    QTest::newRow("during the information query") << 0x5D63 << "5d6301c1";
    QTest::newRow("during the initialisation") << 0x5D65 << "5d6508ca";
}

void TestDriver::stopDuringOpenIsAStop()
{
    QFETCH(int, command);
    QFETCH(QString, head);
    SimulatedFrameRig rig;
    FakeFramePort *port = rig.newPort();
    port->setRealWaitMs(60000); // the reply never comes, the read waits
    Driver driver(port, &rig);
    rig.frame.dropReply(quint16(command));
    CapturedLog log;
    driver.start();
    QTRY_VERIFY(rig.frame.commandHeads().contains(head));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(driver.stop());
    QVERIFY(timer.elapsed() < Driver::StopWaitMs);
    // The open did not complete: the device is closed again, and the stop
    // was no loss of the frame.
    QVERIFY(!port->isOpen());
    QCoreApplication::sendPostedEvents(&rig);
    QCOMPARE(rig.events(), QList<int>());
    QCOMPARE(log.count(QStringLiteral("Debug: Driver has been stopped")), 1);

    // The frame was found, so an absence after it is a new one.
    rig.frame.disconnect();
    driver.start();
    QTRY_COMPARE(rig.events(), QList<int> {DriverEventDeviceLost});
    QVERIFY(driver.wait(10000));
    QCOMPARE(log.count(QStringLiteral("Debug: Prepare open device")), 2);

    // Back again, it opens from the start.
    rig.clearEvents();
    rig.frame.clearHooks();
    rig.frame.reconnect();
    driver.start();
    QTRY_COMPARE(rig.events(), QList<int> {DriverEventDeviceOpened});
    QVERIFY(driver.stop());
}

void TestDriver::failedOpen_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("sendsClose");
    QTest::newRow("no frame") << "absent" << false;
    QTest::newRow("no information reply") << "drop info" << true;
    QTest::newRow("logical maximum 0") << "zero range" << true;
    QTest::newRow("reversed physical range") << "reversed" << true;
    QTest::newRow("no init reply") << "drop init" << true;
}

void TestDriver::failedOpen()
{
    QFETCH(QString, fault);
    QFETCH(bool, sendsClose);
    SimulatedFrameRig rig;
    FakeFramePort *port = rig.newPort();
    Driver driver(port, &rig);
    SimulatedFrame::Info info;
    if (fault == "absent") {
        rig.frame.disconnect();
    } else if (fault == "drop info") {
        rig.frame.dropReply(0x5D63);
    } else if (fault == "zero range") {
        info.logicalMaxX = 0;
        rig.frame.setInfo(info);
    } else if (fault == "reversed") {
        info.physicalMinY = 300;
        rig.frame.setInfo(info);
    } else {
        rig.frame.dropReply(0x5D65);
    }
    g_deviceInfo = DeviceInfo();
    driver.start();
    QVERIFY(driver.wait(10000));
    QCoreApplication::sendPostedEvents(&rig);
    QCOMPARE(rig.events(), QList<int> {DriverEventDeviceLost});
    QVERIFY(!port->isOpen());
    QCOMPARE(rig.frame.commandHeads().contains("5d6204c3"), sendsClose);
    if (fault == "zero range" || fault == "reversed")
        QCOMPARE(g_deviceInfo.logicalMaxY, quint16(0)); // nothing stored
}

void TestDriver::shortReportsAndLargeCounts()
{
    SimulatedFrameRig rig;
    rig.frame.setReportLengths(4, 9); // a 3-byte input payload
    PacketQueue queue;
    FakeFramePort *port = rig.newPort();
    port->setRealWaitMs(60000);
    Driver driver(port, &rig);
    driver.setPacketQueue(&queue);
    // The information reply does not fit in 3 bytes: everything beyond
    // reads as zero, a logical maximum of 0, so the open is refused.
    driver.start();
    QVERIFY(driver.wait(10000));
    QCoreApplication::sendPostedEvents(&rig);
    QCOMPARE(rig.events(), QList<int> {DriverEventDeviceLost});

    // On a 39-byte link, the initialisation answered by a touch report: a
    // 'U' claiming 256 contacts gives ten slots, empty beyond the report.
    rig.clearEvents();
    rig.frame.setReportLengths(40, 9);
    rig.frame.answerInitWithTouch();
    driver.start();
    QTRY_COMPARE(rig.events(), QList<int> {DriverEventDeviceOpened});
    QCOMPARE(g_config->inputPayloadLength.load(), 39);
    rig.frame.pushU({}, 255);
    rig.frame.pushPayload(QByteArray::fromHex("52"));
    QTRY_COMPARE(queue.size(), 2);
    QList<int> counts;
    QCOMPARE(states(queue, &counts), QList<int>({0, 0}));
    QCOMPARE(counts, QList<int>({10, 10}));
    driver.stop();
}

void TestDriver::searchIsLoggedOncePerAbsence()
{
    SimulatedFrameRig rig;
    Driver driver(rig.newPort(), &rig);
    rig.frame.disconnect();
    CapturedLog log;
    // The main widget retries every second while no frame is there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        driver.start();
        QVERIFY(driver.wait(10000));
    }
    QCOMPARE(log.count(QStringLiteral("Debug: Prepare open device")), 1);

    // Found, lost again: a new absence is said once more.
    rig.frame.reconnect();
    driver.start();
    // Open whole before the stop, so the stop ends reading.
    QTRY_VERIFY(rig.events().contains(DriverEventDeviceOpened));
    QCOMPARE(log.count(QStringLiteral("Debug: Prepare open device")), 1);
    QVERIFY(driver.stop());
    QVERIFY(driver.wait(10000));
    driver.closeDevice();
    rig.frame.disconnect();
    for (int attempt = 0; attempt < 2; ++attempt) {
        driver.start();
        QVERIFY(driver.wait(10000));
    }
    QCOMPARE(log.count(QStringLiteral("Debug: Prepare open device")), 2);
}

QTEST_GUILESS_MAIN(TestDriver)
#include "tst_driver.moc"
