/*
 * Checks the bytes that VirtualDriverCommunicator sends for touch packets. Packets are written as
 * text, parsed and passed to write(); a RecordingDigitizer collects the resulting reports, which
 * are compared as hex. A ScaledTouchMapping doubles the coordinates, so expected values can be
 * worked out by hand. The communicator remembers the previous packet, because lifts are reported
 * at the last position, so packets in one row form a sequence and their order matters. Further
 * tests cover failed writes, opening, the conversion to report units and releasing held contacts.
 */
#include "recordingdigitizer.h"
#include "scaledtouchmapping.h"
#include "testfixtures.h"
#include "touchpackettext.h"
#include "touchoutput/virtualdrivercommunicator.h"

#include <QtTest>

#include <cmath>

// Calibrated units are twice the device units in these tests.
static const double CalibratedScale = 2.0;

namespace {

// Puts all reports in one string, so that a failed comparison shows the complete sequence.
QString hexList(const QVector<QByteArray> &reports)
{
    QStringList parts;
    for (const QByteArray &r : reports)
        parts << QString::fromLatin1(r.toHex(' '));
    return parts.join(QStringLiteral(" | "));
}

// Reports written as hex, separated by '|', blanks ignored.
QString expectedHex(const QString &text)
{
    QVector<QByteArray> reports;
    // Blank text stands for no report at all.
    if (!text.trimmed().isEmpty()) {
        for (const QString &part : text.split(QLatin1Char('|')))
            reports << TestFixtures::hex(part.toLatin1().constData());
    }
    return hexList(reports);
}

} // namespace

// Every test builds its own device, mapping and communicator, so no contact is carried over from
// one test to the next.
class TestDigitizer : public QObject
{
    Q_OBJECT
private slots:
    void reports_data();
    void reports();
    void failedWriteGoesOnWithTheNextPair();
    void failedWriteDuringTapStillSendsTheSecondRound();
    void nothingIsWrittenUntilOpen();
    void openLogsAndKeepsTheFlag();
    void reportUnit_data();
    void reportUnit();
    void computeDigitizerXYUsesCalibratedUnits();
    void liftAllReleasesHeldContactsOnce();
};

// A packet is a list of state:x,y slots and '|' separates packets. Numbers in the reports are
// little-endian and doubled: x 100 becomes 200, c800, and y 200 becomes 400, 9001. One report is
// 30 bytes: the leading 01, two contacts of 14 bytes and the count.
void TestDigitizer::reports_data()
{
    QTest::addColumn<QString>("packets");
    QTest::addColumn<QString>("expected");

    // Contact: flags, x, y, six zero bytes, slot index. The empty contact of
    // an odd last pair is zero with index ffff. The last byte is the count.
    QTest::newRow("one contact down") << "1:100,200"
                                      << "01 0300 c800 9001 000000000000 0000  0000 0000 0000 000000000000 ffff  01";
    // Two contacts fit in a report. The last byte is 3 in both, the total for the packet and not
    // the number in that report.
    QTest::newRow("three contacts give two reports")
        << "1:100,100 1:200,200 1:300,300"
        << "01 0300 c800 c800 000000000000 0000  0300 9001 9001 000000000000 0100  03 |"
           "01 0300 5802 5802 000000000000 0200  0000 0000 0000 000000000000 ffff  03";
    // The 0,0 that comes with the lift is ignored; the contact is released at c800 9001, where it
    // was last seen.
    QTest::newRow("lift reports the previous position")
        << "1:100,200 | 0:0,0"
        << "01 0300 c800 9001 000000000000 0000  0000 0000 0000 000000000000 ffff  01 |"
           "01 0000 c800 9001 000000000000 0000  0000 0000 0000 000000000000 ffff  01";
    QTest::newRow("keep reports the previous position without contact")
        << "1:100,200 | ff:5,5"
        << "01 0300 c800 9001 000000000000 0000  0000 0000 0000 000000000000 ffff  01 |"
           "01 0000 c800 9001 000000000000 0000  0000 0000 0000 000000000000 ffff  01";
    // A single packet yields two reports, so a tap needs no later packet to end it.
    QTest::newRow("tap is sent down, then lifted in a second round")
        << "10:100,200"
        << "01 0300 c800 9001 000000000000 0000  0000 0000 0000 000000000000 ffff  01 |"
           "01 0000 c800 9001 000000000000 0000  0000 0000 0000 000000000000 ffff  01";
    // A report always carries both contacts of a pair, so the one still held goes out again as
    // 0300 while the tapped one changes to 0000.
    QTest::newRow("tap beside a contact resends the whole pair")
        << "1:10,10 10:20,20"
        << "01 0300 1400 1400 000000000000 0000  0300 2800 2800 000000000000 0100  02 |"
           "01 0300 1400 1400 000000000000 0000  0000 2800 2800 000000000000 0100  02";
    // The lifted contact still counts, so the last byte stays 02.
    QTest::newRow("second contact lifts at its last position")
        << "1:1,1 1:2,2 | 1:1,1 0:0,0"
        << "01 0300 0200 0200 000000000000 0000  0300 0400 0400 000000000000 0100  02 |"
           "01 0300 0200 0200 000000000000 0000  0000 0400 0400 000000000000 0100  02";
    QTest::newRow("negative calibrated x is 0")
        << "1:-2.5,100"
        << "01 0300 0000 c800 000000000000 0000  0000 0000 0000 000000000000 ffff  01";
    // 20000 doubled is 40000, above the largest unit 32767, which is sent as ff7f.
    QTest::newRow("calibrated x above the range is clamped")
        << "1:20000,100"
        << "01 0300 ff7f c800 000000000000 0000  0000 0000 0000 000000000000 ffff  01";
    QTest::newRow("position that is not a number is 0")
        << "1:nan,100"
        << "01 0300 0000 c800 000000000000 0000  0000 0000 0000 000000000000 ffff  01";
    QTest::newRow("no slots, no report") << ""
                                         << "";
}

