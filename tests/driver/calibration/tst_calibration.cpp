/*
 * Checks the calibration arithmetic from the linear solver up to the mapping of device points to
 * screen pixels. Each test starts from a fresh Config and a known g_deviceInfo, with settings
 * folders of its own. The compute functions take their inputs from these two and from the samples,
 * publish the result in the Config, and the tests read it back through locatorData() and
 * shortcutRects() or by mapping points. The refusal tests also check that the earlier set is still
 * in place or that no file was written. The last test maps in one thread while another replaces
 * the set.
 */
#include "calibration/calibration.h"
#include "calibrationtestdata.h"
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "platform/paths.h"
#include "tempsettingsdirs.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace {

using CalibrationTestData::coefficients;

// A projective map as a QTransform: x' = m11·x + m21·y + m31 over
// w = m13·x + m23·y + m33, which is the coefficient layout a, b, e / g, h.
QTransform distortion()
{
    // The constructor takes the values row by row: m11, m12, m13, m21 and so on. So x' = (8.1·x +
    // 0.3·y + 120) / w and y' = (-0.2·x + 7.9·y - 80) / w. At (0, 0) w is 1 and the image is (120,
    // -80); at (4095, 4095) w is about 0.963, enough for a purely affine solution to miss.
    return QTransform(8.1, -0.2, 1.2e-5, 0.3, 7.9, -2.1e-5, 120.0, -80.0, 1.0);
}

} // namespace

class TestCalibration : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void solverPivotRule_data();
    void solverPivotRule();
    void solverKnownSystem();
    void solverZeroColumnIsRefused();

    void projectiveAccuracy();
    void defaultCalibration();
    void defaultCalibrationNeedsADevice();
    void defaultCalibrationKeepsStoredSet();
    void fourDefaultSamplesGiveTheDefault();
    void cornerSamples_data();
    void cornerSamples();
    void sixteenTargetsWayZero();
    void unknownLayoutChangesNothing();
    void singularSystemKeepsOldSet();

    void defaultShortcutStrips();
    void shortcutCalibration();
    void shortcutCalibrationNeedsFourPoints_data();
    void shortcutCalibrationNeedsFourPoints();

    void mappingByLocationWay_data();
    void mappingByLocationWay();
    void mappingIsAlwaysFinite();
    void publishedSetsAreNeverMixed();

private:
    // Declared before m_config so that, should cleanup() not run, the Config is still destroyed
    // first and the folders last.
    std::unique_ptr<TempSettingsDirs> m_dirs;
    std::unique_ptr<Config> m_config;
};

void TestCalibration::init()
{
    // The folders come first and go last in cleanup(), so a Config exists only while the temporary
    // folders do.
    m_dirs.reset(new TempSettingsDirs);
    QVERIFY(m_dirs->isValid());
    m_config.reset(new Config);
    m_config->screenWidth = 1920;
    m_config->screenHeight = 1080;
    // g_deviceInfo is global and outlives a test, so it is reset before it is filled; otherwise a
    // value changed by one test, such as logicalMaxX = 0, would reach the next.
    g_deviceInfo = DeviceInfo();
    g_deviceInfo.logicalMaxX = 4095;
    g_deviceInfo.logicalMaxY = 4095;
    g_deviceInfo.micronsPerUnitX = 400.0;
    g_deviceInfo.micronsPerUnitY = 250.0;
}

void TestCalibration::cleanup()
{
    m_config.reset();
    g_deviceInfo = DeviceInfo();
    m_dirs.reset();
}

void TestCalibration::solverPivotRule_data()
{
    QTest::addColumn<double>("lowerFirst");
    QTest::addColumn<double>("upperRowAfter");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Rows (2, 1 | 4) and (lowerFirst, 3 | 0). A tie keeps the upper row as
    // the pivot (its second entry becomes 1 / 2); a strictly larger value
    // swaps the lower one up (its second entry becomes 3 / lowerFirst).
    QTest::newRow("tie keeps the upper row") << -2.0 << 0.5 << 1.5 << 1.0;
    // Magnitude decides, not sign: -4 beats 2. The solution follows from 2x + y = 4 and -4x + 3y =
    // 0, so y = 4x / 3, x = 1.2 and y = 1.6.
    QTest::newRow("larger lower row is swapped up") << -4.0 << -0.75 << (12.0 / 10.0) << (16.0 / 10.0);
    QTest::newRow("smaller lower row stays") << 1.0 << 0.5 << 2.4 << -0.8;
}

