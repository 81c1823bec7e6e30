// Over 800 lines: every case drives one device command through the same simulated frame fixture.
#include "settings/calibrationfiles.h"
#include "settings/config.h"
#include "device/devicecommand.h"
#include "device/deviceinfo.h"
#include "device/driver.h"
#include "fakeframeport.h"
#include "device/packetqueue.h"
#include "simulatedframerig.h"
#include "testfixtures.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A frame and a driver whose port is wired to it; the reader thread only
// runs when a test starts it.
struct Link
{
    // Member order matters: members are built in declaration order, so rig exists before port is
    // taken from it and before driver receives its address. Destruction runs backwards, so the
    // driver goes first, while the queue and rig it points to are still there.
    SimulatedFrameRig rig;
    PacketQueue queue;
    FakeFramePort *port;
    Driver driver;

    Link()
        : port(rig.newPort())
        , driver(port, &rig)
    {
        driver.setPacketQueue(&queue);
    }

    // Opens, queries and initialises on this thread.
    bool open() { return driver.openDevice(); }

    // Starts the reader with reads that wait for the script.
    bool startReader()
    {
        port->setRealWaitMs(60000);
        driver.start();
        // qWaitFor() keeps processing events while it waits, up to its default of five seconds, so
        // an opened event that never comes returns false rather than hanging the test.
        return QTest::qWaitFor([this] { return rig.events().contains(DriverEventDeviceOpened); });
    }

    // Changes two fields and keeps the rest of the frame's information. Call it before open() or
    // startReader(), since the driver learns type and abilities when it queries the frame.
    void setType(quint8 type, quint8 abilities)
    {
        SimulatedFrame::Info info = rig.frame.info();
        info.type = type;
        info.abilities = abilities;
        rig.frame.setInfo(info);
    }
};

QByteArray hexOf(const QByteArray &payload)
{
    return payload.toHex();
}

// Copies the float's bit pattern into an integer, which memcpy may do without breaking aliasing
// rules, and stores it high byte first: 1.0f becomes 3f 80 00 00.
QByteArray be32(float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    QByteArray b(4, '\0');
    qToBigEndian(bits, b.data());
    return b;
}

// A cell image: corners (u16 BE) then coefficients (float BE).
QByteArray cellImage(int seed)
{
    // Gives 16 + 32 = 48 bytes that differ by cell and position, so a mixed-up index shows. Seed 5
    // yields corners 5000, 5100 up to 5700 and coefficients 5.0, 5.25 up to 6.75. Quarter steps
    // are exact in a float.
    QByteArray b;
    for (int k = 0; k < 8; ++k) {
        const quint16 v = quint16(1000 * seed + 100 * k);
        b.append(char(v >> 8)).append(char(v & 0xFF));
    }
    for (int k = 0; k < 8; ++k)
        b.append(be32(float(seed) + 0.25f * k));
    return b;
}

// The first four bytes of the logged payloads as eight hex digits, in sending order: enough to
// recognise a command and its argument.
QStringList heads(const SimulatedFrame &frame)
{
    return frame.commandHeads();
}

} // namespace

// Cases that need a device build their own Link, script the simulated frame, run a driver
// operation, then check the bytes sent, the settings or the files. ignoreMessage() works as an
// assertion as well: Qt Test fails a case whose announced message never appears.
class TestDeviceCommand : public QObject
{
    Q_OBJECT
private slots:
    void commandBytes_data();
    void commandBytes();
    void clickValue_data();
    void clickValue();
    void derivedValues();
    void typeRules_data();
    void typeRules();
    void flashLoads_data();
    void flashLoads();
    void cellsDecodeExactly();
    void partialOrBadSetsReplaceNothing_data();
    void partialOrBadSetsReplaceNothing();
    void plugAndPlayReads();
    void replyDeadline_data();
    void replyDeadline();
    void commandFrameOrder();
    void failedReinitialisationReportsLoss();
    void multiWriteSwitch();
    void multiWriteSwitchTimesOut();
    void commandWithoutDevice();
    void saveLocatorData();
    void saveLocatorDataTimeOut();
    void saveComplexLocatorData();
    void cellsNeedRoomInReports();
    void sensorDumpGolden_data();
    void sensorDumpGolden();
    void sensorDumpNeedsRoom();
    void settingDataRecording();
    void settingDataFileName_data();
    void settingDataFileName();
    void settingDataNeverFollowsLink();
    void settingDataIsCapped();
};

