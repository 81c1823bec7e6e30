#include "calibration/calibration.h"
#include "calibration/calibrationgrid.h"
#include "calibrationtestdata.h"
#include "settings/config.h"
#include "platform/paths.h"
#include "tempsettingsdirs.h"

#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const double kMax = Calibration::kCalibratedMax;

using CalibrationTestData::identitySamples;

// Cells on the default targets in calibrated units, cell k shifting X by
// 10·k, so each cell's share of a blend is visible.
QVector<LocatorCell> shiftedCells(const Config &c)
{
    QVector<LocatorCell> cells;
    for (int k = 0; k < 9; ++k) {
        LocatorCell cell;
        for (int i = 0; i < 4; ++i) {
            const int t = CalibrationGrid::kCellTargets[k][i] - 1;
            cell.corners[2 * i] = c.locate16Points[t][0] * kMax;
            cell.corners[2 * i + 1] = c.locate16Points[t][1] * kMax;
        }
        const float coefficients[8] = {1, 0, 0, 1, float(10 * k), 0, 0, 0};
        std::copy(coefficients, coefficients + 8, cell.coefficients);
        cells << cell;
    }
    return cells;
}

// A smooth non-linear frame: device position of a calibrated point.
QPointF distorted(double sx, double sy)
{
    const double u = sx / kMax, v = sy / kMax;
    const double pi = 3.14159265358979323846;
    const double dx = 4095 * (0.02 + 0.96 * u + 0.04 * u * (1 - u) * (1 + v) + 0.008 * std::sin(pi * v));
    const double dy = 4095 * (0.03 + 0.94 * v + 0.03 * v * (1 - v) * (1 - 0.5 * u) + 0.01 * std::sin(pi * u));
    return QPointF(dx, dy);
}

} // namespace

class TestCalibrationGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void targetsOfEachCell();
    void identitySamplesGiveIdentity();
    void cellChoice_data();
    void cellChoice();
    void blendShares_data();
    void blendShares();
    void weightsAreClamped();
    void outputStaysInRange();
    void degenerateGeometryIsNotPublished_data();
    void degenerateGeometryIsNotPublished();
    void fewerThanNineCells();
    void singularCellChangesNothing();
    void tooFewSamples();
    void rowsThatAreNotStraight();
    void smoothDistortionAccuracy();
    void mapDeviceToScreenWayOne();
    void processWideHooks();
    void recalibrationReplacesCells();

private:
    std::unique_ptr<TempSettingsDirs> m_dirs;
    std::unique_ptr<Config> m_config;
};

void TestCalibrationGrid::init()
{
    m_dirs.reset(new TempSettingsDirs);
    QVERIFY(m_dirs->isValid());
    m_config.reset(new Config);
    m_config->screenWidth = 1920;
    m_config->screenHeight = 1080;
    m_config->location_way = 1;
}

void TestCalibrationGrid::cleanup()
{
    m_config.reset();
    m_dirs.reset();
}

void TestCalibrationGrid::targetsOfEachCell()
{
    // Each cell's corners are its targets in the order TL, TR, BR, BL.
    for (int k = 0; k < 9; ++k) {
        const int *t = CalibrationGrid::kCellTargets[k];
        const auto p = [&](int i) {
            return QPointF(m_config->locate16Points[t[i] - 1][0], m_config->locate16Points[t[i] - 1][1]);
        };
        QVERIFY(p(0).x() < p(1).x() && p(0).y() == p(1).y());
        QVERIFY(p(3).x() < p(2).x() && p(3).y() == p(2).y());
        QVERIFY(p(0).y() < p(3).y() && p(0).x() == p(3).x());
    }
    // Serpentine numbering: 0 1 2 / 5 4 3 / 6 7 8.
    const auto left = [&](int k) { return m_config->locate16Points[CalibrationGrid::kCellTargets[k][0] - 1][0]; };
    const auto top = [&](int k) { return m_config->locate16Points[CalibrationGrid::kCellTargets[k][0] - 1][1]; };
    QVERIFY(left(5) < left(4) && left(4) < left(3));
    QVERIFY(top(0) < top(5) && top(5) < top(6));
}

