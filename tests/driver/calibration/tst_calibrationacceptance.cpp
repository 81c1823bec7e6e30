// Which 16-point calibrations are kept: a teacher's run with ordinary aiming
// error on a straight or a keystoned frame is kept, however far a corner
// cell's map would stray beyond the frame's far side; a grid touched out of
// order, folded over itself or squeezed to nothing is refused whole.
#include "calibration/calibration.h"
#include "calibration/calibrationgrid.h"
#include "calibrationtestdata.h"
#include "device/deviceinfo.h"
#include "settings/config.h"
#include "tempsettingsdirs.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kMax = Calibration::kCalibratedMax;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kFrameMax = 4095;

// Where a frame sees the screen: the device positions of the screen's
// corners (top-left, top-right, bottom-right, bottom-left) as shares of the
// frame's range; a point between them follows the projective map.
using FrameCorners = QVector<QPointF>;

FrameCorners undistortedFrame()
{
    return {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
}

// Mounted at an angle: the screen's top edge is seen 16 % shorter than its
// bottom edge.
FrameCorners keystonedFrame()
{
    return {QPointF(0.08, 0.05), QPointF(0.92, 0.05), QPointF(0.98, 0.95), QPointF(0.02, 0.95)};
}

// Maps calibrated screen units to device units for one frame.
class FrameView
{
public:
    explicit FrameView(const FrameCorners &corners)
    {
        const QPointF screen[4] = {QPointF(0, 0), QPointF(kMax, 0), QPointF(kMax, kMax), QPointF(0, kMax)};
        QPointF device[4];
        for (int i = 0; i < 4; ++i)
            device[i] = QPointF(corners[i].x() * kFrameMax, corners[i].y() * kFrameMax);
        m_valid = Calibration::solveProjective(screen, device, &m_map);
    }
    bool isValid() const { return m_valid; }
    QPointF device(const QPointF &calibrated) const
    {
        double x = calibrated.x(), y = calibrated.y();
        Calibration::project(m_map.v, x, y);
        return QPointF(x, y);
    }

private:
    LocatorCoefficients m_map;
    bool m_valid = false;
};

// How far each touch of a run lands from its target.
enum class Miss { Exactly, UpTo };

// The 16 samples of a run in which every touch lands `pixels` screen
// pixels from its target (or a random distance up to that), in a random
// direction.
QVector<QPointF> aimedSamples(const Config &c, const FrameView &frame, double pixels, QRandomGenerator &random,
                              Miss miss = Miss::Exactly)
{
    QVector<QPointF> samples;
    for (int i = 0; i < 16; ++i) {
        const double angle = random.generateDouble() * 2 * M_PI;
        const double distance = miss == Miss::UpTo ? random.generateDouble() * pixels : pixels;
        const QPointF target(c.locate16Points[i][0] * kMax, c.locate16Points[i][1] * kMax);
        const QPointF offset(distance * std::cos(angle) / kScreenWidth * kMax,
                             distance * std::sin(angle) / kScreenHeight * kMax);
        samples << frame.device(target + offset);
    }
    return samples;
}

// The debug line each kept cell prints would bury the test's output.
QtMessageHandler g_previousHandler = nullptr;
void withoutCellLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && message.startsWith(QLatin1String("Debug: Locator data info")))
        return;
    g_previousHandler(type, context, message);
}

} // namespace

Q_DECLARE_METATYPE(Miss)

class TestCalibrationAcceptance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aimingErrorIsKept_data();
    void aimingErrorIsKept();
    void brokenGridIsRefused_data();
    void brokenGridIsRefused();

private:
    std::unique_ptr<TempSettingsDirs> m_dirs;
    std::unique_ptr<Config> m_config;
};

void TestCalibrationAcceptance::initTestCase()
{
    g_previousHandler = qInstallMessageHandler(withoutCellLines);
}

void TestCalibrationAcceptance::cleanupTestCase()
{
    qInstallMessageHandler(g_previousHandler);
}