// Rows spell out the bytes of a payload. In commands built by plain() the fourth byte is the sum
// of the first three: 5d + 65 + 08 = ca for init.
void TestDeviceCommand::commandBytes_data()
{
    using namespace DeviceCommands;
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");
    // Eight payload bytes, so these expected strings have 16 hex digits, zero-filled at the end.
    const int out = 8;
    QTest::newRow("init") << plain(DeviceCommandInit, 0x08, out) << QByteArray("5d6508ca00000000");
    QTest::newRow("close") << plain(DeviceCommandClose, 0x04, out) << QByteArray("5d6204c300000000");
    QTest::newRow("query info") << plain(DeviceCommandQueryInfo, 0x01, out) << QByteArray("5d6301c100000000");
    QTest::newRow("read double click") << plain(DeviceCommandReadDoubleClick, 0, out) << QByteArray("5d5000ad00000000");
    QTest::newRow("read right click") << plain(DeviceCommandReadRightClick, 0, out) << QByteArray("5d5200af00000000");
    // Click settings carry no sum: bytes 2 and 3 hold the interval, 800 = 0x0320, and the last
    // four hold the value from clickValueFromMm(), 6400 = 0x1900 for 8 mm.
    QTest::newRow("save double click 800 ms 8 mm")
        << saveClick(DeviceCommandSaveDoubleClick, 800, 8.0, out) << QByteArray("5d51032000001900");
    QTest::newRow("save right click 2000 ms 1 mm")
        << saveClick(DeviceCommandSaveRightClick, 2000, 1.0, out) << QByteArray("5d5307d000000064");
    QTest::newRow("read smooth level") << plain(DeviceCommandReadSmoothLevel, 0, out) << QByteArray("5d5400b100000000");
    // The level travels in byte 4, behind the sum, and is not part of it: 5d + 55 + 00 = b2
    // whatever the level.
    QTest::newRow("save smooth level 7") << saveSmoothLevel(7, out) << QByteArray("5d5500b207000000");
    QTest::newRow("read locator 0-3") << plain(DeviceCommandReadLocator, 0, out) << QByteArray("5d5600b300000000");
    QTest::newRow("read locator 4-7") << plain(DeviceCommandReadLocator, 1, out) << QByteArray("5d5601b400000000");
    // The index is summed, 5d + 57 + 02 = b6, but the big-endian float after it is not.
    QTest::newRow("write locator 2 = 1.0") << writeLocator(2, 1.0f, out) << QByteArray("5d5702b63f800000");
    QTest::newRow("write locator 7 = -2.5") << writeLocator(7, -2.5f, out) << QByteArray("5d5707bbc0200000");
    QTest::newRow("read serial") << plain(DeviceCommandReadSerial, 0, out) << QByteArray("5d5800b500000000");
    // The two sensor dump commands have zero in the place of the sum.
    QTest::newRow("sensor dump on") << sensorDump(DeviceCommandSensorDumpOn, out) << QByteArray("5d67000000000000");
    QTest::newRow("sensor dump off") << sensorDump(DeviceCommandSensorDumpOff, out) << QByteArray("5d72000000000000");
    QTest::newRow("multi write on") << plain(DeviceCommandSwitchMultiWrite, 1, out) << QByteArray("5d9b01f900000000");
    QTest::newRow("multi write off") << plain(DeviceCommandSwitchMultiWrite, 0, out) << QByteArray("5d9b00f800000000");
    QTest::newRow("read cell 3") << plain(DeviceCommandReadCell, 3, out) << QByteArray("4d02035200000000");
    QTest::newRow("read locate mode") << plain(DeviceCommandReadLocateMode, 0, out) << QByteArray("4d04005100000000");
    QTest::newRow("read camera flip") << plain(DeviceCommandReadCameraFlip, 0, out) << QByteArray("ad0a00b700000000");
    QTest::newRow("write camera flip 1") << plain(DeviceCommandWriteCameraFlip, 1, out)
                                         << QByteArray("ad0b01b900000000");

    LocatorCell cell;
    // Chosen for the edges of the 16-bit corner field: 0.9 becomes 0, 256.99 becomes 256 (0100),
    // 70000 is held at 65535 (ffff) and -3 at 0. The command takes 4 + 16 + 32 = 52 bytes, and
    // four zero bytes fill it up to 56.
    const double corners[8] = {0.9, 1.5, 32767.0, 2.0, 70000.0, -3.0, 256.99, 4096.0};
    for (int k = 0; k < 8; ++k) {
        cell.corners[k] = corners[k];
        cell.coefficients[k] = k == 0 ? 1.0f : 0.0f;
    }
    // Corners truncated toward zero, kept within 16 bits.
    // clang-format off
    QTest::newRow("write cell 8")
        << writeCell(8, cell, 56)
        << QByteArray("4d0308580000" "00017fff0002ffff000001001000" "3f800000" "00000000000000000000000000000000000000000000000000000000"
                      "00000000");
    // clang-format on
}

void TestDeviceCommand::commandBytes()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    // Compared as hex so that a failure prints readable bytes.
    QCOMPARE(hexOf(payload), expected);
}

// The value is the square of the millimetres times 100, truncated: 8 mm gives 6400, and 0.15 mm
// gives 2.25, kept as 2.
void TestDeviceCommand::clickValue_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<quint32>("value");
    QTest::newRow("8 mm") << 8.0 << quint32(6400);
    QTest::newRow("1 mm") << 1.0 << quint32(100);
    QTest::newRow("truncated") << 0.15 << quint32(2);
}

void TestDeviceCommand::clickValue()
{
    QFETCH(double, mm);
    QFETCH(quint32, value);
    QCOMPARE(DeviceCommands::clickValueFromMm(mm), value);
    // The way back is tried on a value that lost nothing; the 2 from 0.15 mm would come back as
    // about 0.141.
    if (value == 6400)
        QCOMPARE(DeviceCommands::mmFromClickValue(value), 8.0);
    // NaN has no defined conversion to an integer, so it needs a result of its own, 0.
    QCOMPARE(DeviceCommands::clickValueFromMm(std::numeric_limits<double>::quiet_NaN()), quint32(0));
}

void TestDeviceCommand::derivedValues()
{
    Link link;
    QVERIFY(link.open());
    // 200 counts x 5000 um = 1000 mm wide, 120 x 5000 um = 600 mm high.
    QCOMPARE(g_deviceInfo.physicalWidthMm, 1000.0);
    QCOMPARE(g_deviceInfo.physicalHeightMm, 600.0);
    // The width of 1000 mm is 1000000 um spread over 32767 units, about 30.5 um a unit.
    QCOMPARE(g_deviceInfo.micronsPerUnitX, 1000000.0 / 32767);
    Config &c = *link.rig.config;
    // Tolerances in millimetres become units for each axis: 1 mm is 32767 / 1000 = 32.8 units
    // across but 32767 / 600 = 54.6 down, because the same 32767 covers a shorter side. QCOMPARE
    // allows doubles a tiny relative difference, so the order of the arithmetic does not matter.
    QCOMPARE(c.clickMistakeX.load(), 32767 * 1.0 / 1000);
    QCOMPARE(c.clickMistakeY.load(), 32767 * 1.0 / 600);
    QCOMPARE(c.doubleClickMistakeX.load(), 32767 * 8.0 / 1000);
    QCOMPARE(c.rightClickMistakeY.load(), 32767 * 8.0 / 600);
    QCOMPARE(c.shortcutWidth.load(), 32767 * 50.0 / 1000);
    QCOMPARE(c.shortcutHeight.load(), 32767 * 50.0 / 600);
    QCOMPARE(c.shortcutGap.load(), 32767 * 10.0 / 1000); // along x, as the frame gives it
    QCOMPARE(g_deviceInfo.softwareVersion, quint16(0x0302));
    QCOMPARE(int(g_deviceInfo.productionDay), 17);
}

