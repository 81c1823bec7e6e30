/*
 * Checks that Config writes, reads and rejects the three calibration files: checkdata,
 * checkdata_complex and shortcutcheckdata. Every test gets new temporary folders and a fresh
 * Config from init(). The save tests compare the written bytes with fixtures, while the load tests
 * put a file in the home folder and check the return value, the values now in force and the log
 * lines. The quit tests go through the global g_config instead, because releaseConfig() is what
 * they examine. g_deviceInfo is shared by all tests and supplies the device scale, so it is reset
 * around each one.
 */
#include "settings/calibrationfiles.h"
#include "calibration/calibrationgrid.h"
#include "calibrationtestdata.h"
#include "capturedlog.h"
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "platform/paths.h"
#include "tempsettingsdirs.h"
#include "testfixtures.h"

#include <QScreen>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using CalibrationTestData::coefficients;

// The cells of the checkdata_complex fixtures: the 16 targets on a grid of
// device columns 200, 1200, 2900, 3900 and rows 150, 1000, 3100, 3950;
// cell k has coefficients 8, 0, 0, 8, k, -1.5, 0, 0.
QVector<LocatorCell> fixtureCells(int n)
{
    // Targets are numbered from 1 in a serpentine, so odd rows count their columns from the right.
    // Target 7 gives t = 6, r = 1 and c = 3 - 2 = 1, which is x = 1200, y = 1000. n may not exceed
    // the number of rows in kCellTargets.
    const double cols[4] = {200, 1200, 2900, 3900};
    const double rows[4] = {150, 1000, 3100, 3950};
    QVector<LocatorCell> cells;
    for (int k = 0; k < n; ++k) {
        LocatorCell cell;
        for (int i = 0; i < 4; ++i) {
            const int t = CalibrationGrid::kCellTargets[k][i] - 1;
            const int r = t / 4;
            const int c = r % 2 ? 3 - t % 4 : t % 4;
            cell.corners[2 * i] = cols[c];
            cell.corners[2 * i + 1] = rows[r];
        }
        // The fifth coefficient is the cell's own index, so a test can tell from it which cell it
        // has read.
        const float co[8] = {8, 0, 0, 8, float(k), -1.5f, 0, 0};
        std::copy(co, co + 8, cell.coefficients);
        cells << cell;
    }
    return cells;
}

} // namespace

class TestCalibrationFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checkDataBytes();
    void shortcutBytes();
    void complexBytes();
    void loadCheckData_data();
    void loadCheckData();
    void loadCheckDataMissing();
    void unreadableFilesAreFaults();
    void scaleRange_data();
    void scaleRange();
    void loadComplex_data();
    void loadComplex();
    void loadComplexNonFiniteCell();
    void loadComplexMissing();
    void loadShortcuts_data();
    void loadShortcuts();
    void programFolderUntilHomeCopy();
    void quitWithoutDeviceKeepsCalibration();
    void quitWithoutScaleWritesNothing();
    void deviceScaleIsWritten();
    void unwritableFolderIsSilent();

private:
    // A failed QVERIFY marks the test as failed but returns from this helper only, not from the
    // calling test.
    void putHome(const QString &name, const QByteArray &bytes) { QVERIFY(m_dirs->writeHome(name, bytes)); }
    QByteArray home(const QString &name) const { return m_dirs->readHome(name); }

    // Declared before m_config so that the config is destroyed first and never outlives its
    // folders.
    std::unique_ptr<TempSettingsDirs> m_dirs;
    std::unique_ptr<Config> m_config;
};

void TestCalibrationFiles::init()
{
    m_dirs.reset(new TempSettingsDirs);
    QVERIFY(m_dirs->isValid());
    // A scale left over from an earlier test would change what the save tests write.
    g_deviceInfo = DeviceInfo();
    m_config.reset(new Config);
    // The fixtures were made for the offscreen test screen.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // If this fails, Qt Test skips the test function. The 800x600 fixtures would otherwise be
    // taken for files of another screen and be ignored.
    QCOMPARE(screen, QSize(800, 600));
}