void TestDigitizer::reports()
{
    QFETCH(QString, packets);
    QFETCH(QString, expected);

    RecordingDigitizer device;
    ScaledTouchMapping mapping(CalibratedScale, 0.5);
    VirtualDriverCommunicator digitizer(&device, &mapping);
    QVERIFY(digitizer.open());
    // The same communicator takes all packets of the row, which gives the lift and keep rows their
    // previous position.
    for (const TouchPacket &p : TouchPacketText::parseList(packets))
        digitizer.write(p);
    QCOMPARE(hexList(device.reports), expectedHex(expected));
}

void TestDigitizer::failedWriteGoesOnWithTheNextPair()
{
    RecordingDigitizer device;
    // Write number 0, the first one, reports failure. The recorder still stores its bytes, so both
    // reports appear in the list below.
    device.failingWrites = {0};
    ScaledTouchMapping mapping(CalibratedScale, 0.5);
    VirtualDriverCommunicator digitizer(&device, &mapping);
    QVERIFY(digitizer.open());

    QTest::ignoreMessage(QtCriticalMsg, "Critical: Write to virtual driver failed, error code: 5 14");
    digitizer.write(TouchPacketText::parse("1:100,100 1:200,200 1:300,300"));
    QCOMPARE(hexList(device.reports),
             expectedHex("01 0300 c800 c800 000000000000 0000  0300 9001 9001 000000000000 0100  03 |"
                         "01 0300 5802 5802 000000000000 0200  0000 0000 0000 000000000000 ffff  03"));
    // The packet still becomes the previous one.
    QCOMPARE(TouchPacketText::format(digitizer.previous()), QStringLiteral("1:100,100 1:200,200 1:300,300"));
}

// If the release were dropped after a failed press, a tap could leave a contact down. Both rounds
// must be attempted.
void TestDigitizer::failedWriteDuringTapStillSendsTheSecondRound()
{
    RecordingDigitizer device;
    device.failingWrites = {0};
    ScaledTouchMapping mapping(CalibratedScale, 0.5);
    VirtualDriverCommunicator digitizer(&device, &mapping);
    QVERIFY(digitizer.open());

    QTest::ignoreMessage(QtCriticalMsg, "Critical: Write to virtual driver failed, error code: 5 14");
    digitizer.write(TouchPacketText::parse("10:100,200"));
    QCOMPARE(device.reports.size(), 2);
    // Byte 1 is the low byte of the first contact's flags, straight after the leading 01: 3 while
    // touching, 0 once lifted.
    QCOMPARE(int(quint8(device.reports[1][1])), 0);
}

// A packet written before open() is dropped without reaching the device.
void TestDigitizer::nothingIsWrittenUntilOpen()
{
    RecordingDigitizer device;
    ScaledTouchMapping mapping(CalibratedScale, 0.5);
    VirtualDriverCommunicator digitizer(&device, &mapping);
    QVERIFY(!digitizer.isOpen());
    digitizer.write(TouchPacketText::parse("1:100,200"));
    QVERIFY(device.reports.isEmpty());
}