// The columns after locateMode hold what is expected once the device is open. typeRules() starts
// from way 1 and 9 points, so a row that expects those two means the rules left them alone.
void TestDeviceCommand::typeRules_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("abilities");
    QTest::addColumn<int>("locateMode"); // -1: no reply
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("gestures"); // eraser, multitouch gesture, quick start untouched
    QTest::addColumn<double>("clickScale");
    QTest::addColumn<bool>("readsMode");
    QTest::addColumn<bool>("readsFlip");
    QTest::addColumn<bool>("mouseOnly");

    QTest::newRow("16 keeps the locate settings") << 16 << 0 << 2 << 1 << 9 << false << 1.0 << false << false << false;
    QTest::newRow("33") << 33 << 0 << 1 << 1 << 16 << true << 1.0 << false << false << false;
    // For types 34 and 64, mode 2 selects way 1 with 16 points and mode 1 selects way 0 with 4.
    // Type 33 does not ask for the mode, so its row gets 16 points although the frame would answer
    // 1.
    QTest::newRow("64, mode 2") << 64 << 0 << 2 << 1 << 16 << true << 0.1 << true << true << false;
    QTest::newRow("64, mode 1") << 64 << 0 << 1 << 0 << 4 << true << 0.1 << true << true << false;
    QTest::newRow("34, mode 2") << 34 << 0 << 2 << 1 << 16 << true << 1.0 << true << false << false;
    QTest::newRow("34, mode 1") << 34 << 0 << 1 << 0 << 4 << true << 1.0 << true << false << false;
    QTest::newRow("34, no reply keeps settings") << 34 << 0 << -1 << 1 << 9 << true << 1.0 << true << false << false;
    QTest::newRow("34, unknown mode keeps settings") << 34 << 0 << 7 << 1 << 9 << true << 1.0 << true << false << false;
    QTest::newRow("other") << 2 << 0 << 2 << 0 << 4 << true << 1.0 << false << false << false;
    // Ability bit 0x02 turns touch output off and the mouse on; everything else matches the row
    // above, which has the same type.
    QTest::newRow("switches multi write") << 2 << 0x02 << 2 << 0 << 4 << true << 1.0 << false << false << true;
}

void TestDeviceCommand::typeRules()
{
    QFETCH(int, type);
    QFETCH(int, abilities);
    QFETCH(int, locateMode);
    QFETCH(int, way);
    QFETCH(int, points);
    QFETCH(bool, gestures);
    QFETCH(double, clickScale);
    QFETCH(bool, readsMode);
    QFETCH(bool, readsFlip);
    QFETCH(bool, mouseOnly);

    Link link;
    Config &c = *link.rig.config;
    // What config.ini gave, to see what the rules overwrite.
    c.location_way = 1;
    c.locate_screen_points = 9;
    // Touch on and mouse off is the opposite of what the mouse-only row expects, so a rule that
    // does nothing is noticed there.
    c.enable_screen_touch = true;
    c.enable_usb_mouse = false;
    c.touchOutputAvailable = true;
    c.enable_quick_start = true;
    link.setType(quint8(type), quint8(abilities));
    // -1 is not a mode: it makes the frame stay silent on the mode read, so the open has to get
    // past a missing reply.
    if (locateMode < 0)
        link.rig.frame.dropReply(0x4D04);
    else
        link.rig.frame.setLocateMode(quint8(locateMode));
    // Set for every row, so camera_flipv ends up true just where the driver reads the flip.
    link.rig.frame.setCameraFlip(1);

    QVERIFY(link.open());
    QCOMPARE(c.location_way.load(), way);
    QCOMPARE(c.locate_screen_points.load(), points);
    QCOMPARE(c.enable_gesture_eraser.load(), gestures);
    QCOMPARE(c.enable_multitouch_gesture.load(), gestures);
    // Quick start was set to true above, so the false expected for type 16 shows that the rules
    // cleared it.
    QCOMPARE(c.enable_quick_start.load(), gestures);
    QCOMPARE(c.clickMistakeX.load(), 32767 * 1.0 / 1000 * clickScale);
    QCOMPARE(c.clickMistakeY.load(), 32767 * 1.0 / 600 * clickScale);
    // The command log tells whether the question was asked at all, which a kept setting alone
    // would not.
    QCOMPARE(heads(link.rig.frame).contains("4d040051"), readsMode);
    QCOMPARE(heads(link.rig.frame).contains("ad0a00b7"), readsFlip);
    QCOMPARE(c.camera_flipv.load(), readsFlip);
    QCOMPARE(c.enable_screen_touch.load(), !mouseOnly);
    QCOMPARE(c.enable_usb_mouse.load(), mouseOnly);
    QCOMPARE(c.touchOutputAvailable.load(), !mouseOnly);
}

// Ability bit 0x40 is what allows the loads: type 34 gets both sets with it and neither without.
void TestDeviceCommand::flashLoads_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("abilities");
    QTest::addColumn<bool>("fourPoint");
    QTest::addColumn<bool>("cells");

    QTest::newRow("other type") << 2 << 0x40 << true << false;
    QTest::newRow("type 1 with multi write, little-endian") << 1 << 0x41 << true << false;
    QTest::newRow("type 1 without multi write") << 1 << 0x40 << true << false;
    QTest::newRow("33: cells only") << 33 << 0x40 << false << true;
    QTest::newRow("34: both") << 34 << 0x40 << true << true;
    QTest::newRow("64: both") << 64 << 0x40 << true << true;
    QTest::newRow("cannot write locator") << 34 << 0x00 << false << false;
}

