#include "touchoutput/digitizerdevice.h"
#include "platform/uinput/uinputdigitizer.h"
#include "platform/uinput/uinputmultitouch.h"
#include "scaledtouchmapping.h"
#include "testfixtures.h"
#include "touchpackettext.h"
#include "uinputmteventtext.h"
#include "touchoutput/virtualdrivercommunicator.h"

#include <QtTest>

namespace {

// One calibrated unit per pixel: the primary screen is 32768 pixels wide and
// high and lies 100 pixels right of the desktop's left edge.
UinputTouchGeometry unitGeometry()
{
    // 32768 pixels make the highest calibrated value, 32767, fall on the last pixel, so units and
    // pixels agree. Only the 100 pixel offset remains: x 100 becomes 200, y stays as it is.
    return {QRect(100, 0, 32768, 32768), QRect(0, 0, 32868, 32768)};
}

// A digitizer that decodes every report at once, as the uinput one does, and
// keeps the events.
class DecodingDigitizer : public DigitizerDevice
{
public:
    bool open() override { return true; }
    // Each report adds one string, even an empty one, so the frames also show how many reports
    // were sent.
    bool writeReport(const uint8_t report[ReportLength]) override
    {
        QVector<UinputMtEvent> out;
        UinputDigitizer::decode(report, unitGeometry(), mt, out);
        frames << UinputMtEventText::format(out);
        return true;
    }

    // Kept between reports: it knows which slots are in use, without which a move would look like
    // a new contact.
    UinputMultiTouch mt;
    QStringList frames;
};

} // namespace

class TestUinputDigitizer : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void calibratedToPixels_data();
    void calibratedToPixels();
    void reportsDriveContacts_data();
    void reportsDriveContacts();
};

// A report is an id byte, two contacts of 14 bytes and a closing byte, 30 in all. Words have the
// low byte first: 6400 is 100, which the offset turns into X200, and c800 is 200. The last word of
// a contact is its slot, ffff where the place is unused.
void TestUinputDigitizer::decode_data()
{
    QTest::addColumn<QString>("reports");
    QTest::addColumn<QString>("events");

    // Reports as hex, separated by '|'; the events of each report likewise.
    QTest::newRow("one contact down") << "01 0300 6400 c800 000000000000 0000  0000 0000 0000 000000000000 ffff  01"
                                      << "S0 T0 X200 Y200 K1 R";
    // K1 comes once for the frame, after both contacts, and not once per finger.
    QTest::newRow("two contacts in one report")
        << "01 0300 6400 c800 000000000000 0000  0300 2c01 9001 000000000000 0100  02"
        << "S0 T0 X200 Y200 S1 T1 X400 Y400 K1 R";
    // The move names neither slot nor tracking id, as both are unchanged. K0 comes with the lift
    // because no contact is left.
    QTest::newRow("down, move, lift") << "01 0300 6400 c800 000000000000 0000  0000 0000 0000 000000000000 ffff  01 |"
                                         "01 0300 6e00 d200 000000000000 0000  0000 0000 0000 000000000000 ffff  01 |"
                                         "01 0000 6e00 d200 000000000000 0000  0000 0000 0000 000000000000 ffff  01"
                                      << "S0 T0 X200 Y200 K1 R | X210 Y210 R | T-1 K0 R";
    // Slot 3 gets T0: tracking ids count the contacts made and do not follow the slot number.
    QTest::newRow("contact in a later slot")
        << "01 0000 0000 0000 000000000000 0200  0300 0a00 0b00 000000000000 0300  04"
        << "S3 T0 X110 Y11 K1 R";
    QTest::newRow("lift of a free slot writes nothing")
        << "01 0000 6400 c800 000000000000 0000  0000 0000 0000 000000000000 ffff  01"
        << "";
    // 0100 sets only the lowest bit where the other rows have 0300, and that is enough for a
    // contact.
    QTest::newRow("tip bit alone is a contact")
        << "01 0100 6400 c800 000000000000 0000  0000 0000 0000 000000000000 ffff  01"
        << "S0 T0 X200 Y200 K1 R";
    QTest::newRow("other report id is ignored")
        << "02 0300 6400 c800 000000000000 0000  0000 0000 0000 000000000000 ffff  01"
        << "";
    // 0a00 is 10, one past the last slot, 9; fffe reads as 0xfeff. Used as an index, either would
    // reach outside the slots.
    QTest::newRow("slot index beyond the ten slots is ignored")
        << "01 0300 6400 c800 000000000000 0a00  0300 6400 c800 000000000000 fffe  02"
        << "";
    // ffff is 65535 and is held at 32767, giving 100 + 32767 = 32867 across and 32767 down.
    QTest::newRow("values beyond the calibrated range are kept on the primary screen")
        << "01 0300 ffff ffff 000000000000 0000  0000 0000 0000 000000000000 ffff  01"
        << "S0 T0 X32867 Y32767 K1 R";
}

