/*
 * Exercises HidrawPort and HidrawDescriptor without hardware: a temporary directory plays the
 * sysfs tree and a simulated frame answers over a socketpair. A typical test first shapes the
 * frame, then writes its sysfs entry and opens a port on it, and finally compares port state,
 * shared config values or the bytes exchanged. QtTest runs init and cleanup around every test row,
 * so no config, directory or frame carries over to the next. Log lines announced with
 * ignoreMessage must really appear, which makes the error texts part of what is tested.
 */
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "platform/hidraw/hidrawdescriptor.h"
#include "platform/hidraw/hidrawport.h"
#include "simulatedframe.h"
#include "simulatedframesocket.h"

#include <QtTest>

class TestHidraw : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void descriptorLengths_data();
    void descriptorLengths();
    void hostileDescriptorGivesNoLengths();
    void hidIdFromUevent_data();
    void hidIdFromUevent();
    void matchesBothFrames_data();
    void matchesBothFrames();
    void payloadLengthsFollowDescriptor_data();
    void payloadLengthsFollowDescriptor();
    void unusableLengthsSkipDevice_data();
    void unusableLengthsSkipDevice();
    void firstMatchingDeviceWins();
    void descriptorFromIoctlWhenSysfsHasNone();
    void noFrameFindsNothing();
    void unopenableFrameIsSkipped();
    void exchangeOverSocket();
    void readTimesOut();
    void interruptEndsWaitingRead();
    void deviceVanishingMidRead();
    void writeFailureClosesPort();

private:
    // A port over a fake sysfs tree holding one frame behind a socketpair.
    HidrawPort *openFrame(SimulatedFrameSocket &socket, bool expectOpen = true);

    // Also reachable as g_config while a test runs, which is how the tests see the payload lengths
    // that opening a port stores.
    Config *m_config = nullptr;
    QTemporaryDir *m_sys = nullptr;
    SimulatedFrame *m_frame = nullptr;
};

void TestHidraw::init()
{
    m_config = new Config;
    g_config = m_config;
    m_sys = new QTemporaryDir;
    m_frame = new SimulatedFrame;
}

// Sockets and ports are locals of the test functions, so they are gone before the frame they refer
// to is deleted here, even when a failed check returns early. The global is cleared before its
// object is freed so that it never dangles.
void TestHidraw::cleanup()
{
    delete m_frame;
    delete m_sys;
    g_config = nullptr;
    delete m_config;
}

// Returns null only when the result of open() differs from expectOpen. With expectOpen false the
// caller therefore gets a closed port to inspect, not null. The caller owns the port and should
// declare it after the socket, so that it is destroyed first.
HidrawPort *TestHidraw::openFrame(SimulatedFrameSocket &socket, bool expectOpen)
{
    // The IDs and report lengths are copied from the frame at this moment, so a test must set them
    // before calling openFrame.
    SimulatedFrameSocket::addSysfsDevice(
        m_sys->path(), QStringLiteral("hidraw0"), m_frame->vendor(), m_frame->product(),
        SimulatedFrame::reportDescriptor(m_frame->inputReportLength(), m_frame->outputReportLength()));
    auto *port = new HidrawPort(m_sys->path(), new SimulatedFrameSocket::Opener(&socket));
    port->setReportKey(m_frame->key());
    if (port->open() != expectOpen) {
        delete port;
        return nullptr;
    }
    return port;
}

void TestHidraw::descriptorLengths_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::newRow("65/65") << 65 << 65;
    QTest::newRow("defaults 33/9") << 33 << 9;
    // Lengths include the report ID byte, so 2 means one byte of payload.
    QTest::newRow("smallest") << 2 << 2;
}

void TestHidraw::descriptorLengths()
{
    QFETCH(int, input);
    QFETCH(int, output);
    const HidrawDescriptor d(SimulatedFrame::reportDescriptor(input, output));
    QCOMPARE(d.inputReportLength(3), input);
    QCOMPARE(d.outputReportLength(4), output);
    // Report 3 is input only and report 4 output only. Asking for an ID in the other direction
    // must give 0, not the length of its namesake.
    QCOMPARE(d.inputReportLength(4), 0);
    QCOMPARE(d.outputReportLength(3), 0);
    QCOMPARE(d.usagePage(), quint16(0xFF00));
}