void TestDeviceCommand::flashLoads()
{
    QFETCH(int, type);
    QFETCH(int, abilities);
    QFETCH(bool, fourPoint);
    QFETCH(bool, cells);

    Link link;
    link.setType(quint8(type), quint8(abilities));
    // Mixed signs and magnitudes, so a wrong byte order cannot pass unnoticed in the little-endian
    // row.
    const float values[8] = {1.5f, -0.25f, 3.0f, 1e-6f, 120.0f, 7.0f, -1e-3f, 2e-5f};
    link.rig.frame.setLocator(values); // the frame encodes by its own type rule
    for (int i = 0; i < 9; ++i)
        link.rig.frame.setCellImage(i, cellImage(i));
    QVERIFY(link.open());

    const Config &c = *link.rig.config;
    // None of the scripted values is 0, so a 0 means that nothing was loaded.
    for (int k = 0; k < 8; ++k)
        QCOMPARE(c.locatorData()->v[k], fourPoint ? values[k] : 0.0f);
    QCOMPARE(c.locatorCells()->size(), cells ? 9 : 0);
    // A load is recognised by its first command: half 0 of the locator, or cell 0, whose sum is 4d
    // + 02 + 00 = 4f.
    QCOMPARE(heads(link.rig.frame).contains("5d5600b3"), fourPoint);
    QCOMPARE(heads(link.rig.frame).contains("4d02004f"), cells);
}

// Seed i + 1 gives cell 4 the seed 5, so its corners run from 5000 to 5700 and its last
// coefficient is 5 + 7 * 0.25 = 6.75.
void TestDeviceCommand::cellsDecodeExactly()
{
    Link link;
    link.setType(33, 0x40);
    for (int i = 0; i < 9; ++i)
        link.rig.frame.setCellImage(i, cellImage(i + 1));
    QVERIFY(link.open());
    const QVector<LocatorCell> cells = *link.rig.config->locatorCells();
    QCOMPARE(cells.size(), 9);
    QCOMPARE(cells[4].corners[0], 5000.0);
    QCOMPARE(cells[4].corners[7], 5700.0);
    QCOMPARE(cells[4].coefficients[0], 5.0f);
    QCOMPARE(cells[4].coefficients[7], 6.75f);
    QCOMPARE(cells[8].corners[3], 9300.0);
}

void TestDeviceCommand::partialOrBadSetsReplaceNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("second half of the coefficients missing") << "drop h1";
    QTest::newRow("first half with byte 3 set") << "wrong h0";
    QTest::newRow("NaN coefficient") << "nan";
    QTest::newRow("infinite coefficient") << "inf";
    QTest::newRow("cell 5 missing") << "drop cell 5";
    QTest::newRow("cell 2 answered as cell 3") << "cell index";
    QTest::newRow("NaN in a cell") << "nan cell";
    QTest::newRow("32-byte input reports") << "short";
}

// The four-point set and the cell set are loaded independently, and each is taken whole or not at
// all. Both are filled beforehand with recognisable values and one fault is scripted; the open
// must then keep the old content of the set at fault and still load the other.
void TestDeviceCommand::partialOrBadSetsReplaceNothing()
{
    QFETCH(QString, fault);
    Link link;
    link.setType(34, 0x40);
    float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 9; ++i)
        link.rig.frame.setCellImage(i, cellImage(i));
    if (fault == "drop h1") {
        // The second argument picks the request by its argument byte: 1 is the half with
        // coefficients 4 to 7, so the first half arrives and must still not be used alone.
        link.rig.frame.dropReply(0x5D56, 1);
    } else if (fault == "wrong h0") {
        link.rig.frame.replyWrong(0x5D56);
    } else if (fault == "nan") {
        values[6] = std::numeric_limits<float>::quiet_NaN();
    } else if (fault == "inf") {
        values[0] = std::numeric_limits<float>::infinity();
    } else if (fault == "drop cell 5") {
        link.rig.frame.dropReply(0x4D02, 5);
    } else if (fault == "cell index") {
        // Byte 2 of a cell reply names the cell. The image behind it is well formed, so the index
        // is what the driver has to reject.
        QByteArray reply = QByteArray::fromHex("4e020300") + cellImage(3);
        link.rig.frame.overrideReply(0x4D02, {reply});
    } else if (fault == "nan cell") {
        QByteArray image = cellImage(7);
        // The corners take 16 bytes, so offset 20 is the second coefficient of cell 7.
        image.replace(20, 4, be32(std::numeric_limits<float>::quiet_NaN()));
        link.rig.frame.setCellImage(7, image);
    } else if (fault == "short") {
        // The lengths count the report id, which leaves 32 bytes of input. Four coefficients fit
        // with their header, 4 + 16 bytes, but a cell with 4 + 48 does not.
        link.rig.frame.setReportLengths(33, 9);
    }
    link.rig.frame.setLocator(values);

    Config &c = *link.rig.config;
    LocatorCoefficients before;
    // 9 is none of the values the frame holds, so old and new cannot be confused.
    for (float &v : before.v)
        v = 9;
    QVERIFY(c.setLocatorData(before));
    LocatorCell kept;
    kept.corners[0] = 42;
    // One cell instead of nine makes the kept set recognisable by its size.
    c.setLocatorCells({kept});

    QVERIFY(link.open()); // a failed flash load never fails the open

    const bool fourPointBad = fault == "drop h1" || fault == "wrong h0" || fault == "nan" || fault == "inf";
    for (int k = 0; k < 8; ++k)
        QCOMPARE(c.locatorData()->v[k], fourPointBad ? 9.0f : values[k]);
    if (fourPointBad) {
        QCOMPARE(c.locatorCells()->size(), 9);
    } else {
        QCOMPARE(c.locatorCells()->size(), 1);
        QCOMPARE(c.locatorCells()->first().corners[0], 42.0);
    }
}