void TestCalibration::solverPivotRule()
{
    QFETCH(double, lowerFirst);
    QFETCH(double, upperRowAfter);
    QFETCH(double, x);
    QFETCH(double, y);
    // The solver works in the caller's arrays, which is how the pivot choice can be seen from
    // outside. The checks read r0 itself, not rows[0], so a swap has to move the values and not
    // just the row pointers.
    double r0[2] = {2.0, 1.0};
    double r1[2] = {lowerFirst, 3.0};
    double *rows[2] = {r0, r1};
    double rhs[2] = {4.0, 0.0};
    double out[2] = {0, 0};
    QCOMPARE(Calibration::solveLinearSystem(rows, rhs, out, 2), 2);
    QCOMPARE(r0[0], 1.0);
    QCOMPARE(r0[1], upperRowAfter);
    QVERIFY(std::fabs(out[0] - x) < 1e-12);
    QVERIFY(std::fabs(out[1] - y) < 1e-12);
}

void TestCalibration::solverKnownSystem()
{
    // The 8 x 8 system of a projective map, solved in double.
    const QTransform h = distortion();
    const QPointF device[4] = {{100, 150}, {3900, 180}, {3950, 3800}, {130, 3850}};
    double m[8][8];
    double rhs[8];
    double *rows[8];
    for (int k = 0; k < 4; ++k) {
        const QPointF t = h.map(device[k]);
        const double dx = device[k].x(), dy = device[k].y();
        // From x' · w = a·dx + b·dy + e with w = g·dx + h·dy + 1, moving the g and h terms to the
        // left gives one linear equation for each coordinate. The unknowns stand in the order a,
        // b, c, d, e, f, g, h; the four x' equations fill rows 0 to 3 and the four y' equations
        // rows 4 to 7.
        const double top[8] = {dx, dy, 0, 0, 1, 0, -t.x() * dx, -t.x() * dy};
        const double bottom[8] = {0, 0, dx, dy, 0, 1, -t.y() * dx, -t.y() * dy};
        for (int c = 0; c < 8; ++c) {
            m[k][c] = top[c];
            m[k + 4][c] = bottom[c];
        }
        rhs[k] = t.x();
        rhs[k + 4] = t.y();
    }
    for (int r = 0; r < 8; ++r)
        rows[r] = m[r];
    double out[8];
    Calibration::solveLinearSystem(rows, rhs, out, 8);
    // Same order as the columns above. QTransform multiplies a row vector by the matrix, so b is
    // m21 and c is m12, not the other way round.
    const double expected[8] = {h.m11(), h.m21(), h.m12(), h.m22(), h.m31(), h.m32(), h.m13(), h.m23()};
    for (int i = 0; i < 8; ++i)
        QVERIFY2(std::fabs(out[i] - expected[i]) <= 1e-9 * std::max(1.0, std::fabs(expected[i])),
                 qPrintable(QStringLiteral("%1: %2 vs %3").arg(i).arg(out[i], 0, 'g', 17).arg(expected[i])));
}

void TestCalibration::solverZeroColumnIsRefused()
{
    // Two samples at one device point: the solver divides by zero.
    const QPointF device[4] = {{100, 100}, {100, 100}, {3000, 3000}, {100, 3000}};
    QPointF target[4];
    Calibration::screenTargets(1920, 1080, target);
    // Distinct values make a write on failure visible: the last one, 8, has to survive the refused
    // call.
    LocatorCoefficients out = coefficients({1, 2, 3, 4, 5, 6, 7, 8});
    QVERIFY(!Calibration::solveProjective(device, target, &out));
    QCOMPARE(out.v[7], 8.0f);
}