void TestCalibrationFiles::cleanup()
{
    // A check that fails between createConfig() and releaseConfig() leaves the test early with
    // g_config still set. Deleting it here keeps it out of the next test; deleting null does
    // nothing. The folders go last, after both configs.
    m_config.reset();
    delete g_config;
    g_config = nullptr;
    g_deviceInfo = DeviceInfo();
    m_dirs.reset();
}

void TestCalibrationFiles::checkDataBytes()
{
    m_config->screenWidth = 1920;
    m_config->screenHeight = 1080;
    g_deviceInfo.micronsPerUnitX = 0.25;
    g_deviceInfo.micronsPerUnitY = 0.25;
    // Config holds the coefficients as floats, but the file stores them as doubles. These values
    // are exact in both, so the bytes can be compared without a tolerance.
    QVERIFY(m_config->setLocatorData(coefficients({8, 0, 0, 8, 0.5f, -2, 0, 0})));
    QVERIFY(m_config->saveCheckData());
    const QByteArray bytes = home(QStringLiteral("checkdata"));
    QCOMPARE(bytes, TestFixtures::read(QStringLiteral("calibration/checkdata_1920x1080.bin")));
    // Spot checks of the layout: width, scale x, coefficient a, coefficient f.
    QCOMPARE(bytes.mid(0, 4), TestFixtures::hex("80 07 00 00"));
    // The scale is stored times 10000: 0.25 becomes 2500.0, which is 0x40a3880000000000 as a
    // double, written low byte first.
    QCOMPARE(bytes.mid(32, 8), TestFixtures::hex("00 00 00 00 00 88 a3 40"));
    QCOMPARE(bytes.mid(48, 8), TestFixtures::hex("00 00 00 00 00 00 20 40"));
    // The coefficients start at byte 48 with 8 bytes each, so f, the sixth, is at 48 + 5 * 8 = 88.
    QCOMPARE(bytes.mid(88, 8), TestFixtures::hex("00 00 00 00 00 00 00 c0"));
}

void TestCalibrationFiles::shortcutBytes()
{
    ShortcutStrips s;
    // Each strip is four doubles: left, top, right and bottom. All eight numbers differ enough
    // between the strips to show a swap of the two.
    const double left[4] = {0, 1000, 60, 3000};
    const double right[4] = {4035, 1000, 4095, 3000};
    std::copy(left, left + 4, s.left);
    std::copy(right, right + 4, s.right);
    QVERIFY(m_config->setShortcutRects(s));
    QVERIFY(m_config->saveShortcutCheckData());
    const QByteArray bytes = home(QStringLiteral("shortcutcheckdata"));
    QCOMPARE(bytes, TestFixtures::read(QStringLiteral("calibration/shortcutcheckdata.bin")));
    // The left strip fills bytes 0 to 31, so the right strip's first value, 4035.0, starts at byte
    // 32.
    QCOMPARE(bytes.mid(32, 8), TestFixtures::hex("00 00 00 00 00 86 af 40"));
}