void TestDeviceCommand::plugAndPlayReads()
{
    Link link;
    // With ability bit 0x80 the open also reads the click settings, the smooth level and the
    // serial from the frame.
    link.setType(2, 0x80);
    link.rig.frame.setDoubleClick(900, 2500);  // 5 mm
    link.rig.frame.setRightClick(1500, 10000); // 10 mm
    link.rig.frame.setSmoothLevel(7);
    // The length is explicit because the text has a zero byte inside. The serial ends at that byte
    // and loses the control character 01, while dots and slash stay; settingDataFileName() removes
    // those when a file is named.
    link.rig.frame.setSerial(QByteArray("AB12\x01../x\0tail", 14));
    QVERIFY(link.open());
    const Config &c = *link.rig.config;
    QCOMPARE(c.double_click_interval.load(), 900);
    QCOMPARE(c.double_click_phy_mistake.load(), 5.0);
    QCOMPARE(c.doubleClickMistakeX.load(), 32767 * 5.0 / 1000);
    QCOMPARE(c.right_click_interval.load(), 1500);
    QCOMPARE(c.right_click_phy_mistake.load(), 10.0);
    QCOMPARE(c.rightClickMistakeY.load(), 32767 * 10.0 / 600);
    QCOMPARE(c.smooth_level.load(), 7);
    QCOMPARE(c.serialNumber(), QStringLiteral("AB12../x"));

    // A read that times out leaves its setting alone.
    Link quiet;
    quiet.setType(2, 0x80);
    quiet.rig.frame.dropReply(0x5D54);
    // 3 differs from the default of 5, so a default written over it would show.
    quiet.rig.config->smooth_level = 3;
    QVERIFY(quiet.open());
    QCOMPARE(quiet.rig.config->smooth_level.load(), 3);
}

// The two delays bracket the deadline for a reply, which has to lie between 1.5 and 2.5 seconds.
void TestDeviceCommand::replyDeadline_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("arrives");
    QTest::newRow("at once") << 0 << true;
    QTest::newRow("after 1.5 s") << 1500 << true;
    QTest::newRow("after 2.5 s") << 2500 << false;
}

void TestDeviceCommand::replyDeadline()
{
    QFETCH(int, delayMs);
    QFETCH(bool, arrives);
    Link link;
    link.setType(2, 0x80);
    link.rig.frame.setDoubleClick(1234, 100);
    link.rig.frame.delayReply(0x5D50, delayMs);
    QVERIFY(link.open());
    // 800 is the interval a new Config starts with, so it remains when the reply is too late.
    QCOMPARE(link.rig.config->double_click_interval.load(), arrives ? 1234 : 800);
}

// Saving while the reader runs stops it, sends the two click settings and the smooth level,
// initialises the device again and restarts the reader.
void TestDeviceCommand::commandFrameOrder()
{
    Link link;
    QVERIFY(link.startReader());
    // Drops the commands of the opening, so the log holds what the save alone sends.
    link.rig.frame.clearCommandLog();
    QTest::ignoreMessage(QtDebugMsg, "Debug: Driver has been stopped");
    QVERIFY(link.driver.saveClickSettings());
    QCOMPARE(heads(link.rig.frame), QStringList({"5d510320", "5d5307d0", "5d5500b2", "5d6508ca"}));
    // The payload is 64 bytes, or 128 hex digits, and zero after the first eight bytes.
    QCOMPARE(hexOf(link.rig.frame.commandLog().at(0)), QByteArray("5d51032000001900").leftJustified(128, '0'));
    QCOMPARE(link.rig.frame.smoothLevel(), quint8(5));
    QCOMPARE(link.rig.frame.rightClickValue(), quint32(6400));
    // The reader reads again.
    QVERIFY(link.driver.isRunning());
    // Input pushed now must reach the queue, which proves more than isRunning() does. It happens
    // on the reader's thread, so the check has to poll.
    link.rig.frame.pushR(1, 0, QPoint(1, 1));
    QTRY_COMPARE(link.queue.size(), 1);
    // Neither a second opened event nor a lost one: whoever listens does not notice the pause.
    QCOMPARE(link.rig.events(), QList<int> {DriverEventDeviceOpened});
    link.driver.stop();
}

void TestDeviceCommand::failedReinitialisationReportsLoss()
{
    Link link;
    QVERIFY(link.startReader());
    // Has to come after startReader(), which sets a wait of 60 seconds; the missing reply would
    // otherwise stall the test.
    link.port->setRealWaitMs(0); // what is not scripted now times out at once
    link.rig.frame.dropReply(0x5D65);
    link.rig.frame.clearCommandLog();
    QVERIFY(!link.driver.saveClickSettings());
    // mid(3) skips the three save commands. The unanswered init must be followed by a close, so
    // the frame is not left half set up.
    QCOMPARE(heads(link.rig.frame).mid(3), QStringList({"5d6508ca", "5d6204c3"}));
    QVERIFY(!link.port->isOpen());
    QVERIFY(!link.driver.isRunning());
    // The lost event may arrive after the call has returned, hence the polling check.
    QTRY_COMPARE(link.rig.events(), QList<int>({DriverEventDeviceOpened, DriverEventDeviceLost}));
}

void TestDeviceCommand::multiWriteSwitch()
{
    Link link;
    QVERIFY(link.startReader());
    link.rig.frame.clearCommandLog();
    link.driver.switchMultiWrite(true);
    QCOMPARE(heads(link.rig.frame), QStringList({"5d9b01f9"})); // no re-initialisation
    QVERIFY(link.rig.frame.multiWrite());
    QVERIFY(link.driver.isRunning());
    link.driver.switchMultiWrite(false);
    // The log is not cleared in between, so the second check sees both commands in their order.
    QCOMPARE(heads(link.rig.frame), QStringList({"5d9b01f9", "5d9b00f8"}));
    QVERIFY(!link.rig.frame.multiWrite());
    QVERIFY(link.driver.isRunning());
    link.driver.stop();
}