void TestCalibrationGrid::identitySamplesGiveIdentity()
{
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, identitySamples(*m_config)));
    QCOMPARE(m_config->locatorCells()->size(), 9);
    for (const LocatorCell &cell : *m_config->locatorCells()) {
        const float *c = cell.coefficients;
        QVERIFY(std::fabs(c[0] - 1) < 1e-5 && std::fabs(c[3] - 1) < 1e-5);
        QVERIFY(std::fabs(c[1]) < 1e-5 && std::fabs(c[2]) < 1e-5);
        QVERIFY(std::fabs(c[4]) < 0.05 && std::fabs(c[5]) < 0.05);
        QVERIFY(std::fabs(c[6]) < 1e-9 && std::fabs(c[7]) < 1e-9);
    }
    const auto g = m_config->cellGeometry();
    QVERIFY(g);
    QCOMPARE(QFileInfo(Paths::writablePath(QStringLiteral("checkdata_complex"))).size(), qint64(872));

    // Every point maps onto itself, in the cells, the bands and the corner
    // zones alike.
    int plain = 0, bands = 0, corners = 0;
    double worst = 0;
    for (int i = 0; i <= 512; ++i) {
        for (int j = 0; j <= 512; ++j) {
            const double px = i * kMax / 512, py = j * kMax / 512;
            const CalibrationGrid::Choice c = CalibrationGrid::choose(*g, px, py);
            if (c.vertical >= 0 && c.horizontal >= 0)
                ++corners;
            else if (c.vertical >= 0 || c.horizontal >= 0)
                ++bands;
            else
                ++plain;
            double x = px, y = py;
            CalibrationGrid::mapComplex(g.get(), x, y);
            worst = std::max({worst, std::fabs(x - px), std::fabs(y - py)});
        }
    }
    QVERIFY(plain > 0 && bands > 0 && corners > 0);
    QVERIFY2(worst < 0.05, qPrintable(QString::number(worst)));
}

void TestCalibrationGrid::cellChoice_data()
{
    // On the default targets in calibrated units: V0 = V2 = V4 = 9830.1,
    // V1 = V3 = V5 = 22936.9, H0..H2 = 8191.75, H3..H5 = 24575.25,
    // BX = 819.175, BY = 1023.96875.
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("horizontal");
    const double v0 = 0.3 * kMax, v1 = 0.7 * kMax, h0 = 0.25 * kMax, h3 = 0.75 * kMax;
    QTest::newRow("on V0 above the band of H0") << v0 << 3000.0 << 0 << 1 << -1;
    QTest::newRow("cell 3 bottom-left zone") << v1 + 100 << h3 - 100 << 3 << 4 << 8;
    QTest::newRow("cell 4 top-right zone") << v1 - 100 << h0 + 100 << 4 << 3 << 1;
    QTest::newRow("cell 4 bottom-right zone") << v1 - 100 << h3 - 100 << 4 << 3 << 7;
    QTest::newRow("corner 0-1-4-5 from cell 0") << v0 - 10 << h0 - 10 << 0 << 1 << 5;
    QTest::newRow("corner 0-1-4-5 from cell 1") << v0 + 10 << h0 - 10 << 1 << 0 << 4;
    QTest::newRow("corner 0-1-4-5 from cell 4") << v0 + 10 << h0 + 10 << 4 << 5 << 1;
    QTest::newRow("corner 0-1-4-5 from cell 5") << v0 - 10 << h0 + 10 << 5 << 4 << 0;
    QTest::newRow("middle of cell 4") << 16383.0 << 16383.0 << 4 << -1 << -1;
    QTest::newRow("just outside the band") << v0 - 820.0 << 3000.0 << 0 << -1 << -1;
    QTest::newRow("just inside the band") << v0 - 819.0 << 3000.0 << 0 << 1 << -1;
    QTest::newRow("bottom right falls to cell 8") << 31000.0 << 31000.0 << 8 << -1 << -1;
    QTest::newRow("cell 7 top band") << 16383.0 << h3 + 500 << 7 << -1 << 4;
    QTest::newRow("cell 2 left band") << v1 + 300 << 2000.0 << 2 << 1 << -1;
}