void TestHidraw::hostileDescriptorGivesNoLengths()
{
    // Truncated items, a long item running off the end, huge counts.
    const QByteArray truncated = SimulatedFrame::reportDescriptor(65, 65).left(20);
    // Twenty bytes end before output report 4 is fully described, so it must count as absent.
    QCOMPARE(HidrawDescriptor(truncated).outputReportLength(4), 0);
    // The long item announces 0xff data bytes but only one follows; the parser must stop at the
    // end of the buffer.
    const QByteArray longItem = QByteArray::fromHex("fe ff 01 02");
    QCOMPARE(HidrawDescriptor(longItem).inputReportLength(3), 0);
    // Report 3 gets a size and a count of 0xffffffff each. Multiplied in 32 bits they would wrap
    // to 1 bit and look like a tiny usable report, hence the check for a large positive length.
    const QByteArray huge = QByteArray::fromHex("8503 77ffffffff 97ffffffff 8102");
    const int length = HidrawDescriptor(huge).inputReportLength(3);
    QVERIFY(length > 68); // big, finite, and so refused at open
}

void TestHidraw::hidIdFromUevent_data()
{
    QTest::addColumn<QByteArray>("uevent");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::newRow("first frame") << QByteArray("DRIVER=hid-generic\nHID_ID=0003:000004D8:0000003F\n") << true << 0x04D8
                                 << 0x003F;
    // This row also lacks the final newline, so the value must be accepted at the very end of the
    // text.
    QTest::newRow("lower case") << QByteArray("HID_ID=0003:00000b57:00008508") << true << 0x0B57 << 0x8508;
    QTest::newRow("missing") << QByteArray("HID_NAME=x\n") << false << 0 << 0;
    QTest::newRow("garbage") << QByteArray("HID_ID=zz:yy\n") << false << 0 << 0;
    // 000104D8 does not fit 16 bits. Cut down to 04D8 it would pass for a known vendor, so it has
    // to be rejected instead.
    QTest::newRow("out of range") << QByteArray("HID_ID=0003:000104D8:0000003F\n") << false << 0 << 0;
}

void TestHidraw::hidIdFromUevent()
{
    QFETCH(QByteArray, uevent);
    QFETCH(bool, ok);
    QFETCH(int, vendor);
    QFETCH(int, product);
    quint16 v = 0;
    quint16 p = 0;
    QCOMPARE(HidrawPort::parseHidId(uevent, &v, &p), ok);
    // After a failed parse the two outputs are not examined; callers should rely on the return
    // value alone.
    if (ok) {
        QCOMPARE(int(v), vendor);
        QCOMPARE(int(p), product);
    }
}

void TestHidraw::matchesBothFrames_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("opens");
    QTest::newRow("04D8:003F") << 0x04D8 << 0x003F << true;
    QTest::newRow("0B57:8508") << 0x0B57 << 0x8508 << true;
    // Both halves are known, but from different frames: vendor and product must match as a pair.
    QTest::newRow("mixed pair") << 0x04D8 << 0x8508 << false;
    QTest::newRow("other") << 0x046D << 0xC077 << false;
}

void TestHidraw::matchesBothFrames()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(bool, opens);
    m_frame->setVendorProduct(quint16(vendor), quint16(product));
    SimulatedFrameSocket socket(m_frame);
    std::unique_ptr<HidrawPort> port(openFrame(socket, opens));
    // Non-null here means that open() behaved as the row expects, including the rows where it must
    // fail.
    QVERIFY(port);
    QCOMPARE(port->isOpen(), opens);
    if (opens)
        QCOMPARE(port->devicePath(), QStringLiteral("/dev/hidraw0"));
}

void TestHidraw::payloadLengthsFollowDescriptor_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::newRow("65/65") << 65 << 65;
    QTest::newRow("33/9") << 33 << 9;
    // The extremes that are still accepted: payloads of 68 bytes in and 1 byte out.
    QTest::newRow("69/2") << 69 << 2;
}

void TestHidraw::payloadLengthsFollowDescriptor()
{
    QFETCH(int, input);
    QFETCH(int, output);
    m_frame->setReportLengths(input, output);
    // Moves both values off their defaults of 32 and 8. Otherwise the 33/9 row would pass even if
    // open() stored nothing.
    m_config->inputPayloadLength = 1;
    m_config->outputPayloadLength = 1;
    SimulatedFrameSocket socket(m_frame);
    std::unique_ptr<HidrawPort> port(openFrame(socket));
    QVERIFY(port);
    // The stored payload length leaves out the report ID byte, so a 65-byte report gives 64.
    QCOMPARE(m_config->inputPayloadLength.load(), input - 1);
    QCOMPARE(m_config->outputPayloadLength.load(), output - 1);
}

void TestHidraw::unusableLengthsSkipDevice_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::newRow("input 1") << 1 << 9;
    QTest::newRow("output 1") << 33 << 1;
    // 70 minus the ID byte is 69, one more than the largest payload accepted.
    QTest::newRow("input payload 69") << 70 << 9;
    QTest::newRow("output payload 69") << 33 << 70;
}