void TestDeviceCommand::multiWriteSwitchTimesOut()
{
    Link link;
    QVERIFY(link.open());
    link.rig.frame.dropReply(0x5D9B);
    // Five read delays would hold the GUI thread 10 s; the wait is capped
    // (a read may overrun it by at most one time-out) and says so.
    for (const int delay : {2000, 100}) {
        link.rig.config->read_packet_delay = delay;
        // The second round gives 5 * 100 = 500 ms, which shows that the wait follows the setting
        // unless the cap is smaller.
        const qint64 wait = qMin<qint64>(5 * delay, Driver::SwitchMultiWriteMaxWaitMs);
        QTest::ignoreMessage(QtCriticalMsg,
                             qPrintable(QStringLiteral("Critical: No reply to the multi write switch within %1 ms, "
                                                       "reading goes on")
                                            .arg(wait)));
        const qint64 before = link.rig.clock.nowMs();
        link.driver.switchMultiWrite(true);
        const qint64 waited = link.rig.clock.nowMs() - before;
        // The lower bound catches giving up early; the upper one leaves room for a last read that
        // began just before the deadline.
        QVERIFY2(waited >= wait && waited <= wait + 1000, qPrintable(QString::number(waited)));
        QVERIFY(link.port->isOpen());
        QVERIFY(!link.driver.isRunning()); // it was not reading before
    }
}

// While the device is closed, commands must be refused with a message and send nothing. The
// message is announced twice because one ignoreMessage() covers one occurrence.
void TestDeviceCommand::commandWithoutDevice()
{
    Link link;
    QTest::ignoreMessage(QtCriticalMsg, "Critical: The device has not been opened");
    QVERIFY(!link.driver.saveClickSettings());
    QTest::ignoreMessage(QtCriticalMsg, "Critical: The device has not been opened");
    link.driver.switchMultiWrite(true);
    QVERIFY(link.rig.frame.commandLog().isEmpty());
    // Saving shortcut data needs no open device, so it succeeds where the click settings were
    // refused.
    QVERIFY(link.driver.saveShortcutData());
}

void TestDeviceCommand::saveLocatorData()
{
    Link link;
    link.setType(64, 0);
    QVERIFY(link.open());
    // For type 64 the save writes the camera flip before the locator values, which puts one more
    // command at the head of the log.
    link.rig.config->camera_flipv = true;
    link.rig.frame.clearCommandLog();
    // Two replies are scripted for the flip, one that belongs to no such command and then the
    // right one. The driver has to report the first and go on waiting for the second.
    link.rig.frame.overrideReply(0xAD0B, {QByteArray::fromHex("5e1234"), QByteArray::fromHex("ae0b01")});
    const float values[8] = {0.5f, 0.0f, 1.0f, -2.5f, 100.0f, 3.0f, 1e-4f, -1e-4f};
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Received wrong packet for save locator data: 5e, 12");
    QVERIFY(link.driver.saveLocatorData(values));
    const QList<QByteArray> log = link.rig.frame.commandLog();
    // One flip, eight values and the re-initialisation. Value k is therefore at log[k + 1]: log[3]
    // holds value 2, with 1.0 as 3f800000.
    QCOMPARE(log.size(), 10);
    QCOMPARE(hexOf(log[0]).left(8), QByteArray("ad0b01b9"));
    QCOMPARE(hexOf(log[3]).left(16), QByteArray("5d5702b63f800000"));
    QCOMPARE(hexOf(log[4]).left(16), QByteArray("5d5703b7c0200000"));
    QCOMPARE(hexOf(log[9]).left(8), QByteArray("5d6508ca"));
    // Reads back what the frame decoded, which covers the values not checked byte by byte above.
    float stored[8];
    link.rig.frame.locator(stored);
    for (int k = 0; k < 8; ++k)
        QCOMPARE(stored[k], values[k]);
}

void TestDeviceCommand::saveLocatorDataTimeOut()
{
    Link link;
    QVERIFY(link.open());
    link.rig.frame.clearCommandLog();
    // Loses the reply to value 3 alone, so the values before it are confirmed and the save fails
    // half-way.
    link.rig.frame.dropReply(0x5D57, 3);
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Save locator data to hardware failed, time out");
    QVERIFY(!link.driver.saveLocatorData(values));
    // Values 0-3 went out, nothing after the missing reply, then the
    // re-initialisation.
    QCOMPARE(heads(link.rig.frame), QStringList({"5d5700b4", "5d5701b5", "5d5702b6", "5d5703b7", "5d6508ca"}));

    // Reports too short for a value are refused before anything is sent.
    Link narrow;
    // 5 leaves a payload of 4 bytes, but a value needs 4 for the header and 4 for the float.
    narrow.rig.frame.setReportLengths(65, 5);
    QVERIFY(narrow.open());
    narrow.rig.frame.clearCommandLog();
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Output payload of 4 bytes cannot carry locator data");
    QVERIFY(!narrow.driver.saveLocatorData(values));
    // The re-initialisation is sent even when the save itself was refused.
    QCOMPARE(heads(narrow.rig.frame), QStringList({"5d6508ca"}));
}