void TestCalibrationGrid::cellChoice()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, cell);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, identitySamples(*m_config)));
    const CalibrationGrid::Choice c = CalibrationGrid::choose(*m_config->cellGeometry(), x, y);
    QCOMPARE(c.cell, cell);
    QCOMPARE(c.vertical, vertical);
    QCOMPARE(c.horizontal, horizontal);
}

void TestCalibrationGrid::blendShares_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("shift");
    const double v0 = 0.3 * kMax, h0 = 0.25 * kMax;
    // On V0: cells 0 and 1 weigh 0.5 each (shifts 0 and 10).
    QTest::newRow("shared edge") << v0 << 3000.0 << 5.0;
    // At the inner edge of the band cell 1 alone counts.
    QTest::newRow("inner edge of the band") << v0 + 819.175 << 3000.0 << 10.0;
    // At the corner itself 0.5, 0.25, 0.25 for cells 0, 1 and 5.
    QTest::newRow("corner") << v0 << h0 << 0.25 * 10 + 0.25 * 50;
    QTest::newRow("plain cell 8") << 31000.0 << 31000.0 << 80.0;
}

void TestCalibrationGrid::blendShares()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, shift);
    const QVector<LocatorCell> cells = shiftedCells(*m_config);
    QVERIFY(CalibrationGrid::buildCellGeometry(*m_config, cells));
    double mx = x, my = y;
    CalibrationGrid::mapComplex(m_config->cellGeometry().get(), mx, my);
    QVERIFY2(std::fabs(mx - (x + shift)) < 1e-6, qPrintable(QString::number(mx - x)));
    QCOMPARE(my, y);
}

void TestCalibrationGrid::weightsAreClamped()
{
    const QVector<LocatorCell> cells = shiftedCells(*m_config);
    QVERIFY(CalibrationGrid::buildCellGeometry(*m_config, cells));
    const CellGeometry &g = *m_config->cellGeometry();
    const double band = g.bandX;
    // A negative distance (a point in a gap between misaligned rows) gives
    // the neighbour alone, never more than all of it.
    double x = 5000, y = 5000;
    CalibrationGrid::blendTwoCells(g, -3 * band, band, 0, 8, x, y);
    QCOMPARE(x, 5080.0);
    x = 5000;
    y = 5000;
    CalibrationGrid::blendTwoCells(g, 3 * band, band, 8, 0, x, y);
    QCOMPARE(x, 5080.0);
    // Three cells: hx held to 0, hy to 0.5.
    x = 5000;
    y = 5000;
    CalibrationGrid::blendThreeCells(g, -10 * g.bandX, 10 * g.bandY, 2, 4, 8, x, y);
    QCOMPARE(x, 5000 + 0.5 * 20 + 0.5 * 40 + 0.0 * 80);
}

void TestCalibrationGrid::outputStaysInRange()
{
    // Rows that do not line up and cells that stretch: every output stays
    // in 0..32767 and finite, inside the frame and far outside it.
    QVector<QPointF> samples = identitySamples(*m_config);
    samples[5] += QPointF(600, 900);
    samples[7] += QPointF(-400, -700);
    samples[10] += QPointF(300, -800);
    samples[14] += QPointF(-900, 400);
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, samples));
    const auto g = m_config->cellGeometry();
    QVERIFY(g);
    for (int i = -40; i <= 300; ++i) {
        for (int j = -40; j <= 300; ++j) {
            double x = i * kMax / 256, y = j * kMax / 256;
            CalibrationGrid::mapComplex(g.get(), x, y);
            QVERIFY(std::isfinite(x) && std::isfinite(y));
            QVERIFY(x >= 0 && x <= kMax && y >= 0 && y <= kMax);
        }
    }
    const double far[][2] = {{-1e9, -1e9}, {1e9, 1e9}, {-1e9, 1e9}, {1e300, 0}, {0, -1e300}};
    for (const auto &p : far) {
        double x = p[0], y = p[1];
        CalibrationGrid::mapComplex(g.get(), x, y);
        QVERIFY(x >= 0 && x <= kMax && y >= 0 && y <= kMax);
    }
}