void TestCalibrationFiles::complexBytes()
{
    m_config->screenWidth = 800;
    m_config->screenHeight = 600;
    m_config->setLocatorCells(fixtureCells(9));
    QVERIFY(m_config->saveComplexCheckData());
    const QByteArray bytes = home(QStringLiteral("checkdata_complex"));
    // An 8-byte header with the screen size, then 96 bytes per cell: eight doubles for the corners
    // (64) and eight floats for the coefficients (32). Nine cells give 8 + 9 * 96 = 872.
    QCOMPARE(bytes.size(), 872);
    QCOMPARE(bytes, TestFixtures::read(QStringLiteral("calibration/checkdata_complex_9.bin")));
    QCOMPARE(bytes.mid(0, 8), TestFixtures::hex("20 03 00 00 58 02 00 00"));
    // Cell 4: top-left x = 1200.0, coefficient a = 8.0f, e = 4.0f.
    QCOMPARE(bytes.mid(8 + 4 * 96, 8), TestFixtures::hex("00 00 00 00 00 c0 92 40"));
    QCOMPARE(bytes.mid(8 + 4 * 96 + 64, 4), TestFixtures::hex("00 00 00 41"));
    // Coefficient e is the fifth float, so it lies 64 + 4 * 4 = 80 bytes into the cell.
    QCOMPARE(bytes.mid(8 + 4 * 96 + 80, 4), TestFixtures::hex("00 00 80 40"));
    // Whatever the number of cells.
    m_config->setLocatorCells(fixtureCells(2));
    // The file from the first save is longer; saving again must leave 200 bytes, with no rest of
    // the old cells behind them.
    QVERIFY(m_config->saveComplexCheckData());
    QCOMPARE(home(QStringLiteral("checkdata_complex")).size(), 8 + 2 * 96);
}

void TestCalibrationFiles::loadCheckData_data()
{
    QTest::addColumn<QString>("fixture");
    // The return value and the effect are separate columns because they differ for another screen
    // size: the call returns true, yet the values in force stay as they were.
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("critical");
    QTest::newRow("matching screen") << "checkdata_800x600.bin" << true << true << QString();
    QTest::newRow("trailing bytes") << "checkdata_800x600_trailing.bin" << true << true << QString();
    // Another screen size: ignored without a word.
    QTest::newRow("other screen") << "checkdata_1920x1080.bin" << true << false << QString();
    QTest::newRow("zero scale") << "checkdata_800x600_zero_scale.bin" << false << false
                                << "Critical: Checkdata file is wrong";
    QTest::newRow("NaN coefficient") << "checkdata_800x600_nan.bin" << false << false
                                     << "Critical: Checkdata file is wrong";
    QTest::newRow("short") << "checkdata_800x600_short.bin" << false << false << "Critical: Checkdata file is wrong";
}

void TestCalibrationFiles::loadCheckData()
{
    QFETCH(QString, fixture);
    QFETCH(bool, result);
    QFETCH(bool, loaded);
    QFETCH(QString, critical);
    putHome(QStringLiteral("checkdata"), TestFixtures::read(QStringLiteral("calibration/") + fixture));
    // A recognisable old calibration: a file that is ignored or rejected must leave the 3 in
    // place.
    const LocatorCoefficients old = coefficients({3, 0, 0, 3, 0, 0, 0, 0});
    QVERIFY(m_config->setLocatorData(old));
    CapturedLog log;
    QCOMPARE(m_config->loadCheckData(), result);
    // The screen size is taken from the real screen on every load, including those that reject the
    // file.
    QCOMPARE(m_config->screenWidth.load(), 800);
    QCOMPARE(m_config->screenHeight.load(), 600);
    const auto set = m_config->locatorData();
    if (loaded) {
        const float expected[8] = {8, 0, 0, 8, 0.5f, -2, 0, 0};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(set->v[i], expected[i]);
        // The stored 2500.0 divided by 10000.
        QCOMPARE(m_config->checkDataScaleX, 0.25);
        QCOMPARE(log.count(QStringLiteral("Debug: Load checkdata from file success")), 1);
        QCOMPARE(log.count(QStringLiteral("Debug: Check data: 8.000000, 0.000000")), 1);
    } else {
        QCOMPARE(set->v[0], 3.0f);
        QCOMPARE(m_config->checkDataScaleX, 0.0);
    }
    if (critical.isEmpty()) {
        QCOMPARE(log.count(QStringLiteral("Critical")), 0);
        if (!loaded)
            QCOMPARE(CapturedLog::lines().size(), 0);
    } else {
        // Compares the whole log, so a rejected file may produce this one line and nothing else.
        QCOMPARE(CapturedLog::lines(), QStringList {critical});
    }
}