void TestCalibrationAcceptance::init()
{
    m_dirs.reset(new TempSettingsDirs);
    QVERIFY(m_dirs->isValid());
    m_config.reset(new Config);
    m_config->screenWidth = kScreenWidth;
    m_config->screenHeight = kScreenHeight;
    m_config->location_way = 1;
    m_config->locate_screen_points = 16;
    g_deviceInfo = DeviceInfo();
    g_deviceInfo.logicalMaxX = kFrameMax;
    g_deviceInfo.logicalMaxY = kFrameMax;
}

void TestCalibrationAcceptance::cleanup()
{
    m_config.reset();
    g_deviceInfo = DeviceInfo();
    m_dirs.reset();
}

void TestCalibrationAcceptance::aimingErrorIsKept_data()
{
    QTest::addColumn<FrameCorners>("frame");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<Miss>("miss");
    for (const double pixels : {0.0, 3.0, 6.0, 9.0, 12.0, 16.0, 20.0, 24.0, 27.0, 30.0}) {
        QTest::addRow("undistorted, %g px", pixels) << undistortedFrame() << pixels << Miss::Exactly;
        QTest::addRow("keystoned, %g px", pixels) << keystonedFrame() << pixels << Miss::Exactly;
    }
    // Touches that miss by different amounts within one run.
    QTest::newRow("undistorted, 0-30 px") << undistortedFrame() << 30.0 << Miss::UpTo;
    QTest::newRow("keystoned, 0-30 px") << keystonedFrame() << 30.0 << Miss::UpTo;
}