void TestCalibrationGrid::degenerateGeometryIsNotPublished_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("corner");
    QTest::addColumn<double>("value");
    // Cell 0's right corners at one height: V0 has no finite slope.
    QTest::newRow("vertical line without slope") << 0 << 5 << 0.05 * kMax;
    // Cell 1's bottom corners at one x: H1 has no finite slope.
    QTest::newRow("horizontal line without slope") << 1 << 4 << 0.3 * kMax;
    // The middle cell has no width: zero band.
    QTest::newRow("zero band") << 4 << 2 << 0.3 * kMax;
    // The middle cell turned over: negative band.
    QTest::newRow("negative band") << 4 << 6 << 0.95 * kMax;
    QTest::newRow("NaN corner") << 7 << 1 << std::nan("");
    QTest::newRow("infinite corner") << 8 << 0 << std::numeric_limits<double>::infinity();
}

void TestCalibrationGrid::degenerateGeometryIsNotPublished()
{
    QFETCH(int, cell);
    QFETCH(int, corner);
    QFETCH(double, value);
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, identitySamples(*m_config)));
    const auto before = m_config->cellGeometry();
    QVector<LocatorCell> cells = shiftedCells(*m_config);
    cells[cell].corners[corner] = value;
    if (cell == 4 && corner == 6)
        cells[4].corners[0] = value; // both left corners past the right ones
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Calibration cells are degenerate, the previous geometry is kept");
    QVERIFY(!CalibrationGrid::buildCellGeometry(*m_config, cells));
    QCOMPARE(m_config->cellGeometry(), before);
}

void TestCalibrationGrid::fewerThanNineCells()
{
    QVector<LocatorCell> cells = shiftedCells(*m_config);
    cells.removeLast();
    QVERIFY(!CalibrationGrid::buildCellGeometry(*m_config, cells));
    QVERIFY(!m_config->cellGeometry());
    double x = 1000, y = 1000;
    Calibration::mapToCalibrated(*m_config, x, y);
    QCOMPARE(x, 0.0);
    QCOMPARE(y, 0.0);
}

void TestCalibrationGrid::singularCellChangesNothing()
{
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, identitySamples(*m_config)));
    const auto before = m_config->cellGeometry();
    const auto cellsBefore = m_config->locatorCells();
    QFile::remove(Paths::writablePath(QStringLiteral("checkdata_complex")));
    // Targets 6 and 7 sampled at one device point: cells 1 and 4 are singular.
    QVector<QPointF> samples = identitySamples(*m_config);
    samples[6] = samples[5];
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Calibration cell 1 has no solution, calibration kept");
    QVERIFY(!CalibrationGrid::computeComplexCalibration(*m_config, samples));
    QCOMPARE(m_config->cellGeometry(), before);
    QCOMPARE(m_config->locatorCells(), cellsBefore);
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata_complex"))));
}

void TestCalibrationGrid::tooFewSamples()
{
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Only 15 calibration samples for 16 targets, calibration kept");
    QVERIFY(!CalibrationGrid::computeComplexCalibration(*m_config, identitySamples(*m_config).mid(0, 15)));
    QVERIFY(m_config->locatorCells()->isEmpty());
    QVERIFY(!m_config->cellGeometry());
}

void TestCalibrationGrid::rowsThatAreNotStraight()
{
    // Targets 6 and 8 at different heights: each cell uses the x and y of
    // its own targets, so exact samples still give the identity.
    m_config->locate16Points[5][1] = 0.28;
    m_config->locate16Points[7][1] = 0.22;
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, identitySamples(*m_config)));
    const auto g = m_config->cellGeometry();
    double worst = 0;
    for (int i = 0; i <= 128; ++i) {
        for (int j = 0; j <= 128; ++j) {
            double x = i * kMax / 128, y = j * kMax / 128;
            CalibrationGrid::mapComplex(g.get(), x, y);
            worst = std::max({worst, std::fabs(x - i * kMax / 128), std::fabs(y - j * kMax / 128)});
        }
    }
    QVERIFY2(worst < 0.05, qPrintable(QString::number(worst)));
}