void TestCalibration::projectiveAccuracy()
{
    // A frame seen through a known projective distortion: the four samples
    // are where the distortion puts the targets, and the calibration has to
    // undo it everywhere, to within a millionth of the screen.
    const QTransform h = distortion();
    // The calibration maps device points to targets, so its solution has to be the distortion
    // itself; the inverse only serves to find where a finger must touch to land on each target.
    const QTransform toDevice = h.inverted();
    QPointF target[4];
    Calibration::screenTargets(1920, 1080, target);
    QVector<QPointF> samples;
    for (const QPointF &t : target)
        samples << toDevice.map(t);
    m_config->locate_screen_points = 4;
    QVERIFY(Calibration::computeScreenCalibration(*m_config, samples));

    double worst = 0;
    // 65 x 65 points with both ends included. The targets lie 100 pixels inside the screen, so the
    // outer points test the map beyond the area spanned by the samples.
    for (int i = 0; i <= 64; ++i) {
        for (int j = 0; j <= 64; ++j) {
            const QPointF expected = h.map(QPointF(i * 4095.0 / 64, j * 4095.0 / 64));
            double x = i * 4095.0 / 64, y = j * 4095.0 / 64;
            Calibration::mapToCalibrated(*m_config, x, y);
            worst = std::max({worst, std::fabs(x - expected.x()), std::fabs(y - expected.y())});
        }
    }
    QVERIFY2(worst <= 1e-6 * Calibration::kCalibratedMax, qPrintable(QString::number(worst)));
}

void TestCalibration::defaultCalibration()
{
    QVERIFY(Calibration::computeDefaultCalibration(*m_config));
    const auto set = m_config->locatorData();
    // Without distortion the map is a plain scale from 0..4095 to 0..32767, about 8.0017 on both
    // axes, with no shear, offset or perspective.
    QVERIFY(std::fabs(set->v[0] - 32767.0 / 4095) < 1e-4);
    QVERIFY(std::fabs(set->v[3] - 32767.0 / 4095) < 1e-4);
    QVERIFY(std::fabs(set->v[1]) < 1e-4 && std::fabs(set->v[2]) < 1e-4);
    QVERIFY(std::fabs(set->v[4]) < 1e-2 && std::fabs(set->v[5]) < 1e-2);
    // The limit is much tighter than for the offsets because g and h are multiplied by device
    // coordinates: 1e-9 · 4095 changes w by only about 4e-6.
    QVERIFY(std::fabs(set->v[6]) < 1e-9 && std::fabs(set->v[7]) < 1e-9);

    // The centre 2047.5 becomes 16383.5 in calibrated units, which is half of 32767 and so (960,
    // 540) on the screen.
    double x = 4095 / 2.0, y = 4095 / 2.0;
    Calibration::mapDeviceToScreen(*m_config, x, y);
    QVERIFY2(std::fabs(x - 960) < 1e-3 && std::fabs(y - 540) < 1e-3, qPrintable(QStringLiteral("%1 %2").arg(x).arg(y)));
    x = 0;
    y = 0;
    Calibration::mapDeviceToScreen(*m_config, x, y);
    QVERIFY(std::fabs(x) < 1e-3 && std::fabs(y) < 1e-3);
    x = 4095;
    y = 4095;
    Calibration::mapDeviceToScreen(*m_config, x, y);
    QVERIFY(std::fabs(x - 1920) < 1e-3 && std::fabs(y - 1080) < 1e-3);
    // Saved like any other calibration.
    QCOMPARE(QFileInfo(Paths::writablePath(QStringLiteral("checkdata"))).size(), qint64(112));
}

void TestCalibration::defaultCalibrationNeedsADevice()
{
    g_deviceInfo.logicalMaxX = 0;
    // ignoreMessage() also demands the message: the test fails if it never comes.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Critical: Default calibration")));
    QVERIFY(!Calibration::computeDefaultCalibration(*m_config));
    QVERIFY(m_config->locatorData()->isZero());
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));

    // The device size is put back so that the second refusal can only come from the missing screen
    // width.
    g_deviceInfo.logicalMaxX = 4095;
    m_config->screenWidth = 0;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Critical: Default calibration")));
    QVERIFY(!Calibration::computeDefaultCalibration(*m_config));
    QVERIFY(m_config->locatorData()->isZero());
}

void TestCalibration::defaultCalibrationKeepsStoredSet()
{
    // A stored calibration survives every reconnect.
    const LocatorCoefficients stored = coefficients({7, 0, 0, 9, 0, 0, 0, 0});
    QVERIFY(m_config->setLocatorData(stored));
    QVERIFY(!Calibration::computeDefaultCalibration(*m_config));
    QVERIFY(!Calibration::computeDefaultCalibration(*m_config));
    QCOMPARE(m_config->locatorData()->v[0], 7.0f);
    QCOMPARE(m_config->locatorData()->v[3], 9.0f);
    // Setting the data alone writes no file either; the refused default has to leave it that way.
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
}