void TestDeviceCommand::saveComplexLocatorData()
{
    Link link;
    QVERIFY(link.open());
    link.rig.frame.clearCommandLog();
    QVector<LocatorCell> cells;
    for (int i = 0; i < 9; ++i) {
        LocatorCell cell;
        for (int k = 0; k < 8; ++k) {
            cell.corners[k] = 1000.0 * (i + 1) + 100 * k + 0.75; // truncated on the wire
            cell.coefficients[k] = float(i + 1) + 0.25f * k;
        }
        cells.append(cell);
    }
    QVERIFY(link.driver.saveComplexLocatorData(cells));
    // Nine cells and the re-initialisation, so cell i is at log[i].
    QCOMPARE(link.rig.frame.commandLog().size(), 10);
    // cellImage() builds the same corners without the 0.75, so equal bytes prove the truncation:
    // 1000.75 goes out as 1000.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(hexOf(link.rig.frame.cellImage(i)), hexOf(cellImage(i + 1)));
    QCOMPARE(hexOf(link.rig.frame.commandLog().at(8)).left(8), QByteArray("4d030858"));
}

void TestDeviceCommand::cellsNeedRoomInReports()
{
    Link link;
    // Leaves 8 bytes for output and 32 for input, both short of the 52 a cell takes, so writing
    // and reading can each be seen to refuse.
    link.rig.frame.setReportLengths(33, 9);
    QVERIFY(link.open());
    link.rig.frame.clearCommandLog();
    LocatorCell cell;
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Output payload of 8 bytes cannot carry a locator cell");
    QVERIFY(!link.driver.saveComplexLocatorData({cell}));
    QCOMPARE(heads(link.rig.frame), QStringList({"5d6508ca"}));
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Input payload of 32 bytes cannot carry a locator cell");
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Load locator data from hardware flash failed");
    QVERIFY(!link.port->loadComplexLocatorData());
}

void TestDeviceCommand::sensorDumpGolden_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("sensor walk") << "device/AD.txt" << false;
    QTest::newRow("only one reply") << "device/AD_short.txt" << true;
}