void TestDigitizer::openLogsAndKeepsTheFlag()
{
    RecordingDigitizer good;
    // No mapping is needed here, since the test opens the device and writes no packet.
    VirtualDriverCommunicator opened(&good, nullptr);
    QTest::ignoreMessage(QtDebugMsg, "Debug: Open virtual driver success");
    QVERIFY(opened.open());
    QVERIFY(opened.isOpen());
    // Opened once for the life of the process.
    QVERIFY(opened.open());
    // The second open() succeeded without asking the device again.
    QCOMPARE(good.openCalls, 1);

    RecordingDigitizer bad;
    bad.openResult = false;
    bad.failureErrno = 13;
    VirtualDriverCommunicator failed(&bad, nullptr);
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Create virtual driver file handle failed , error code: 13");
    QVERIFY(!failed.open());
    QVERIFY(!failed.isOpen());

    VirtualDriverCommunicator none(nullptr, nullptr);
    // With no device the error number is not fixed, so only the start of the message is matched.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Critical: Create virtual driver file handle failed"));
    QVERIFY(!none.open());
}

void TestDigitizer::reportUnit_data()
{
    QTest::addColumn<double>("calibrated");
    QTest::addColumn<int>("unit");
    QTest::newRow("negative") << -5.0 << 0;
    QTest::newRow("below 0.001") << 0.0009 << 0;
    QTest::newRow("fraction truncates") << 1.9 << 1;
    // Truncated, not rounded: rounding would give 16384.
    QTest::newRow("middle") << 16383.99 << 16383;
    QTest::newRow("top") << 32767.0 << 32767;
    QTest::newRow("just above top") << 32767.9 << 32767;
    QTest::newRow("outside the calibrated area") << 40000.0 << 32767;
    // 65536 is 0 in 16 bits, so without the upper limit a touch past the far edge would land at
    // the near one.
    QTest::newRow("would wrap to the top-left") << 65536.0 << 32767;
    QTest::newRow("nan") << double(NAN) << 0;
    // Infinity gives 0 and not the upper limit: values that are not finite are not treated as
    // large positions.
    QTest::newRow("infinity") << double(INFINITY) << 0;
    QTest::newRow("minus infinity") << double(-INFINITY) << 0;
}

void TestDigitizer::reportUnit()
{
    QFETCH(double, calibrated);
    QFETCH(int, unit);
    QCOMPARE(int(VirtualDriverCommunicator::toReportUnit(calibrated)), unit);
}

void TestDigitizer::computeDigitizerXYUsesCalibratedUnits()
{
    ScaledTouchMapping mapping(CalibratedScale, 0.5);
    uint16_t x = 1;
    // Starts at a value that is not expected, so an output left unwritten would be noticed.
    uint16_t y = 1;
    VirtualDriverCommunicator::computeDigitizerXY(mapping, 1000.4, 2000.7, &x, &y);
    QCOMPARE(int(x), 2000);
    // 2000.7 doubled is 4001.4, cut to 4001. Truncating before scaling would give 4000, so this
    // pins the order of the two steps.
    QCOMPARE(int(y), 4001);
}

// With nothing held, liftAll() sends nothing. With two contacts held it sends one report with both
// flags 0 at their last positions, 300,400 becoming 5802 2003. It then counts them as released, so
// the last call adds no report.
void TestDigitizer::liftAllReleasesHeldContactsOnce()
{
    RecordingDigitizer device;
    ScaledTouchMapping mapping(CalibratedScale, 0.5);
    VirtualDriverCommunicator digitizer(&device, &mapping);
    QVERIFY(digitizer.open());

    digitizer.liftAll();
    QVERIFY(device.reports.isEmpty());

    digitizer.write(TouchPacketText::parse("1:100,200 1:300,400"));
    // Drops the report of the press, so that what follows comes from liftAll() alone.
    device.reports.clear();
    digitizer.liftAll();
    QCOMPARE(hexList(device.reports),
             expectedHex("01 0000 c800 9001 000000000000 0000  0000 5802 2003 000000000000 0100  02"));
    digitizer.liftAll();
    QCOMPARE(device.reports.size(), 1);
}

// No GUI application is created: the recorder stands in for the device, so neither a display nor
// the virtual driver is needed.
QTEST_GUILESS_MAIN(TestDigitizer)
#include "tst_digitizer.moc"