void TestCalibration::fourDefaultSamplesGiveTheDefault()
{
    QVERIFY(Calibration::computeDefaultCalibration(*m_config));
    const LocatorCoefficients def = *m_config->locatorData();
    // The default targets lie 100 pixels in from each edge. For an undistorted device that is 4095
    // · 100 / 1920 = 213.3 units across and 4095 · 100 / 1080 = 379.2 down. The samples go
    // clockwise from the top left, in the order of the targets.
    const double ex = 100.0 / 1920, ey = 100.0 / 1080;
    const QVector<QPointF> samples = {{4095 * ex, 4095 * ey},
                                      {4095 * (1 - ex), 4095 * ey},
                                      {4095 * (1 - ex), 4095 * (1 - ey)},
                                      {4095 * ex, 4095 * (1 - ey)}};
    m_config->locate_screen_points = 4;
    // Unlike the default, a screen calibration replaces a set that already exists.
    QVERIFY(Calibration::computeScreenCalibration(*m_config, samples));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(m_config->locatorData()->v[i], def.v[i]);
}

void TestCalibration::cornerSamples_data()
{
    QTest::addColumn<int>("points");
    // Position k names the sample that is paired with target k, clockwise from the top left. In a
    // 3 x 3 layout counted row by row that gives 0, 2, 8, 6. For 20 points sample 15 belongs to
    // the third target and 19 to the fourth.
    QTest::addColumn<QVector<int>>("corners");
    QTest::newRow("4") << 4 << QVector<int> {0, 1, 2, 3};
    QTest::newRow("9") << 9 << QVector<int> {0, 2, 8, 6};
    QTest::newRow("12") << 12 << QVector<int> {0, 3, 11, 8};
    QTest::newRow("15") << 15 << QVector<int> {0, 4, 14, 10};
    QTest::newRow("20") << 20 << QVector<int> {0, 4, 15, 19};
}

void TestCalibration::cornerSamples()
{
    QFETCH(int, points);
    QFETCH(QVector<int>, corners);
    int index[4];
    QVERIFY(Calibration::cornerSamples(points, index));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(index[k], corners[k]);

    // The corner samples decide; moving any other sample changes nothing.
    const QTransform toDevice = distortion().inverted();
    QPointF target[4];
    Calibration::screenTargets(1920, 1080, target);
    // Each sample that is not a corner starts at one and the same point, which would leave the
    // system without a solution if such samples were picked.
    QVector<QPointF> samples(points, QPointF(2000, 2000));
    for (int k = 0; k < 4; ++k)
        samples[corners[k]] = toDevice.map(target[k]);
    m_config->locate_screen_points = points;
    QVERIFY(Calibration::computeScreenCalibration(*m_config, samples));
    const LocatorCoefficients first = *m_config->locatorData();
    for (int i = 0; i < points; ++i) {
        if (!corners.contains(i))
            samples[i] = QPointF(37 * i, 4000 - 11 * i);
    }
    QVERIFY(Calibration::computeScreenCalibration(*m_config, samples));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(m_config->locatorData()->v[i], first.v[i]);
    // Equal results twice would also come from a set that was never right; m11 of the distortion
    // shows that the corners were paired with the proper targets.
    QVERIFY(std::fabs(first.v[0] - 8.1f) < 1e-4);
}