// Opening a frame of type 1 writes AD.txt into the settings folder; the case compares that file
// byte for byte with a stored one.
void TestDeviceCommand::sensorDumpGolden()
{
    QFETCH(QString, golden);
    QFETCH(bool, cutShort);
    Link link;
    SimulatedFrame::Info info = link.rig.frame.info();
    info.type = 1;
    info.abilities = 0x80;
    info.physicalMinX = 0;
    info.physicalMaxX = 30;
    info.physicalMinY = 33;
    info.physicalMaxY = 40;
    link.rig.frame.setInfo(info);
    QByteArray on;
    QByteArray off;
    // 58 values make two replies of 29. The on values run from 100 to 157. The off values are at
    // least 10 below them, except at multiples of 7, where 200 lies above, so differences of both
    // signs occur.
    for (int s = 0; s < 58; ++s) {
        on.append(char(100 + s));
        off.append(char(s % 7 == 0 ? 200 : 90 + s % 20));
    }
    link.rig.frame.setSensorValues(on, off);
    if (cutShort) {
        // Replaces the two replies by a single one: 3 header bytes and the first 29 values.
        link.rig.frame.overrideReply(0x5D67, {QByteArray::fromHex("5e6700") + on.left(29)});
        QTest::ignoreMessage(QtCriticalMsg, "Critical: Only receive 1 packts less than 2");
    }
    QVERIFY(link.open());
    QFile file(link.rig.settingsDir() + "/AD.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), TestFixtures::read(golden));
    QCOMPARE(heads(link.rig.frame).count("5d670000"), 1);
    // Once the on values are incomplete, the off values are not asked for.
    QCOMPARE(heads(link.rig.frame).count("5d720000"), cutShort ? 0 : 1);
}

void TestDeviceCommand::sensorDumpNeedsRoom()
{
    Link link;
    link.setType(1, 0);
    // With the 32-byte input reports set next, 31 bytes are left for the payload, one short of the
    // 3 + 29 that a sensor reply takes. The driver has to notice before it asks.
    link.rig.frame.setReportLengths(32, 9);
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Input payload of 31 bytes cannot carry sensor values");
    QVERIFY(link.open());
    QVERIFY(!heads(link.rig.frame).contains("5d670000"));
    QFile file(link.rig.settingsDir() + "/AD.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is written even without sensor values. Its lines end in \r\n, so splitting at \n
    // leaves the \r on a line and an empty piece after the last.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 11); // ten lines and the empty rest
    QCOMPARE(lines[8], QByteArray("SN: \r"));
}

void TestDeviceCommand::settingDataRecording()
{
    Link link;
    link.rig.config->setSerialNumber(QStringLiteral("SN-42"));
    // Feeds one packet, written as hex, through the normal parser. Byte 2 of a 4e05 packet is the
    // step: 1 begins, 0 continues and 2 ends. The bytes after it are data for the file, in begin
    // and end packets too.
    const auto feed = [&link](const char *hex) {
        const QByteArray p = QByteArray::fromHex(hex);
        link.driver.parsePacket(reinterpret_cast<const quint8 *>(p.constData()), p.size());
    };
    // clang-format off
    feed("4e0500" "7878");               // data before any begin: nowhere to go
    QTest::ignoreMessage(QtDebugMsg, "Debug: Begin record Lucern setting data");
    feed("4e0501" "616263");
    feed("4e0400" "ffff");               // not setting data
    feed("4e0500" "646566");
    feed("4e0503" "ffff");               // unknown step
    QTest::ignoreMessage(QtDebugMsg, "Debug: End record Lucern setting data");
    feed("4e0502" "676869");
    feed("4e0500" "7a7a");               // after the end
    QFile file(link.rig.settingsDir() + "/SN-42");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // abc comes from the begin packet, def from the one between and ghi from the end packet; the
    // other four packets leave no trace.
    QCOMPARE(file.readAll(), QByteArray("abcdefghi"));
    // Setting data is used up by the recording and must not show up as input in the packet queue.
    QVERIFY(link.queue.isEmpty());
    // clang-format on

    // A new begin starts the file again.
    QTest::ignoreMessage(QtDebugMsg, "Debug: Begin record Lucern setting data");
    // clang-format off
    feed("4e0501" "31");
    // clang-format on
    QTest::ignoreMessage(QtDebugMsg, "Debug: End record Lucern setting data");
    feed("4e0502");
    // Closed first, so the next open() starts at the beginning of the rewritten file.
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 31 is the character 1. The nine earlier bytes are gone, so a begin empties the file instead
    // of appending.
    QCOMPARE(file.readAll(), QByteArray("1"));
}

// The rows expect letters, digits, underscore and hyphen to stay, other characters to go and the
// rest to be cut to 20. An empty result, or one that equals the name of a calibration file,
// becomes unknown.
void TestDeviceCommand::settingDataFileName_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("plain") << "ABC_123-x" << "ABC_123-x";
    QTest::newRow("path") << "../../x" << "x";
    QTest::newRow("absolute") << "/etc/passwd" << "etcpasswd";
    QTest::newRow("dots only") << "..." << "unknown";
    QTest::newRow("empty") << "" << "unknown";
    QTest::newRow("blanks and backslash") << "a b\\c" << "abc";
    QTest::newRow("long") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("4-point calibration file") << "checkdata" << "unknown";
    QTest::newRow("16-point calibration file") << "checkdata_complex" << "unknown";
    QTest::newRow("shortcut calibration file") << "shortcutcheckdata" << "unknown";
    // The comparison has to follow the reduction: the raw text matches no calibration file, but
    // the reduced checkdata does.
    QTest::newRow("calibration file after reduction") << "../check data" << "unknown";
    QTest::newRow("other case is another file") << "CheckData" << "CheckData";
    // clang-format on
}

void TestDeviceCommand::settingDataFileName()
{
    QFETCH(QString, serial);
    QFETCH(QString, name);
    QCOMPARE(DeviceCommands::settingDataFileName(serial), name);

    // End to end: the serial the frame reports names the file, inside the
    // settings folder.
    Link link;
    // This type with ability 0x80 has its serial read during the open, so the name travels the
    // whole way from the frame's reply to the file.
    link.setType(2, 0x80);
    link.rig.frame.setSerial(serial.toLatin1());
    QVERIFY(link.open());
    // The calibration files beside it are never the recording's target.
    const QStringList calibration = {CalibrationFiles::checkDataName(), CalibrationFiles::complexName(),
                                     CalibrationFiles::shortcutName()};
    // Gives the calibration files known content before the recording, so emptying or overwriting
    // one of them shows below.
    for (const QString &file : calibration) {
        QFile f(link.rig.settingsDir() + QLatin1Char('/') + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // A begin packet with a single data byte is enough to create the file.
    const QByteArray p = QByteArray::fromHex("4e050141");
    QTest::ignoreMessage(QtDebugMsg, "Debug: Begin record Lucern setting data");
    link.driver.recordSettingData(reinterpret_cast<const quint8 *>(p.constData()), p.size());
    QVERIFY(QFile::exists(link.rig.settingsDir() + QLatin1Char('/') + name));
    for (const QString &file : calibration) {
        QFile f(link.rig.settingsDir() + QLatin1Char('/') + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.readAll() == "keep", qPrintable(file));
    }
    const QStringList everything =
        QDir(link.rig.home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The settings folder must be the sole entry in the home folder, hidden ones included, so a
    // serial with path parts has put nothing beside it.
    QCOMPARE(everything, QStringList({".quorinboard"}));
}

void TestDeviceCommand::settingDataNeverFollowsLink()
{
    Link link;
    link.rig.config->setSerialNumber(QStringLiteral("LINKED"));
    // open() is not called in this case, so the folder is made by hand before the link is put in
    // it.
    QDir().mkpath(link.rig.settingsDir());
    const QString target = link.rig.home.path() + "/precious";
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    QVERIFY(QFile::link(target, link.rig.settingsDir() + "/LINKED"));
    const QByteArray p = QByteArray::fromHex("4e0501414243");
    QTest::ignoreMessage(QtDebugMsg, "Debug: Begin record Lucern setting data");
    // Opening must fail rather than go through the link to its target. The error number depends on
    // the system, hence the pattern.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("Critical: Open setting data file failed, error code: \\d+"));
    link.driver.recordSettingData(reinterpret_cast<const quint8 *>(p.constData()), p.size());
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));
}

void TestDeviceCommand::settingDataIsCapped()
{
    Link link;
    link.rig.config->setSerialNumber(QStringLiteral("BIG"));
    // 3 header bytes and 61 of data fill a 64-byte payload.
    QByteArray p = QByteArray::fromHex("4e0501") + QByteArray(61, 'a');
    QTest::ignoreMessage(QtDebugMsg, "Debug: Begin record Lucern setting data");
    link.driver.recordSettingData(reinterpret_cast<const quint8 *>(p.constData()), p.size());
    // Turns the packet from a begin into a continuation; another begin would start the file again
    // and the limit would never be reached.
    p[2] = 0;
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Setting data larger than 1048576 bytes, the rest is dropped");
    // 1048576 / 61 is 17189, and 10 more overshoot the limit. The begin packet and 17188 others
    // make 1048529 bytes, so the next one has room for 47 of its 61.
    const int reports = int(Driver::SettingDataLimit / 61) + 10;
    for (int i = 0; i < reports; ++i)
        link.driver.recordSettingData(reinterpret_cast<const quint8 *>(p.constData()), p.size());
    // The size equals the limit exactly, so the packet that crosses it is cut to fit and not
    // dropped whole. The recording has not been ended, so the bytes must have reached the file
    // already.
    QCOMPARE(QFileInfo(link.rig.settingsDir() + "/BIG").size(), Driver::SettingDataLimit);
}

// No windows are needed, so a QCoreApplication is enough; it still lets the waiting checks process
// events.
QTEST_GUILESS_MAIN(TestDeviceCommand)
#include "tst_devicecommand.moc"