void TestUinputDigitizer::decode()
{
    QFETCH(QString, reports);
    QFETCH(QString, events);

    // Declared outside the loop so that the reports of one row build on each other.
    UinputMultiTouch mt;
    QStringList frames;
    for (const QString &hex : reports.split(QLatin1Char('|'))) {
        const QByteArray report = TestFixtures::hex(hex.toLatin1().constData());
        // decode gets a bare pointer without a length, so a mistyped row has to stop here.
        QCOMPARE(report.size(), int(DigitizerDevice::ReportLength));
        QVector<UinputMtEvent> out;
        UinputDigitizer::decode(reinterpret_cast<const uint8_t *>(report.constData()), unitGeometry(), mt, out);
        frames << UinputMtEventText::format(out);
    }
    QCOMPARE(frames.join(QStringLiteral(" | ")), events);
}

// The range 0 to 32767 is spread over extent - 1 steps, so its top is the last pixel, 1919 of
// 1920. The middle row gives about 960.03, which shows that fractions are kept. 40000 is held at
// the edge, and an extent of 0 gives 0 and not a negative pixel.
void TestUinputDigitizer::calibratedToPixels_data()
{
    QTest::addColumn<int>("calibrated");
    QTest::addColumn<int>("extent");
    QTest::addColumn<double>("pixels");
    QTest::newRow("left edge") << 0 << 1920 << 0.0;
    QTest::newRow("right edge") << 32767 << 1920 << 1919.0;
    QTest::newRow("middle") << 16384 << 1921 << 16384.0 * 1920 / 32767;
    QTest::newRow("beyond the range") << 40000 << 1920 << 1919.0;
    QTest::newRow("empty screen") << 500 << 0 << 0.0;
}

void TestUinputDigitizer::calibratedToPixels()
{
    QFETCH(int, calibrated);
    QFETCH(int, extent);
    QFETCH(double, pixels);
    QCOMPARE(UinputDigitizer::calibratedToPixels(calibrated, extent), pixels);
}

void TestUinputDigitizer::reportsDriveContacts_data()
{
    QTest::addColumn<QString>("packets");
    QTest::addColumn<QString>("frames");

    // Calibrated units are the device units here, so a device x of 100 is
    // axis value 200 (100 + the primary screen's offset).
    QTest::newRow("tap comes down and lifts where it came down") << "10:100,50"
                                                                 << "S0 T0 X200 Y50 K1 R | T-1 K0 R";
    // A report holds two contacts, so three need two reports, and the third finger makes a frame
    // of its own. In the second packet the resting fingers are written again though they did not
    // move; the lift has no K0, as two contacts remain.
    QTest::newRow("three contacts, then the last one lifts")
        << "1:100,10 1:200,20 1:300,30 | 1:100,10 1:200,20 0:0,0"
        << "S0 T0 X200 Y10 S1 T1 X300 Y20 K1 R | S2 T2 X400 Y30 R | "
           "S0 X200 Y10 S1 X300 Y20 R | S2 T-1 R";
}

void TestUinputDigitizer::reportsDriveContacts()
{
    QFETCH(QString, packets);
    QFETCH(QString, frames);

    DecodingDigitizer device;
    ScaledTouchMapping mapping(1.0, 1.0);
    // Takes pointers to the device and the mapping, so both are declared before it and outlive it.
    VirtualDriverCommunicator digitizer(&device, &mapping);
    // Has to be set before open, which prints the message; Qt Test also fails the test if it never
    // comes.
    QTest::ignoreMessage(QtDebugMsg, "Debug: Open virtual driver success");
    QVERIFY(digitizer.open());
    for (const TouchPacket &p : TouchPacketText::parseList(packets))
        digitizer.write(p);
    QCOMPARE(device.frames.join(QStringLiteral(" | ")), frames);
}

QTEST_GUILESS_MAIN(TestUinputDigitizer)
#include "tst_uinputdigitizer.moc"