void TestCalibrationFiles::loadCheckDataMissing()
{
    // Not calibrated yet (the first run): information, not a fault.
    CapturedLog log;
    // The return value is the same as for a bad file; only the log line tells the two cases apart.
    // The coefficients stay all zero, which means not calibrated.
    QVERIFY(!m_config->loadCheckData());
    QVERIFY(m_config->locatorData()->isZero());
    QCOMPARE(CapturedLog::lines(), QStringList {"Debug: No checkdata file yet, the default is used"});
}

void TestCalibrationFiles::unreadableFilesAreFaults()
{
    // A folder where a file belongs cannot be read: that is a fault.
    for (const char *name : {"checkdata", "checkdata_complex", "shortcutcheckdata"})
        QVERIFY(QDir().mkpath(Paths::writablePath(QLatin1String(name))));
    // Qt Test also fails the test when an announced message does not appear, so each of these
    // lines demands the message and does not merely hide it. It has to come before the call that
    // logs.
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Load checkdata file failed");
    QVERIFY(!m_config->loadCheckData());
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Load checkdata_complex file failed");
    QVERIFY(!m_config->loadComplexCheckData());
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Load shortcut checkdata file failed");
    QVERIFY(!m_config->loadShortcutCheckData());
}

void TestCalibrationFiles::scaleRange_data()
{
    // The stored value is the scale in micrometres per unit times 10000;
    // 1e-5 .. 1e4 is accepted, both ends included.
    QTest::addColumn<double>("storedX");
    QTest::addColumn<double>("storedY");
    QTest::addColumn<bool>("loaded");
    // 1e8 / 10000 = 1e4, exactly the upper limit; the next row is just past it.
    QTest::newRow("upper end") << 1e8 << 2500.0 << true;
    QTest::newRow("above upper end") << 1.0001e8 << 2500.0 << false;
    // 0.11 / 10000 = 1.1e-5 is inside the range and 0.09 / 10000 = 9e-6 is outside, so the two
    // rows enclose the lower limit.
    QTest::newRow("near lower end") << 0.11 << 2500.0 << true;
    QTest::newRow("below lower end") << 0.09 << 2500.0 << false;
    // The other scale is valid here, so this row fails if only x is checked.
    QTest::newRow("y below lower end") << 2500.0 << 0.0 << false;
    QTest::newRow("negative") << -2500.0 << 2500.0 << false;
    QTest::newRow("NaN") << std::nan("") << 2500.0 << false;
    QTest::newRow("infinite") << 2500.0 << std::numeric_limits<double>::infinity() << false;
}

void TestCalibrationFiles::scaleRange()
{
    QFETCH(double, storedX);
    QFETCH(double, storedY);
    QFETCH(bool, loaded);
    QByteArray bytes = TestFixtures::read(QStringLiteral("calibration/checkdata_800x600.bin"));
    // Overwrites eight bytes with the double's bit pattern, low byte first. The length stays the
    // same, so a rejection can only be due to the value and not to the size of the file.
    const auto putDouble = [&bytes](int at, double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        uchar le[8];
        qToLittleEndian(bits, le);
        bytes.replace(at, 8, reinterpret_cast<const char *>(le), 8);
    };
    // Scale x is at byte 32 and scale y at byte 40.
    putDouble(32, storedX);
    putDouble(40, storedY);
    // applyCheckData() is called directly instead of through loadCheckData(), so the size that the
    // header is compared with is set by hand.
    m_config->screenWidth = 800;
    m_config->screenHeight = 600;
    if (!loaded)
        QTest::ignoreMessage(QtCriticalMsg, "Critical: Checkdata file is wrong");
    QCOMPARE(m_config->applyCheckData(bytes), loaded);
    // The config is fresh, so its coefficients are all zero unless the file was accepted.
    QCOMPARE(m_config->locatorData()->isZero(), !loaded);
}