void TestCalibration::sixteenTargetsWayZero()
{
    // Samples where the targets are (device units = calibrated units): the
    // corner targets 1, 4, 13, 16 against their own positions give the
    // identity; the 100-pixel corners would not.
    QVector<QPointF> samples;
    // The target positions are stored as fractions of the screen, so times 32767 they are
    // calibrated units.
    for (int i = 0; i < 16; ++i)
        samples << QPointF(m_config->locate16Points[i][0] * 32767, m_config->locate16Points[i][1] * 32767);
    // Two inner samples are thrown far off. With way 0 they must not matter, and the result stays
    // the identity.
    samples[5] = QPointF(1, 1);
    samples[10] = QPointF(30000, 2);
    m_config->locate_screen_points = 16;
    m_config->location_way = 0;
    QVERIFY(Calibration::computeScreenCalibration(*m_config, samples));
    const auto set = m_config->locatorData();
    const float identity[8] = {1, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        QVERIFY2(std::fabs(set->v[i] - identity[i]) < 1e-3, qPrintable(QString::number(i)));
}

void TestCalibration::unknownLayoutChangesNothing()
{
    QVERIFY(m_config->setLocatorData(coefficients({2, 0, 0, 2, 0, 0, 0, 0})));
    m_config->locate_screen_points = 7;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Critical: No corner targets")));
    // Seven samples match the seven points asked for, so the layout alone is the reason for the
    // refusal.
    QVERIFY(!Calibration::computeScreenCalibration(*m_config, QVector<QPointF>(7, QPointF(5, 5))));
    QCOMPARE(m_config->locatorData()->v[0], 2.0f);

    // Too few samples for the layout.
    m_config->locate_screen_points = 9;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Critical: Only 4")));
    QVERIFY(!Calibration::computeScreenCalibration(*m_config, QVector<QPointF>(4, QPointF(5, 5))));
    QCOMPARE(m_config->locatorData()->v[0], 2.0f);
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
}

void TestCalibration::singularSystemKeepsOldSet()
{
    QVERIFY(m_config->setLocatorData(coefficients({2, 0, 0, 2, 0, 0, 0, 0})));
    const auto before = m_config->locatorData();
    m_config->locate_screen_points = 4;
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Screen calibration has no solution, calibration kept");
    QVERIFY(!Calibration::computeScreenCalibration(*m_config, QVector<QPointF>(4, QPointF(500, 500))));
    // locatorData() hands out a pointer, so this asks for the very same published set and not
    // merely for equal numbers.
    QCOMPARE(m_config->locatorData(), before);
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
    // The setter itself refuses a non-finite set.
    QVERIFY(!m_config->setLocatorData(coefficients({1, 0, 0, 1, std::numeric_limits<float>::infinity(), 0, 0, 0})));
    QCOMPARE(m_config->locatorData(), before);
}

void TestCalibration::defaultShortcutStrips()
{
    // The strip needs 16 · (300 + 60) = 5760 units of height, more than the 4095 set in init().
    // Centred on 4000 it runs from 4000 - 2880 = 1120 to 6880.
    g_deviceInfo.logicalMaxY = 8000;
    m_config->shortcutWidth = 200;
    m_config->shortcutHeight = 300;
    m_config->shortcutGap = 60;
    m_config->shortcut_count = 16;
    QVERIFY(Calibration::computeDefaultShortcutRects(*m_config));
    const auto s = m_config->shortcutRects();
    // Each strip holds x and y of its upper left corner, then of its lower right one. Width and
    // height count as device units: the right strip starts at 4095 - 200 = 3895, whatever the
    // microns per unit are.
    const double left[4] = {0, 1120, 200, 6880};
    const double right[4] = {3895, 1120, 4095, 6880};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(s->left[i], left[i]);
        QCOMPARE(s->right[i], right[i]);
    }
    QCOMPARE(s->left[3] - s->left[1], 16 * (300.0 + 60.0));
    QCOMPARE((s->left[3] + s->left[1]) / 2, 4000.0);
    // Nothing is saved, and existing strips are kept.
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("shortcutcheckdata"))));
    // Four keys would need 1440 units and start at 3280, so a top that is still 1120 shows that
    // nothing was computed anew.
    m_config->shortcut_count = 4;
    QVERIFY(!Calibration::computeDefaultShortcutRects(*m_config));
    QCOMPARE(m_config->shortcutRects()->left[1], 1120.0);
}

void TestCalibration::shortcutCalibration()
{
    m_config->shortcutWidth = 100;
    m_config->shortcutHeight = 80;
    // The samples are the centres of the first and last key of the left strip, then of the right
    // one. Half a key is added around them: the left strip runs from (50 - 50, 500 - 40) = (0,
    // 460) to (60 + 50, 3500 + 40) = (110, 3540). A slanted pair of samples therefore widens the
    // strip.
    const QVector<QPointF> samples = {{50, 500}, {60, 3500}, {4040, 510}, {4030, 3490}};
    QVERIFY(Calibration::computeShortcutRects(*m_config, samples));
    const auto s = m_config->shortcutRects();
    const double left[4] = {0, 460, 110, 3540};
    const double right[4] = {3990, 470, 4080, 3530};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(s->left[i], left[i]);
        QCOMPARE(s->right[i], right[i]);
    }
    // 64 bytes are two strips of four doubles.
    QCOMPARE(QFileInfo(Paths::writablePath(QStringLiteral("shortcutcheckdata"))).size(), qint64(64));
}

void TestCalibration::shortcutCalibrationNeedsFourPoints_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("0") << 0;
    QTest::newRow("3") << 3;
    // One sample too many is refused as well, not cut down to the first four.
    QTest::newRow("5") << 5;
}