void TestHidraw::unusableLengthsSkipDevice()
{
    QFETCH(int, input);
    QFETCH(int, output);
    m_frame->setReportLengths(input, output);
    SimulatedFrameSocket socket(m_frame);
    // The descriptor's lengths as this parser sees them: no bits, no report.
    const int in = input > 1 ? input : 0;
    // For the row 1/9 the expected message thus says input 0, output 9.
    const int out = output > 1 ? output : 0;
    // Has to be registered before openFrame, because the message is logged during open().
    QTest::ignoreMessage(QtCriticalMsg,
                         qPrintable(QStringLiteral("Critical: Device /dev/hidraw0 has unusable report lengths "
                                                   "(input %1, output %2), skipped")
                                        .arg(in)
                                        .arg(out)));
    std::unique_ptr<HidrawPort> port(openFrame(socket, false));
    QVERIFY(port);
    QVERIFY(!port->isOpen());
    // A refused device must leave the configured lengths at their defaults.
    QCOMPARE(m_config->inputPayloadLength.load(), 32);
    QCOMPARE(m_config->outputPayloadLength.load(), 8);
}

void TestHidraw::firstMatchingDeviceWins()
{
    SimulatedFrameSocket socket(m_frame);
    const QByteArray descriptor = SimulatedFrame::reportDescriptor(65, 65);
    // hidraw0 is a keyboard, hidraw1 the frame, hidraw2 a second frame.
    SimulatedFrameSocket::addSysfsDevice(m_sys->path(), QStringLiteral("hidraw0"), 0x046D, 0xC31C, descriptor);
    // All three entries share one usable descriptor, so only the IDs can rule out hidraw0, and
    // only the order can prefer hidraw1 to hidraw2.
    SimulatedFrameSocket::addSysfsDevice(m_sys->path(), QStringLiteral("hidraw1"), 0x0B57, 0x8508, descriptor);
    SimulatedFrameSocket::addSysfsDevice(m_sys->path(), QStringLiteral("hidraw2"), 0x04D8, 0x003F, descriptor);
    m_frame->setVendorProduct(0x0B57, 0x8508);
    auto *opener = new SimulatedFrameSocket::Opener(&socket);
    HidrawPort port(m_sys->path(), opener);
    QVERIFY(port.open());
    // The opener remembers the last path it was asked for; had the search gone on after the match,
    // this would be hidraw2.
    QCOMPARE(opener->lastPath, QStringLiteral("/dev/hidraw1"));
}

void TestHidraw::descriptorFromIoctlWhenSysfsHasNone()
{
    m_frame->setReportLengths(33, 9);
    SimulatedFrameSocket socket(m_frame);
    // The empty descriptor yields no lengths, and open() refuses a device without them. Success
    // therefore requires the descriptor to be fetched from the opened device.
    SimulatedFrameSocket::addSysfsDevice(m_sys->path(), QStringLiteral("hidraw3"), 0x04D8, 0x003F, QByteArray());
    HidrawPort port(m_sys->path(), new SimulatedFrameSocket::Opener(&socket));
    QVERIFY(port.open());
    QCOMPARE(m_config->inputPayloadLength.load(), 32);
    QCOMPARE(m_config->outputPayloadLength.load(), 8);
}

void TestHidraw::noFrameFindsNothing()
{
    SimulatedFrameSocket socket(m_frame);
    // The subdirectory is never created, so the port has to cope with a sysfs path that does not
    // exist.
    HidrawPort empty(m_sys->path() + QStringLiteral("/missing"), new SimulatedFrameSocket::Opener(&socket));
    QVERIFY(!empty.open());
    QVERIFY(!empty.isOpen());
}

namespace {
// Fails to open hidraw0, as a node the user may not open would.
class DeniedFirst : public SimulatedFrameSocket::Opener
{
public:
    using SimulatedFrameSocket::Opener::Opener;
    // No system call fails here, so errno is set by hand for the port to report. Every other path
    // goes to the normal opener.
    int openDevice(const QString &path) override
    {
        if (path.endsWith(QLatin1String("hidraw0"))) {
            errno = EACCES;
            return -1;
        }
        return SimulatedFrameSocket::Opener::openDevice(path);
    }
};
} // namespace

void TestHidraw::unopenableFrameIsSkipped()
{
    SimulatedFrameSocket socket(m_frame);
    const QByteArray descriptor = SimulatedFrame::reportDescriptor(65, 65);
    SimulatedFrameSocket::addSysfsDevice(m_sys->path(), QStringLiteral("hidraw0"), 0x04D8, 0x003F, descriptor);
    SimulatedFrameSocket::addSysfsDevice(m_sys->path(), QStringLiteral("hidraw1"), 0x04D8, 0x003F, descriptor);
    auto *opener = new DeniedFirst(&socket);
    HidrawPort port(m_sys->path(), opener);
    // 13 is EACCES, the value DeniedFirst leaves in errno. The failure is logged, yet the search
    // must continue to hidraw1.
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Create write file handle failed , error code: 13");
    QVERIFY(port.open());
    QCOMPARE(port.devicePath(), QStringLiteral("/dev/hidraw1"));
}