void TestCalibrationFiles::loadComplex_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("cellLines");
    // The geometry needs all nine cells. With eight, the cells are still kept but there is no
    // geometry, and the last log line is the fault.
    QTest::addColumn<bool>("geometry");
    QTest::addColumn<QString>("last");
    QTest::newRow("nine cells") << "checkdata_complex_9.bin" << 9 << 9 << true
                                << "Debug: Load checkdata_complex from file success";
    // 50 bytes are less than one 96-byte cell and are ignored without a fault.
    QTest::newRow("nine cells and 50 bytes")
        << "checkdata_complex_9_trailing50.bin" << 9 << 9 << true << "Debug: Load checkdata_complex from file success";
    QTest::newRow("eight cells") << "checkdata_complex_8.bin" << 8 << 8 << false
                                 << "Critical: Checkdata_complex file is wrong";
    QTest::newRow("other screen") << "checkdata_complex_1920x1080.bin" << 0 << 0 << false << QString();
    QTest::newRow("short header") << "checkdata_complex_short.bin" << 0 << 0 << false
                                  << "Critical: Checkdata_complex file is wrong";
}

void TestCalibrationFiles::loadComplex()
{
    QFETCH(QString, fixture);
    QFETCH(int, cells);
    QFETCH(int, cellLines);
    QFETCH(bool, geometry);
    QFETCH(QString, last);
    putHome(QStringLiteral("checkdata_complex"), TestFixtures::read(QStringLiteral("calibration/") + fixture));
    CapturedLog log;
    // True for every row, even for the short header: here the return value says that the file
    // could be read, not that its contents were good. A missing or unreadable file gives false.
    QVERIFY(m_config->loadComplexCheckData());
    QCOMPARE(m_config->locatorCells()->size(), cells);
    QCOMPARE(log.count(QStringLiteral("Debug: Locate data info from file ")), cellLines);
    QCOMPARE(bool(m_config->cellGeometry()), geometry);
    if (last.isEmpty())
        QVERIFY(CapturedLog::lines().isEmpty());
    else
        QCOMPARE(CapturedLog::lines().last(), last);
    // Rows have 0, 8 or 9 cells, so index 4 exists whenever there are any. Cell 4 is the middle
    // one, from (1200, 1000) to (2900, 3100).
    if (cells > 0) {
        const LocatorCell *c4 = &m_config->locatorCells()->at(4);
        QCOMPARE(c4->corners[0], 1200.0);
        QCOMPARE(c4->corners[1], 1000.0);
        QCOMPARE(c4->corners[4], 2900.0);
        QCOMPARE(c4->corners[5], 3100.0);
        QCOMPARE(c4->coefficients[4], 4.0f);
        QCOMPARE(c4->coefficients[5], -1.5f);
    }
    if (geometry) {
        // V0 is the right edge of cell 0 at x = 1200, the bands 1/16 of the
        // middle cell.
        const auto g = m_config->cellGeometry();
        QCOMPARE(g->v(0, 500), 1200.0);
        // H4 is the lower edge of cell 4, read at x = 2000, which lies between its columns 1200
        // and 2900.
        QCOMPARE(g->h(4, 2000), 3100.0);
        // 1700 / 16 = 106.25 across and 2100 / 16 = 131.25 down.
        QCOMPARE(g->bandX, (2900.0 - 1200.0) / 16);
        QCOMPARE(g->bandY, (3100.0 - 1000.0) / 16);
    }
}

