// What the running program keeps and sends to the frame when a calibration
// ends: a good one is saved and flashed, a useless one (targets touched out
// of order, two targets touched at almost one spot) leaves the file, the
// frame's flash and the mapping as they were. The frame keeps its flash
// (can write locator data, plug and play), so every save shows in its
// command log.
#include "e2erig.h"

#include "calibration/calibration.h"
#include "calibration/calibrationgrid.h"
#include "calibration/calibrationsession.h"
#include "fakeframeport.h"
#include "platform/paths.h"
#include "settings/config.h"
#include "ui/tray.h"

#include <QAction>
#include <QFile>
#include <QtTest>

namespace {

constexpr double kMax = Calibration::kCalibratedMax;

// Commands of the frame's log that write calibration data: 4-point values
// (5D 57) and cells (4D 03).
int calibrationWrites(const SimulatedFrame &frame, const char *head)
{
    int n = 0;
    for (const QString &h : frame.commandHeads()) {
        if (h.startsWith(QLatin1String(head)))
            ++n;
    }
    return n;
}

QByteArray fileBytes(const QString &name)
{
    QFile f(Paths::writablePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The frame's device units equal calibrated units (logical maximum 32767),
// so a sample where a target is gives the identity.
QVector<QPointF> sixteenIdentity(const Config &c)
{
    QVector<QPointF> samples;
    for (int i = 0; i < 16; ++i)
        samples << QPointF(c.locate16Points[i][0] * kMax, c.locate16Points[i][1] * kMax);
    return samples;
}

QVector<QPointF> fourIdentity(const Config &c)
{
    QPointF target[4];
    Calibration::screenTargets(c.screenWidth, c.screenHeight, target);
    return {target[0], target[1], target[2], target[3]};
}

} // namespace

class TestCalibrationSave : public QObject
{
    Q_OBJECT
private slots:
    void defaultCalibrationReachesTheFrame();
    void calibrationEndsSavedOrRefused_data();
    void calibrationEndsSavedOrRefused();
    void programFolderKeySurvivesSaveAndRestart();
};

void TestCalibrationSave::defaultCalibrationReachesTheFrame()
{
    E2eRig rig;
    SimulatedFrame::Info info;
    info.abilities = 0xC0;
    rig.frame.setInfo(info);
    rig.start();
    QTRY_COMPARE(calibrationWrites(rig.frame, "5d57"), 8);
    QCOMPARE(fileBytes(QStringLiteral("checkdata")).size(), 112);
    // The flash holds what the mapping uses: 32767 / 32767 along both axes.
    float flash[8];
    rig.frame.locator(flash);
    QVERIFY(std::fabs(flash[0] - 1.0f) < 1e-4f && std::fabs(flash[3] - 1.0f) < 1e-4f);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(flash[i], g_config->locatorData()->v[i]);

    // A frame that already holds a calibration is left alone.
    rig.quit();
    rig.frame.clearCommandLog();
    rig.restart();
    // The device-opened event computes and sends in one go.
    QTRY_VERIFY(g_config->deviceConnected);
    QVERIFY(rig.frame.commandHeads().contains(QStringLiteral("5d6301c1")));
    QCOMPARE(calibrationWrites(rig.frame, "5d57"), 0);
}

void TestCalibrationSave::calibrationEndsSavedOrRefused_data()
{
    // Faults on the samples of targets i + 1 and j + 1.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("j");
    QTest::newRow("4 points") << 2 << QString() << 0 << 0;
    QTest::newRow("4 points, targets 1 and 2 one unit apart") << 2 << QStringLiteral("near") << 0 << 1;
    QTest::newRow("4 points, targets 2 and 3 swapped") << 2 << QStringLiteral("swap") << 1 << 2;
    QTest::newRow("16 points") << 33 << QString() << 0 << 0;
    QTest::newRow("16 points, targets 6 and 7 swapped") << 33 << QStringLiteral("swap") << 5 << 6;
    QTest::newRow("16 points, targets 6 and 7 one unit apart") << 33 << QStringLiteral("near") << 5 << 6;
}

void TestCalibrationSave::calibrationEndsSavedOrRefused()
{
    QFETCH(int, type);
    QFETCH(QString, fault);
    QFETCH(int, i);
    QFETCH(int, j);
    const bool saved = fault.isEmpty();
    const bool sixteen = type == 33;
    const QString file = sixteen ? QStringLiteral("checkdata_complex") : QStringLiteral("checkdata");
    const char *write = sixteen ? "4d03" : "5d57";

    E2eRig rig;
    SimulatedFrame::Info info;
    info.type = quint8(type);
    info.abilities = 0xC0;
    rig.frame.setInfo(info);
    rig.start();
    QTRY_VERIFY(g_config->deviceConnected);
    // The default calibration went out first; what follows is the run's.
    QTRY_COMPARE(calibrationWrites(rig.frame, "5d57"), 8);
    rig.frame.clearCommandLog();
    const QByteArray fileBefore = fileBytes(file);
    const auto cellsBefore = g_config->locatorCells();
    const auto geometryBefore = g_config->cellGeometry();
    const auto coefficientsBefore = g_config->locatorData();

    // A frame a little smaller than the screen and off centre, so a good
    // calibration differs from the default one.
    const auto onFrame = [](QPointF p) { return QPointF(p.x() * 0.9 + 700, p.y() * 0.95 + 400); };
    QVector<QPointF> samples = sixteen ? sixteenIdentity(*g_config) : fourIdentity(*g_config);
    for (QPointF &p : samples)
        p = onFrame(p);
    if (fault == QLatin1String("swap"))
        std::swap(samples[i], samples[j]);
    else if (fault == QLatin1String("near"))
        samples[j] = samples[i] + QPointF(1, 0);

    QAction *locate = rig.widget()->tray()->locateScreenAction();
    QTRY_VERIFY(locate->isEnabled());
    locate->trigger();
    CalibrationSession *session = rig.widget()->calibrationSession();
    QCOMPARE(session->mode(), int(CalibrationSession::ModeLocateScreen));
    QCOMPARE(g_config->locate_screen_points.load(), sixteen ? 16 : 4);
    if (!saved)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Critical: .*calibration kept")));
    for (const QPointF &p : qAsConst(samples))
        session->samplingComplete(p);
    QCOMPARE(session->mode(), int(CalibrationSession::ModeNormal));

    if (saved) {
        QCOMPARE(calibrationWrites(rig.frame, write), sixteen ? 9 : 8);
        QVERIFY(fileBytes(file) != fileBefore);
        QCOMPARE(fileBytes(file).size(), sixteen ? 872 : 112);
        const QPointF centre = onFrame(QPointF(kMax / 2, kMax / 2));
        double x = centre.x(), y = centre.y();
        Calibration::mapToCalibrated(*g_config, x, y);
        QVERIFY2(std::fabs(x - kMax / 2) < 1 && std::fabs(y - kMax / 2) < 1,
                 qPrintable(QStringLiteral("%1 %2").arg(x).arg(y)));
        return;
    }
    // Refused: nothing sent, nothing written, the old sets still published.
    QCOMPARE(calibrationWrites(rig.frame, "5d57"), 0);
    QCOMPARE(calibrationWrites(rig.frame, "4d03"), 0);
    QCOMPARE(fileBytes(file), fileBefore);
    QCOMPARE(g_config->locatorCells(), cellsBefore);
    QCOMPARE(g_config->cellGeometry(), geometryBefore);
    QCOMPARE(g_config->locatorData(), coefficientsBefore);

    // After a restart the frame still maps as before the run.
    rig.quit();
    rig.restart();
    QTRY_VERIFY(g_config->deviceConnected);
    QCOMPARE(fileBytes(file), fileBefore);
    double x = kMax / 2, y = kMax / 2;
    Calibration::mapDeviceToScreen(*g_config, x, y);
    if (!sixteen) {
        QVERIFY2(std::fabs(x - g_config->screenWidth / 2.0) < 1 && std::fabs(y - g_config->screenHeight / 2.0) < 1,
                 qPrintable(QStringLiteral("%1 %2").arg(x).arg(y)));
    }
}

void TestCalibrationSave::programFolderKeySurvivesSaveAndRestart()
{
    // The installer's key beside the program; the frame scrambles with it.
    const QByteArray key("QWERTYUIOPASDFGHJKLZXCVBNM_MNBVCXZLKJHGFDSAPOIUYTREWQ_ABCDEFGHIJKLMN");
    E2eRig rig;
    QVERIFY(rig.dirs.writeApp(QStringLiteral("config.ini"), "[important]\nreport_key=" + key + "\n"));
    rig.frame.setKey(key);
    rig.start();
    QTRY_VERIFY(g_config->deviceConnected);

    // Quit saves config.ini in the home folder, without the key.
    rig.quit();
    const QByteArray saved = rig.dirs.readHome(QStringLiteral("config.ini"));
    QVERIFY(saved.contains("[important]"));
    QVERIFY(!saved.contains("report_key"));
    QVERIFY(!saved.contains(key.left(20)));

    // The next start reads the home copy and still decodes the frame.
    rig.restart();
    QTRY_VERIFY(g_config->deviceConnected);
    QCOMPARE(g_config->reportKey(), key);
    QCOMPARE(rig.port()->reportKey(), key);
}

QTEST_MAIN(TestCalibrationSave)
#include "tst_calibrationsave.moc"