void TestCalibration::shortcutCalibrationNeedsFourPoints()
{
    QFETCH(int, count);
    ShortcutStrips old;
    // A single odd value marks the old strips as set, so keeping them differs from having none.
    old.left[2] = 42;
    QVERIFY(m_config->setShortcutRects(old));
    const auto before = m_config->shortcutRects();
    QVERIFY(!Calibration::computeShortcutRects(*m_config, QVector<QPointF>(count, QPointF(10, 10))));
    QCOMPARE(m_config->shortcutRects(), before);
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("shortcutcheckdata"))));
}

void TestCalibration::mappingByLocationWay_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Coefficients X = 8·x, Y = 8·y; screen 1920 x 1080.
    QTest::newRow("way 0") << 0 << 8 * 1000 * 1920 / 32767.0 << 8 * 2000 * 1080 / 32767.0;
    // No 16-point calibration yet.
    QTest::newRow("way 1 without cells") << 1 << 0.0 << 0.0;
    // Values that name no known way give (0, 0) instead of handing the device coordinates through
    // as if they were pixels.
    QTest::newRow("way 2") << 2 << 0.0 << 0.0;
    QTest::newRow("way -1") << -1 << 0.0 << 0.0;
}

void TestCalibration::mappingByLocationWay()
{
    QFETCH(int, way);
    QFETCH(double, x);
    QFETCH(double, y);
    QVERIFY(m_config->setLocatorData(coefficients({8, 0, 0, 8, 0, 0, 0, 0})));
    m_config->location_way = way;
    // The start differs from each expected result, so a call that leaves the coordinates alone
    // fails in each row.
    double mx = 1000, my = 2000;
    Calibration::mapDeviceToScreen(*m_config, mx, my);
    QCOMPARE(mx, x);
    QCOMPARE(my, y);
}

void TestCalibration::mappingIsAlwaysFinite()
{
    // g = 1: the line x = -1 has no image.
    QVERIFY(m_config->setLocatorData(coefficients({1, 0, 0, 1, 0, 0, 1, 0})));
    // Here w = x + 1 is exactly 0. A plain division would hand infinity or NaN on to the output.
    double x = -1, y = 0;
    Calibration::mapDeviceToScreen(*m_config, x, y);
    QVERIFY(std::isfinite(x) && std::isfinite(y));
    // Outside the calibrated area way 0 is not clamped.
    QVERIFY(m_config->setLocatorData(coefficients({8, 0, 0, 8, 0, 0, 0, 0})));
    // Expected are about -46.9 and 1318.4 pixels: off the screen on both axes, and kept so.
    x = -100;
    y = 5000;
    Calibration::mapDeviceToScreen(*m_config, x, y);
    QVERIFY(x < 0 && y > 1080);
}

void TestCalibration::publishedSetsAreNeverMixed()
{
    // The processing thread maps while the GUI thread replaces the set: each
    // result comes from one whole set.
    const LocatorCoefficients a = coefficients({1, 0, 0, 1, 0, 0, 0, 0});
    const LocatorCoefficients b = coefficients({2, 0, 0, 3, 0, 0, 0, 0});
    // Published before the reader starts, so that it cannot meet the empty set and count that as
    // mixed.
    QVERIFY(m_config->setLocatorData(a));
    std::atomic<bool> stop {false};
    std::atomic<int> mixed {0};
    std::atomic<int> mapped {0};
    std::thread reader([&] {
        while (!stop.load()) {
            double x = 100, y = 100;
            Calibration::mapToCalibrated(*m_config, x, y);
            // Set a leaves (100, 100) as it is and b makes it (200, 300). Coefficients from both
            // would give something like (100, 300), which matches neither.
            const bool fromA = x == 100 && y == 100;
            const bool fromB = x == 200 && y == 300;
            if (!fromA && !fromB)
                ++mixed;
            ++mapped;
        }
    });
    for (int i = 0; i < 20000; ++i)
        m_config->setLocatorData(i % 2 ? a : b);
    // The writer may finish before the reader has been scheduled at all; without a minimum number
    // of maps the test could pass having checked nothing.
    while (mapped.load() < 1000)
        std::this_thread::yield();
    stop = true;
    // The join comes before any check. A failed QCOMPARE returns from the function, and destroying
    // a std::thread that is still joinable ends the program; the reader also uses m_config, which
    // cleanup() deletes.
    reader.join();
    QCOMPARE(mixed.load(), 0);
}

QTEST_MAIN(TestCalibration)
#include "tst_calibration.moc"