void TestCalibrationFiles::loadComplexNonFiniteCell()
{
    QByteArray bytes = TestFixtures::read(QStringLiteral("calibration/checkdata_complex_9.bin"));
    // Cell 2's coefficient c becomes a NaN pattern.
    const QByteArray nan = TestFixtures::hex("00 00 c0 7f");
    // Header 8, two cells of 96, corners 64, then two floats: byte 272. The replacement is four
    // bytes long, so the cells behind it do not move.
    bytes.replace(8 + 2 * 96 + 64 + 8, 4, nan);
    putHome(QStringLiteral("checkdata_complex"), bytes);
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Checkdata_complex file is wrong");
    QVERIFY(m_config->loadComplexCheckData());
    QVERIFY(!m_config->cellGeometry());
    // Only the bad cell is dropped. The other eight stay in use, but eight are too few for the
    // geometry.
    QCOMPARE(m_config->locatorCells()->size(), 8);
    for (const LocatorCell &c : *m_config->locatorCells())
        QVERIFY(std::isfinite(c.coefficients[2]));
}

void TestCalibrationFiles::loadComplexMissing()
{
    QTest::ignoreMessage(QtDebugMsg, "Debug: No checkdata_complex file yet, the default is used");
    // Unlike a damaged file, a missing one returns false and is logged as information only.
    QVERIFY(!m_config->loadComplexCheckData());
}

void TestCalibrationFiles::loadShortcuts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loaded");
    const QByteArray good = TestFixtures::read(QStringLiteral("calibration/shortcutcheckdata.bin"));
    QTest::newRow("good") << good << true;
    // Extra bytes after the two strips are ignored.
    QTest::newRow("longer") << good + QByteArray(7, '\x01') << true;
    QTest::newRow("short") << TestFixtures::read(QStringLiteral("calibration/shortcutcheckdata_short.bin")) << false;
    // An empty file is a fault, whereas no file at all is normal before the first shortcut
    // calibration.
    QTest::newRow("empty") << QByteArray() << false;
    QByteArray inf = good;
    // Byte 40 is the second value of the right strip, so a check of the left strip alone would not
    // catch it.
    inf.replace(40, 8, TestFixtures::hex("00 00 00 00 00 00 f0 7f"));
    QTest::newRow("infinite") << inf << false;
    // A marker for loadShortcuts(), which then writes no file; the word never reaches the disk.
    QTest::newRow("missing") << QByteArray("missing") << false;
}

void TestCalibrationFiles::loadShortcuts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loaded);
    if (bytes != "missing")
        putHome(QStringLiteral("shortcutcheckdata"), bytes);
    ShortcutStrips old;
    // A failed load must leave this 77 in place.
    old.left[0] = 77;
    QVERIFY(m_config->setShortcutRects(old));
    // Each outcome has its own message, announced before the load. The text must match the logged
    // one letter for letter, including "sucess".
    if (loaded)
        QTest::ignoreMessage(QtDebugMsg, "Debug: Load shortcut locate data from file sucess");
    else if (bytes == "missing")
        QTest::ignoreMessage(QtDebugMsg, "Debug: No shortcutcheckdata file yet, the default is used");
    else
        QTest::ignoreMessage(QtCriticalMsg, "Critical: Load shortcut checkdata file failed");
    QCOMPARE(m_config->loadShortcutCheckData(), loaded);
    const auto s = m_config->shortcutRects();
    if (loaded) {
        QCOMPARE(s->left[1], 1000.0);
        QCOMPARE(s->left[2], 60.0);
        QCOMPARE(s->right[0], 4035.0);
        QCOMPARE(s->right[3], 3000.0);
    } else {
        QCOMPARE(s->left[0], 77.0);
    }
}

void TestCalibrationFiles::programFolderUntilHomeCopy()
{
    // There is no home copy yet, so the load has to fall back to the program folder, and must do
    // so again the second time.
    QVERIFY(m_dirs->writeApp(QStringLiteral("shortcutcheckdata"),
                             TestFixtures::read(QStringLiteral("calibration/shortcutcheckdata.bin"))));
    QVERIFY(m_config->loadShortcutCheckData());
    QCOMPARE(m_config->shortcutRects()->right[0], 4035.0);
    QVERIFY(m_config->loadShortcutCheckData());
    QCOMPARE(m_config->shortcutRects()->right[0], 4035.0);

    // The first shortcut calibration writes the home copy, which wins.
    ShortcutStrips s = *m_config->shortcutRects();
    s.right[0] = 4000;
    QVERIFY(m_config->setShortcutRects(s));
    QVERIFY(m_config->saveShortcutCheckData());
    // A new Config has no strips in memory from the steps above, so 4000 can only come from the
    // home copy.
    Config next;
    QVERIFY(next.loadShortcutCheckData());
    QCOMPARE(next.shortcutRects()->right[0], 4000.0);
    // The program folder's file is left as it was.
    QCOMPARE(m_dirs->readApp(QStringLiteral("shortcutcheckdata")),
             TestFixtures::read(QStringLiteral("calibration/shortcutcheckdata.bin")));
}