void TestCalibrationGrid::smoothDistortionAccuracy()
{
    // A frame with a smooth non-linear distortion (up to about 2 % of the
    // frame), sampled at the 16 targets. Over a dense grid of the whole
    // screen, margins included, the piecewise calibration stays within 180
    // calibrated units (0.55 % of the screen, about 10.5 px on a 1920-pixel
    // screen) of the true point, the worst in the middle of the large middle
    // cell; a single projective map over the corners does over three times
    // worse.
    QVector<QPointF> samples;
    for (int i = 0; i < 16; ++i)
        samples << distorted(m_config->locate16Points[i][0] * kMax, m_config->locate16Points[i][1] * kMax);
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, samples));
    const auto g = m_config->cellGeometry();
    QVERIFY(g);
    // The same frame through one projective map over the four corner targets.
    m_config->locate_screen_points = 16;
    QVERIFY(Calibration::computeScreenCalibration(*m_config, samples));
    double worst = 0;
    double worstProjective = 0;
    for (int i = 0; i <= 256; ++i) {
        for (int j = 0; j <= 256; ++j) {
            const double sx = i * kMax / 256, sy = j * kMax / 256;
            const QPointF d = distorted(sx, sy);
            double x = d.x(), y = d.y();
            CalibrationGrid::mapComplex(g.get(), x, y);
            worst = std::max({worst, std::fabs(x - sx), std::fabs(y - sy)});
            double px = d.x(), py = d.y();
            Calibration::project(m_config->locatorData()->v, px, py);
            worstProjective = std::max({worstProjective, std::fabs(px - sx), std::fabs(py - sy)});
        }
    }
    QVERIFY2(worst <= 180.0, qPrintable(QString::number(worst)));
    // Measured: 161 piecewise against 658 projective.
    QVERIFY2(worst * 3 < worstProjective, qPrintable(QStringLiteral("%1 %2").arg(worst).arg(worstProjective)));
}

void TestCalibrationGrid::mapDeviceToScreenWayOne()
{
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, identitySamples(*m_config)));
    double x = kMax / 2, y = kMax / 2;
    Calibration::mapDeviceToScreen(*m_config, x, y);
    QVERIFY(std::fabs(x - 960) < 0.01 && std::fabs(y - 540) < 0.01);
    // Clamped to the screen.
    x = -5000;
    y = 90000;
    Calibration::mapDeviceToScreen(*m_config, x, y);
    QCOMPARE(x, 0.0);
    QCOMPARE(y, 1080.0);
}

void TestCalibrationGrid::processWideHooks()
{
    // The device's cell reader hands over an array of cells.
    g_config = m_config.get();
    const QVector<LocatorCell> cells = shiftedCells(*m_config);
    LocatorCell array[9];
    for (int i = 0; i < 9; ++i)
        array[i] = cells[i];
    QVERIFY(!buildCellGeometry(array, 8));
    QVERIFY(!m_config->cellGeometry());
    QVERIFY(buildCellGeometry(array, 9));
    QVERIFY(m_config->cellGeometry());
    double x = 16383, y = 16383;
    mapComplex(x, y);
    QCOMPARE(x, 16383.0 + 40);
    QCOMPARE(y, 16383.0);
    x = 16383;
    y = 16383;
    mapDeviceToScreen(x, y);
    QVERIFY(std::fabs(x - (16383.0 + 40) * 1920 / kMax) < 1e-9);
    g_config = nullptr;
}

void TestCalibrationGrid::recalibrationReplacesCells()
{
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, identitySamples(*m_config)));
    const auto first = m_config->cellGeometry();
    QVector<QPointF> samples = identitySamples(*m_config);
    for (QPointF &p : samples)
        p *= 0.5;
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, samples));
    QCOMPARE(m_config->locatorCells()->size(), 9);
    QVERIFY(m_config->cellGeometry() != first);
    // The earlier snapshot is still whole for anyone holding it.
    QCOMPARE(first->cells[4].corners[0], 0.3 * kMax);
    double x = kMax / 4, y = kMax / 4;
    CalibrationGrid::mapComplex(m_config->cellGeometry().get(), x, y);
    QVERIFY(std::fabs(x - kMax / 2) < 0.05 && std::fabs(y - kMax / 2) < 0.05);
}

QTEST_MAIN(TestCalibrationGrid)
#include "tst_calibrationgrid.moc"