void TestHidraw::exchangeOverSocket()
{
    SimulatedFrameSocket socket(m_frame);
    std::unique_ptr<HidrawPort> port(openFrame(socket));
    QVERIFY(port);
    QVERIFY(port->queryDeviceInfo());
    QCOMPARE(g_deviceInfo.physicalMaxX, quint16(200));
    QVERIFY(port->initDevice());
    // Exactly two commands, in this order, must have reached the frame after both calls.
    QCOMPARE(m_frame->commandHeads(), QStringList({"5d6301c1", "5d6508ca"}));
    // The command travelled as one 65-byte report: zeros beyond the command.
    QCOMPARE(m_frame->commandLog().first().size(), 64);
    // The log holds the payload without the report ID: 4 command bytes and 60 zeros make 64.
    QCOMPARE(m_frame->commandLog().first().mid(4), QByteArray(60, '\0'));

    m_frame->pushR(1, 0, QPoint(1000, 2000));
    QByteArray payload(64, '\0');
    QCOMPARE(port->readPacket(reinterpret_cast<quint8 *>(payload.data()), 64), Port::ReadPayload);
    // Coordinates travel low byte first: 1000 is 0x03E8, sent as e8 03, and 2000 is 0x07D0, sent
    // as d0 07.
    QCOMPARE(payload.left(8).toHex(), QByteArray("52010000e803d007"));

    m_frame->pushForeignId(1, QByteArray("\x01\x02", 2));
    // A report with an ID other than 3 is ignored, a result distinct from a payload or a failure.
    QCOMPARE(port->readPacket(reinterpret_cast<quint8 *>(payload.data()), 64), Port::ReadIgnored);
}

void TestHidraw::readTimesOut()
{
    SimulatedFrameSocket socket(m_frame);
    std::unique_ptr<HidrawPort> port(openFrame(socket));
    QVERIFY(port);
    port->setReadTimeoutMs(20);
    quint8 buffer[65];
    // 110 is ETIMEDOUT on Linux.
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Wait time out: 110");
    QVERIFY(!port->readRaw(buffer, 65));
    QVERIFY(port->lastReadTimedOut());
    // Silence is not a lost device, so the port must stay usable after a timeout.
    QVERIFY(port->isOpen());
}

void TestHidraw::interruptEndsWaitingRead()
{
    SimulatedFrameSocket socket(m_frame);
    std::unique_ptr<HidrawPort> port(openFrame(socket));
    QVERIFY(port);
    // A minute is far longer than the test should take, so a read that returns promptly was ended
    // by the interrupt.
    port->setReadTimeoutMs(60000);
    // Raised before the read starts: the request must be remembered, not lost because nobody is
    // waiting yet.
    port->interruptRead();
    quint8 buffer[65];
    QVERIFY(!port->readRaw(buffer, 65));
    QVERIFY(!port->lastReadTimedOut());
    port->resetInterrupt();
    m_frame->pushText("hello");
    QVERIFY(port->readRaw(buffer, 65));
    // readRaw keeps the report ID as the first byte, whereas readPacket hands out only what
    // follows it.
    QCOMPARE(buffer[0], quint8(3));
}

void TestHidraw::deviceVanishingMidRead()
{
    SimulatedFrameSocket socket(m_frame);
    std::unique_ptr<HidrawPort> port(openFrame(socket));
    QVERIFY(port);
    port->setReadTimeoutMs(60000);
    // Queued before the disconnect, so the first read must still deliver this report and only the
    // second one may fail.
    m_frame->pushR(1, 0, QPoint(5, 5));
    m_frame->disconnect();
    quint8 buffer[65];
    QVERIFY(port->readRaw(buffer, 65));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Critical: Read data failed, error code: \\d+"));
    QVERIFY(!port->readRaw(buffer, 65));
    // Callers can tell a vanished device from a quiet one: no timeout is flagged, and the port
    // closes itself.
    QVERIFY(!port->lastReadTimedOut());
    QVERIFY(!port->isOpen());
}

void TestHidraw::writeFailureClosesPort()
{
    SimulatedFrameSocket socket(m_frame);
    std::unique_ptr<HidrawPort> port(openFrame(socket));
    QVERIFY(port);
    socket.unplug();
    const quint8 command[4] = {0x5D, 0x63, 0x01, 0xC1};
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Critical: Write data failed, error code: \\d+"));
    bool failed = false;
    // The device end closes on the pump thread; the write fails from then on.
    for (int i = 0; i < 500 && !failed; ++i) {
        failed = !port->writePacket(command, 4);
        if (!failed)
            QTest::qWait(2);
    }
    QVERIFY(failed);
    QVERIFY(!port->isOpen());
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestHidraw)
#include "tst_hidraw.moc"