void TestCalibrationAcceptance::aimingErrorIsKept()
{
    QFETCH(FrameCorners, frame);
    QFETCH(double, pixels);
    QFETCH(Miss, miss);
    const FrameView view(frame);
    QVERIFY(view.isValid());
    // Seeded per row: a failure names a run that can be replayed.
    QRandomGenerator random(quint32(pixels * 1000) + quint32(frame.first().x() * 100) + quint32(miss));
    for (int run = 0; run < 100; ++run) {
        const QVector<QPointF> samples = aimedSamples(*m_config, view, pixels, random, miss);
        QVERIFY2(CalibrationGrid::computeComplexCalibration(*m_config, samples),
                 qPrintable(QStringLiteral("run %1 refused").arg(run)));
    }
    // What was kept maps a touch on a target near that target.
    const QPointF middle(m_config->locate16Points[5][0] * kMax, m_config->locate16Points[5][1] * kMax);
    QPointF touched = view.device(middle);
    double x = touched.x(), y = touched.y();
    Calibration::mapToCalibrated(*m_config, x, y);
    const double tolerancePx = pixels + 1;
    QVERIFY2(std::fabs(x - middle.x()) * kScreenWidth / kMax < 2 * tolerancePx
                 && std::fabs(y - middle.y()) * kScreenHeight / kMax < 2 * tolerancePx,
             qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
}

void TestCalibrationAcceptance::brokenGridIsRefused_data()
{
    // Each fault changes the samples of the targets it names (1-based).
    QTest::addColumn<FrameCorners>("frame");
    QTest::addColumn<QString>("fault");
    const QStringList faults = {
        QStringLiteral("crossed: targets 1 and 2 swapped"),
        QStringLiteral("crossed: targets 6 and 7 swapped"),
        QStringLiteral("crossed: targets 14 and 15 swapped"),
        QStringLiteral("crossed: target 7 touched beyond target 6"),
        QStringLiteral("folded: the second row touched the wrong way round"),
        QStringLiteral("folded: the second and third rows swapped"),
        QStringLiteral("folded: the whole grid mirrored"),
        QStringLiteral("folded: target 1 touched inside its cell"),
        QStringLiteral("folded: the middle cell narrowed to 2/7 at its top"),
        QStringLiteral("degenerate: targets 6 and 7 one unit apart"),
        QStringLiteral("degenerate: target 2 touched on target 1"),
        QStringLiteral("degenerate: the first row touched on one line"),
        QStringLiteral("degenerate: the whole grid in a corner of the frame"),
        QStringLiteral("degenerate: a sample that is not a number"),
    };
    for (const QString &fault : faults) {
        QTest::newRow(qPrintable(QStringLiteral("undistorted, ") + fault)) << undistortedFrame() << fault;
        QTest::newRow(qPrintable(QStringLiteral("keystoned, ") + fault)) << keystonedFrame() << fault;
    }
}

void TestCalibrationAcceptance::brokenGridIsRefused()
{
    QFETCH(FrameCorners, frame);
    QFETCH(QString, fault);
    const FrameView view(frame);
    QVERIFY(view.isValid());
    QRandomGenerator none(1);
    const QVector<QPointF> exact = aimedSamples(*m_config, view, 0, none);

    // A good calibration first: the refused one must leave it as it was.
    QVERIFY(CalibrationGrid::computeComplexCalibration(*m_config, exact));
    const auto cellsBefore = m_config->locatorCells();
    const auto geometryBefore = m_config->cellGeometry();
    const QByteArray fileBefore = m_dirs->readHome(QStringLiteral("checkdata_complex"));
    QVERIFY(!fileBefore.isEmpty());

    QVector<QPointF> samples = exact;
    const auto at = [&samples](int target) -> QPointF & { return samples[target - 1]; };
    const auto swap = [&at](int a, int b) { std::swap(at(a), at(b)); };
    if (fault.contains(QLatin1String("targets 1 and 2 swapped"))) {
        swap(1, 2);
    } else if (fault.contains(QLatin1String("targets 6 and 7 swapped"))) {
        swap(6, 7);
    } else if (fault.contains(QLatin1String("targets 14 and 15 swapped"))) {
        swap(14, 15);
    } else if (fault.contains(QLatin1String("beyond target 6"))) {
        at(7).setX(at(6).x() + (at(6).x() - at(7).x()) * 0.25);
    } else if (fault.contains(QLatin1String("wrong way round"))) {
        for (int i = 0; i < 2; ++i)
            swap(5 + i, 8 - i);
    } else if (fault.contains(QLatin1String("rows swapped"))) {
        // Targets 5-8 run right to left, 9-12 left to right.
        for (int i = 0; i < 4; ++i)
            swap(5 + i, 12 - i);
    } else if (fault.contains(QLatin1String("mirrored"))) {
        for (QPointF &p : samples)
            p.setX(kFrameMax - p.x());
    } else if (fault.contains(QLatin1String("inside its cell"))) {
        // Past the diagonal from target 2 to target 8: the cell turns in.
        const QPointF diagonal = (at(2) + at(8)) / 2;
        at(1) = diagonal + (at(7) - diagonal) * 0.2;
    } else if (fault.contains(QLatin1String("2/7 at its top"))) {
        // Every cell's corners still turn the right way and their
        // denominators differ by less than MaxPerspective, but the middle
        // cell's map folds over 0.4 of its height above its top side.
        const QPointF topMiddle = (at(6) + at(7)) / 2;
        at(6) = topMiddle + (at(6) - topMiddle) * (2.0 / 7.0);
        at(7) = topMiddle + (at(7) - topMiddle) * (2.0 / 7.0);
    } else if (fault.contains(QLatin1String("one unit apart"))) {
        at(7) = at(6) + QPointF(1, 0);
    } else if (fault.contains(QLatin1String("on target 1"))) {
        at(2) = at(1);
    } else if (fault.contains(QLatin1String("on one line"))) {
        for (int t = 1; t <= 4; ++t)
            at(t).setY(at(8).y());
    } else if (fault.contains(QLatin1String("in a corner"))) {
        for (QPointF &p : samples)
            p *= 0.05;
    } else if (fault.contains(QLatin1String("not a number"))) {
        at(11).setY(std::numeric_limits<double>::quiet_NaN());
    } else {
        QFAIL("unknown fault");
    }

    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("^Critical: (Calibration cell \\d (has no solution|is out "
                                                           "of shape), calibration kept|Calibration cells are "
                                                           "degenerate, the previous geometry is kept)$")));
    QVERIFY(!CalibrationGrid::computeComplexCalibration(*m_config, samples));
    QCOMPARE(m_config->locatorCells(), cellsBefore);
    QCOMPARE(m_config->cellGeometry(), geometryBefore);
    QCOMPARE(m_dirs->readHome(QStringLiteral("checkdata_complex")), fileBefore);
}

QTEST_GUILESS_MAIN(TestCalibrationAcceptance)
#include "tst_calibrationacceptance.moc"