void TestCalibrationFiles::quitWithoutDeviceKeepsCalibration()
{
    // Calibrated, then started and quit once without the frame: the next
    // start still has the calibration.
    const QByteArray original = TestFixtures::read(QStringLiteral("calibration/checkdata_800x600.bin"));
    putHome(QStringLiteral("checkdata"), original);
    createConfig();
    g_config->loadConfig();
    QVERIFY(g_config->loadCheckData());
    // Quitting saves the settings. g_deviceInfo has no scale here, and that must not spoil the
    // stored calibration: the file has to stay the same byte for byte.
    releaseConfig();
    QCOMPARE(home(QStringLiteral("checkdata")), original);

    Config next;
    QVERIFY(next.loadCheckData());
    QCOMPARE(next.locatorData()->v[0], 8.0f);
    QCOMPARE(next.locatorData()->v[5], -2.0f);
}

void TestCalibrationFiles::quitWithoutScaleWritesNothing()
{
    // No device and no file: there is no scale to write, so nothing is.
    createConfig();
    // Gives the config a valid screen size, so that the scale is the one thing still lacking.
    g_config->updateScreenSize();
    releaseConfig();
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
    // The settings file was written to the same folder, so the absence of checkdata is not due to
    // the folder.
    QVERIFY(QFile::exists(Paths::writablePath(QStringLiteral("config.ini"))));
}

void TestCalibrationFiles::deviceScaleIsWritten()
{
    putHome(QStringLiteral("checkdata"), TestFixtures::read(QStringLiteral("calibration/checkdata_800x600.bin")));
    QVERIFY(m_config->loadCheckData());
    // The file just loaded has scale 0.25. The connected device's scale takes precedence when
    // saving, and x and y differ so that a mix-up would show.
    g_deviceInfo.micronsPerUnitX = 0.5;
    g_deviceInfo.micronsPerUnitY = 0.125;
    QVERIFY(m_config->saveCheckData());
    CalibrationFiles::CheckData data;
    QVERIFY(CalibrationFiles::decodeCheckData(home(QStringLiteral("checkdata")), &data));
    QCOMPARE(data.scaleX, 0.5);
    QCOMPARE(data.scaleY, 0.125);
    QCOMPARE(data.screenWidth, 800);
    // The coefficients loaded from the file are written back along with the new scale.
    QCOMPARE(data.coefficients[0], 8.0);
}

void TestCalibrationFiles::unwritableFolderIsSilent()
{
    // Points to a folder that does not exist, so opening any file for writing fails there.
    Paths::setHome(m_dirs->home() + QStringLiteral("/missing"));
    // Without a scale, checkdata would not be written anyway, and the test would not show what a
    // failed write does.
    g_deviceInfo.micronsPerUnitX = 0.5;
    g_deviceInfo.micronsPerUnitY = 0.5;
    CapturedLog log;
    QVERIFY(!m_config->saveCheckData());
    QVERIFY(!m_config->saveShortcutCheckData());
    QVERIFY(!m_config->saveComplexCheckData());
    QVERIFY(CapturedLog::lines().isEmpty());
}

// Needs a GUI application, because init() asks for the primary screen.
QTEST_MAIN(TestCalibrationFiles)
#include "tst_calibrationfiles.moc"
