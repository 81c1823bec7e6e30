/*
 * Tests that run a CalibrationSession from start to end: a locate call puts the processor in a
 * locating mode and shows the full-screen widget, completed samples fill a list, and the last
 * target makes the session compute, save and go back to normal. The processor and the device are
 * replaced by hooks that only note what they were asked for in m_mode, m_resets and
 * m_deviceWrites. Results are read back from the Config, from files in temporary settings folders
 * and from the widget. Device properties come from the global g_deviceInfo, which has to be set
 * before the run that uses them.
 */
#include "calibration/calibration.h"
#include "calibration/calibrationgrid.h"
#include "calibration/calibrationsampler.h"
#include "calibration/calibrationsession.h"
#include "calibrationtestdata.h"
#include "calibration/calibrationwidget.h"
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "calibration/samplingcompleteevent.h"
#include "tempsettingsdirs.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Notes the progress count the widget shows at every paint.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(CalibrationWidget *w)
        : m_widget(w)
    {
        // The filter sees the paint event before the widget does, so the count noted is the one
        // about to be drawn.
        w->installEventFilter(this);
    }
    QList<int> progress;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_widget && e->type() == QEvent::Paint)
            progress << m_widget->progress();
        // Returning true would swallow the event, and the widget would not paint.
        return false;
    }

private:
    CalibrationWidget *m_widget;
};

// The calibrated position of a screen pixel.
QPointF calibrated(QPoint p, int w, int h)
{
    // Scales 0 to w and 0 to h onto 0 to kCalibratedMax, so the middle of the screen lands at half
    // of that range.
    return QPointF(p.x() * Calibration::kCalibratedMax / w, p.y() * Calibration::kCalibratedMax / h);
}

} // namespace

class TestCalibrationSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void locateScreenStartsAndCancels();
    void locateShortcutStarts();
    void switchingRunsEmptiesTheList();
    void unknownCountBecomesFourAtStart();
    void escapeChangesNothing_data();
    void escapeChangesNothing();
    void repaintsSkipMultiplesOfTen();
    void eventsAreHandedOver();
    void eventsOutsideARunAreDropped();
    void screenRunComputesAndSaves_data();
    void screenRunComputesAndSaves();
    void complexRunComputesAndSaves();
    void cameraFlipTest_data();
    void cameraFlipTest();
    void shortcutRunComputesAndSaves();
    void shortcutFlipUsesY();
    void refusedCalibrationIsShownBeforeClosing_data();
    void refusedCalibrationIsShownBeforeClosing();
    void escapeOrNewRunEndsTheFailureNotice();

private:
    // Hands the points in as finished targets, one call per target, without a sampler or events.
    // As many points as the run has targets finish it inside this call.
    void feed(const QVector<QPointF> &points);
    static QVector<QPointF> screenSamples(const Config &c, int points);

    std::unique_ptr<TempSettingsDirs> m_dirs;
    std::unique_ptr<Config> m_config;
    std::unique_ptr<CalibrationSession> m_session;
    // Stands in for the processor's mode. The session reads and writes it through the hooks, so it
    // tells whether touches would be used for locating or as normal input.
    int m_mode = CalibrationSession::ModeNormal;
    int m_resets = 0;
    QStringList m_deviceWrites;
};

void TestCalibrationSession::init()
{
    // The settings folders are redirected first, so that neither the Config nor the session's
    // files touch the user's own settings.
    m_dirs.reset(new TempSettingsDirs);
    QVERIFY(m_dirs->isValid());
    m_config.reset(new Config);
    m_config->screenWidth = 1920;
    m_config->screenHeight = 1080;
    m_config->locate_screen_points = 4;
    m_config->location_way = 0;
    // The device info is global and outlives a test, so it is cleared before use here and again in
    // cleanup().
    g_deviceInfo = DeviceInfo();
    g_deviceInfo.deviceType = 2;
    g_deviceInfo.logicalMaxX = 32767;
    g_deviceInfo.logicalMaxY = 32767;
    g_deviceInfo.micronsPerUnitX = 100.0;
    g_deviceInfo.micronsPerUnitY = 60.0;
    m_mode = CalibrationSession::ModeNormal;
    m_resets = 0;
    m_deviceWrites.clear();
    m_session.reset(new CalibrationSession(m_config.get()));
    // The hooks capture this and refer to the members above, so the session must not outlive the
    // test object; cleanup() drops it first.
    m_session->setProcessorHooks(
        {[this] { return m_mode; }, [this](int mode) { m_mode = mode; }, [this] { ++m_resets; }});
    // Three separate hooks, for the plain locator, the cells of the complex run and the shortcut
    // strips, so that a test can tell which kind was sent to the device.
    m_session->setDeviceHooks({[this] { m_deviceWrites << "locator"; }, [this] { m_deviceWrites << "cells"; },
                               [this] { m_deviceWrites << "shortcut"; }});
}

void TestCalibrationSession::cleanup()
{
    m_session.reset();
    m_config.reset();
    g_deviceInfo = DeviceInfo();
    m_dirs.reset();
}

void TestCalibrationSession::feed(const QVector<QPointF> &points)
{
    for (const QPointF &p : points)
        m_session->samplingComplete(p);
}

// A frame whose device units are calibrated units: every sample lies on
// its target.
QVector<QPointF> TestCalibrationSession::screenSamples(const Config &c, int points)
{
    QVector<QPointF> out;
    // The layout comes from the widget's own target list, so samples and drawn targets keep the
    // same order and the same whole-pixel rounding.
    for (const QPoint &t : CalibrationWidget::targets(points, c.screenWidth, c.screenHeight, c.locate16Points))
        out << calibrated(t, c.screenWidth, c.screenHeight);
    return out;
}

void TestCalibrationSession::locateScreenStartsAndCancels()
{
    CalibrationWidget *w = m_session->widget();
    QVERIFY(!w->isVisible());
    m_session->locateScreen();
    QCOMPARE(m_mode, int(CalibrationSession::ModeLocateScreen));
    QCOMPARE(m_session->kind(), int(CalibrationWidget::ScreenKind));
    QVERIFY(w->isVisible());
    QVERIFY(w->isFullScreen());
    QCOMPARE(w->kind(), int(CalibrationWidget::ScreenKind));
    QCOMPARE(w->done(), 0);

    feed({QPointF(1, 2)});
    QCOMPARE(m_session->samples().size(), 1);
    QCOMPARE(w->done(), 1);

    // The same action cancels.
    const int resets = m_resets;
    m_session->locateScreen();
    QCOMPARE(m_mode, int(CalibrationSession::ModeNormal));
    QVERIFY(!w->isVisible());
    QVERIFY(m_session->samples().isEmpty());
    QCOMPARE(m_session->progress(), 0);
    QCOMPARE(m_resets, resets + 1);
}

void TestCalibrationSession::locateShortcutStarts()
{
    m_session->locateShortcut();
    QCOMPARE(m_mode, int(CalibrationSession::ModeLocateShortcut));
    QCOMPARE(m_session->kind(), int(CalibrationWidget::ShortcutKind));
    QVERIFY(m_session->widget()->isVisible());
    QCOMPARE(m_session->widget()->kind(), int(CalibrationWidget::ShortcutKind));
    // locateScreen during a shortcut run starts a screen run.
    feed({QPointF(1, 2)});
    m_session->locateScreen();
    QCOMPARE(m_mode, int(CalibrationSession::ModeLocateScreen));
    QVERIFY(m_session->samples().isEmpty());
    QVERIFY(m_session->widget()->isVisible());
}

void TestCalibrationSession::switchingRunsEmptiesTheList()
{
    m_session->locateScreen();
    feed({QPointF(1, 2), QPointF(3, 4)});
    // Leaves a half-filled ring besides the two samples, so that both kinds of leftover are
    // checked.
    m_session->sampleProgress();
    const int resets = m_resets;
    m_session->locateShortcut();
    QCOMPARE(m_mode, int(CalibrationSession::ModeLocateShortcut));
    QVERIFY(m_session->samples().isEmpty());
    QCOMPARE(m_session->progress(), 0);
    // The sums of the target left behind are dropped as well.
    QCOMPARE(m_resets, resets + 1);
}

void TestCalibrationSession::unknownCountBecomesFourAtStart()
{
    // 11 is none of the supported layouts. The session writes the replacement back to the Config,
    // so the widget and the computation see the same count.
    m_config->locate_screen_points = 11;
    m_session->locateScreen();
    QCOMPARE(int(m_config->locate_screen_points), 4);
}

void TestCalibrationSession::escapeChangesNothing_data()
{
    QTest::addColumn<bool>("shortcut");
    QTest::newRow("screen run") << false;
    QTest::newRow("shortcut run") << true;
}

void TestCalibrationSession::escapeChangesNothing()
{
    QFETCH(bool, shortcut);
    // Recognisable values are stored beforehand. With the defaults, a cancel that put defaults
    // back would go unnoticed.
    const LocatorCoefficients before = CalibrationTestData::coefficients({1, 2, 3, 4, 5, 6, 0, 0});
    QVERIFY(m_config->setLocatorData(before));
    ShortcutStrips strips;
    strips.left[2] = 7;
    QVERIFY(m_config->setShortcutRects(strips));

    shortcut ? m_session->locateShortcut() : m_session->locateScreen();
    // The key below is sent to the window and not to the widget, so the window has to be active
    // for it to arrive.
    QVERIFY(QTest::qWaitForWindowActive(m_session->widget()));
    // Three of the four targets: one more sample would finish the run, so the cancel happens at
    // the last possible moment.
    feed({QPointF(100, 100), QPointF(32000, 100), QPointF(32000, 32000)});
    m_session->sampleProgress();
    QCOMPARE(m_session->samples().size(), 3);

    QTest::keyClick(m_session->widget()->windowHandle(), Qt::Key_Escape);
    QCOMPARE(m_mode, int(CalibrationSession::ModeNormal));
    QVERIFY(!m_session->widget()->isVisible());
    QVERIFY(m_session->samples().isEmpty());
    QCOMPARE(m_session->progress(), 0);
    QCOMPARE(m_session->widget()->done(), 0);
    // All eight coefficients are compared, so a partly overwritten set would be noticed too.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(m_config->locatorData()->v[i], before.v[i]);
    QCOMPARE(m_config->shortcutRects()->left[2], 7.0);
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("shortcutcheckdata"))));
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata_complex"))));
    QVERIFY(m_deviceWrites.isEmpty());

    // One more sample after the cancel does not finish anything either.
    feed({QPointF(100, 32000)});
    QVERIFY(m_session->samples().isEmpty());
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
}

void TestCalibrationSession::repaintsSkipMultiplesOfTen()
{
    m_config->locate_screen_points = 9;
    m_session->locateScreen();
    // A window that is not yet exposed does not paint, and the first counts would be missing from
    // the record. The recorder is attached afterwards so that the opening paint is not noted.
    QVERIFY(QTest::qWaitForWindowExposed(m_session->widget()));
    PaintRecorder paints(m_session->widget());
    // The event loop does not run in this loop, so the paints must happen inside sampleProgress()
    // itself. Paints left to the event loop would be merged into one.
    for (int i = 0; i < 20; ++i)
        m_session->sampleProgress();
    QCOMPARE(m_session->progress(), 20);
    QList<int> expected;
    // The expected list is 1 to 9 and 11 to 19. Count 10 is skipped, and so is 20, at which the
    // loop ends.
    for (int c = 1; c < 20; ++c) {
        if (c % 10 != 0)
            expected << c;
    }
    QCOMPARE(paints.progress, expected);

    // The completed target repaints at once, for the next target, ring gone.
    m_session->samplingComplete(QPointF(5, 5));
    QCOMPARE(paints.progress.last(), 0);
    QCOMPARE(m_session->widget()->done(), 1);
    QCOMPARE(m_session->progress(), 0);
}

void TestCalibrationSession::eventsAreHandedOver()
{
    m_session->locateScreen();
    // Built as a plain QEvent: the session goes by the type alone and reads no further data for
    // progress.
    QEvent progress {QEvent::Type(DriverEventSampleProgress)};
    QVERIFY(m_session->handleEvent(&progress));
    QCOMPARE(m_session->progress(), 1);
    SamplingCompleteEvent complete;
    QCOMPARE(complete.point(), QPointF(0, 0));
    complete.setPoint(QPointF(12.5, 40.25));
    QVERIFY(m_session->handleEvent(&complete));
    QCOMPARE(m_session->samples(), QVector<QPointF>() << QPointF(12.5, 40.25));
    // A type the session does not know gives false, so the caller can tell that the event was not
    // handled.
    QEvent other(QEvent::Type(1005));
    QVERIFY(!m_session->handleEvent(&other));
    // The locate shortcut's toggle cancels the run, and starts the next.
    QEvent toggle {QEvent::Type(DriverEventToggleLocateScreen)};
    QVERIFY(m_session->handleEvent(&toggle));
    QCOMPARE(m_mode, int(CalibrationSession::ModeNormal));
    // The same event has the opposite effect now, because the mode is back to normal. The sample
    // taken before the cancel must not come back.
    QVERIFY(m_session->handleEvent(&toggle));
    QCOMPARE(m_mode, int(CalibrationSession::ModeLocateScreen));
    QVERIFY(m_session->samples().isEmpty());
    complete.setPoint(QPointF(12.5, 40.25));
    QVERIFY(m_session->handleEvent(&complete));
    // Not-a-number never enters the list.
    complete.setPoint(QPointF(qQNaN(), 1));
    // The event is still reported as handled, but its point is dropped, so the list stays at the
    // one sample from above.
    QVERIFY(m_session->handleEvent(&complete));
    QCOMPARE(m_session->samples().size(), 1);
}

void TestCalibrationSession::eventsOutsideARunAreDropped()
{
    m_session->sampleProgress();
    // The mode is normal here. An event that is still queued when a run ends must not leave a
    // sample behind for the next run.
    m_session->samplingComplete(QPointF(1, 1));
    QCOMPARE(m_session->progress(), 0);
    QVERIFY(m_session->samples().isEmpty());
}

void TestCalibrationSession::screenRunComputesAndSaves_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("deviceStores");
    QTest::addColumn<QVector<int>>("corners"); // 1-based targets used
    // The order of the corners does not matter to the test, which only looks up whether a target
    // is in the list and then checks each one by itself.
    QTest::newRow("4 targets") << 4 << false << QVector<int> {1, 2, 3, 4};
    QTest::newRow("9 targets, device stores") << 9 << true << QVector<int> {1, 3, 9, 7};
    QTest::newRow("12 targets") << 12 << false << QVector<int> {1, 4, 12, 9};
    QTest::newRow("15 targets") << 15 << false << QVector<int> {1, 5, 15, 11};
    QTest::newRow("16 targets, way 0") << 16 << false << QVector<int> {1, 4, 13, 16};
    QTest::newRow("20 targets") << 20 << true << QVector<int> {1, 5, 16, 20};
}

void TestCalibrationSession::screenRunComputesAndSaves()
{
    QFETCH(int, points);
    QFETCH(bool, deviceStores);
    QFETCH(QVector<int>, corners);
    // Both flags are set together: the rows cover a device that takes the calibration and one that
    // does not.
    g_deviceInfo.plugAndPlay = deviceStores;
    g_deviceInfo.canWriteLocator = deviceStores;
    m_config->locate_screen_points = points;
    // A distorted frame: x runs 2:1 with an offset, y 1:2. Targets other
    // than the four corners are drawn and touched but take no part in the
    // computation: they get samples far off.
    QVector<QPointF> samples = screenSamples(*m_config, points);
    for (int i = 0; i < samples.size(); ++i) {
        const QPointF p = samples.at(i);
        // A calibrated point (20000, 10000) becomes (11000, 8000), and the computed mapping has to
        // undo that. If a target that is no corner were used by mistake, its (17, 23) would pull
        // the mapping far off and the check at the end would fail.
        samples[i] = corners.contains(i + 1) ? QPointF(p.x() / 2 + 1000, p.y() / 2 + 3000) : QPointF(17, 23);
    }

    m_session->locateScreen();
    // All but the last target. The run has to stay open, with nothing on disk, until the very last
    // one.
    feed(samples.mid(0, points - 1));
    QVERIFY(m_session->widget()->isVisible());
    QCOMPARE(m_mode, int(CalibrationSession::ModeLocateScreen));
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
    // Taken just before the last sample, so that the one reset counted below belongs to finishing
    // the run.
    const int resets = m_resets;
    feed(samples.mid(points - 1));

    QCOMPARE(m_mode, int(CalibrationSession::ModeNormal));
    QVERIFY(!m_session->widget()->isVisible());
    QVERIFY(m_session->samples().isEmpty());
    QCOMPARE(m_resets, resets + 1);
    QVERIFY(QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
    QCOMPARE(m_deviceWrites, deviceStores ? QStringList {"locator"} : QStringList());

    // The device point of each corner target maps onto it (targets are
    // whole pixels, the 16-point table's are fractions of the screen).
    const QVector<QPoint> layout = CalibrationWidget::targets(points, 1920, 1080, m_config->locate16Points);
    // The corner numbers start at 1 and the lists at 0, hence the corner - 1 below.
    for (int corner : corners) {
        const QPoint t = layout.at(corner - 1);
        double x = samples.at(corner - 1).x();
        double y = samples.at(corner - 1).y();
        // The position is converted in place: x and y go in as device units and come out as screen
        // pixels.
        Calibration::mapDeviceToScreen(*m_config, x, y);
        QVERIFY2(std::fabs(x - t.x()) < 1.0 && std::fabs(y - t.y()) < 1.0,
                 qPrintable(QStringLiteral("target %1: %2, %3").arg(corner).arg(x).arg(y)));
    }
}

void TestCalibrationSession::complexRunComputesAndSaves()
{
    g_deviceInfo.plugAndPlay = true;
    g_deviceInfo.canWriteLocator = true;
    m_config->locate_screen_points = 16;
    // With 16 targets this setting picks the complex run. The same count with 0 gives the plain
    // one, as in the row "16 targets, way 0".
    m_config->location_way = 1;
    m_session->locateScreen();
    feed(CalibrationTestData::identitySamples(*m_config));
    QCOMPARE(m_mode, int(CalibrationSession::ModeNormal));
    // A grid of 4 by 4 targets encloses 3 by 3 cells, one entry for each.
    QCOMPARE(m_config->locatorCells()->size(), 9);
    QVERIFY(m_config->cellGeometry());
    QVERIFY(QFile::exists(Paths::writablePath(QStringLiteral("checkdata_complex"))));
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
    // Only the cells go to the device. The plain locator hook must stay silent, just as the plain
    // checkdata file must not appear.
    QCOMPARE(m_deviceWrites, QStringList {"cells"});
}

void TestCalibrationSession::cameraFlipTest_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("mirroredFrame");
    QTest::addColumn<bool>("flipBefore");
    QTest::addColumn<bool>("flipAfter");
    // For type 64 the flag follows the samples in both directions: mirrored samples set it and
    // upright ones clear it. The other types in the table keep the flag as it was, whatever the
    // samples look like.
    QTest::newRow("type 64, mirrored") << 64 << true << false << true;
    QTest::newRow("type 64, upright") << 64 << false << true << false;
    QTest::newRow("type 2, mirrored, flag clear") << 2 << true << false << false;
    QTest::newRow("type 2, mirrored, flag set") << 2 << true << true << true;
    QTest::newRow("type 33, upright, flag set") << 33 << false << true << true;
}

void TestCalibrationSession::cameraFlipTest()
{
    QFETCH(int, type);
    QFETCH(bool, mirroredFrame);
    QFETCH(bool, flipBefore);
    QFETCH(bool, flipAfter);
    g_deviceInfo.deviceType = quint8(type);
    m_config->camera_flipv = flipBefore;
    m_config->locate_screen_points = 9;
    QVector<QPointF> samples = screenSamples(*m_config, 9);
    if (mirroredFrame) {
        for (QPointF &p : samples)
            p = QPointF(32767 - p.x(), 32767 - p.y());
    }
    m_session->locateScreen();
    feed(samples);
    QCOMPARE(bool(m_config->camera_flipv), flipAfter);

    // The calibration was computed from the points as the test left them:
    // mirrored back for the flipped camera, as sampled otherwise.
    const bool mirroredBack = type == 64 && mirroredFrame;
    // A point off the centre and with different x and y, so that a missing mirror or swapped axes
    // would show.
    const QPointF device(5000, 9000);
    double x = device.x();
    double y = device.y();
    Calibration::project(m_config->locatorData()->v, x, y);
    // With type 2 the mirror becomes part of the calibration, so (5000, 9000) maps to (27767,
    // 23767). With type 64 the samples are mirrored back first, which leaves an identity, and the
    // point maps to itself.
    const QPointF expected = mirroredFrame && !mirroredBack ? QPointF(32767 - 5000, 32767 - 9000) : device;
    QVERIFY2(std::fabs(x - expected.x()) < 0.5 && std::fabs(y - expected.y()) < 0.5,
             qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
}

void TestCalibrationSession::shortcutRunComputesAndSaves()
{
    g_deviceInfo.plugAndPlay = true;
    g_deviceInfo.canWriteLocator = true;
    m_config->shortcutWidth = 200;
    m_config->shortcutHeight = 100;
    m_session->locateShortcut();
    // The first two points belong to the left strip, the last two to the right one. Three of four
    // must not finish the run.
    feed({QPointF(100, 1000), QPointF(110, 20000), QPointF(32600, 1100)});
    QVERIFY(m_session->widget()->isVisible());
    QCOMPARE(m_session->widget()->done(), 3);
    QVERIFY(!QFile::exists(Paths::writablePath(QStringLiteral("shortcutcheckdata"))));
    feed({QPointF(32610, 20100)});
    QCOMPARE(m_mode, int(CalibrationSession::ModeNormal));
    QVERIFY(!m_session->widget()->isVisible());
    const auto strips = m_config->shortcutRects();
    // The strips reach half a key beyond the touched points, here 100 across and 50 down: 100 -
    // 100 = 0 on the left, 1000 - 50 = 950 at the top and 20000 + 50 = 20050 at the bottom. The
    // right edge comes from the last point, 32610 + 100 = 32710.
    QCOMPARE(strips->left[0], 0.0);
    QCOMPARE(strips->left[1], 950.0);
    QCOMPARE(strips->left[3], 20050.0);
    QCOMPARE(strips->right[2], 32710.0);
    QVERIFY(QFile::exists(Paths::writablePath(QStringLiteral("shortcutcheckdata"))));
    QCOMPARE(m_deviceWrites, QStringList {"shortcut"});
}

void TestCalibrationSession::shortcutFlipUsesY()
{
    g_deviceInfo.deviceType = 64;
    // Without a key size the strip edges are the touched points themselves, which makes the
    // mirrored values below easy to read.
    m_config->shortcutWidth = 0;
    m_config->shortcutHeight = 0;
    // x runs the other way but y does not: no flip.
    m_session->locateShortcut();
    // Set to the wrong value on purpose, so that the check below proves the run cleared it.
    m_config->camera_flipv = true;
    feed({QPointF(32000, 1000), QPointF(100, 20000), QPointF(700, 1000), QPointF(700, 20000)});
    QVERIFY(!m_config->camera_flipv);
    // The edge is the x of the first point as it was sampled: neither the smaller x of the second
    // point, 100, nor a mirrored value.
    QCOMPARE(m_config->shortcutRects()->left[0], 32000.0);
    // y runs upward: flipped, every point mirrored.
    m_session->locateShortcut();
    feed({QPointF(100, 30000), QPointF(100, 10000), QPointF(700, 30000), QPointF(700, 10000)});
    QVERIFY(m_config->camera_flipv);
    // The first point (100, 30000) is mirrored on both axes to (32667, 2767), although only y was
    // used to decide on the flip.
    QCOMPARE(m_config->shortcutRects()->left[0], 32767.0 - 100);
    QCOMPARE(m_config->shortcutRects()->left[1], 32767.0 - 30000);
}

namespace {

// Counts the clearly red pixels. White is left out because its green and blue are high, and the
// margins still let slightly blended text edges count. An empty image gives 0.
int redPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++n;
        }
    }
    return n;
}

} // namespace

void TestCalibrationSession::refusedCalibrationIsShownBeforeClosing_data()
{
    QTest::addColumn<bool>("shortcut");
    QTest::newRow("screen, every target at one point") << false;
    QTest::newRow("shortcut, points not finite") << true;
}

void TestCalibrationSession::refusedCalibrationIsShownBeforeClosing()
{
    QFETCH(bool, shortcut);
    // The device could store a calibration, so the empty list of device writes below comes from
    // the refusal and not from a device that takes none.
    g_deviceInfo.plugAndPlay = true;
    g_deviceInfo.canWriteLocator = true;
    // Short, so that the test need not wait long. The checks before QTRY_VERIFY do not depend on
    // it, as the event loop is not running while they are made.
    m_session->setFailureNoticeMs(300);
    CalibrationWidget *w = m_session->widget();
    QString file;
    if (shortcut) {
        file = QStringLiteral("shortcutcheckdata");
        // Widths so large that the strips are no numbers.
        m_config->shortcutWidth = std::numeric_limits<double>::infinity();
        m_session->locateShortcut();
        feed({QPointF(100, 1000), QPointF(110, 20000), QPointF(32600, 1100), QPointF(32610, 20100)});
    } else {
        file = QStringLiteral("checkdata");
        m_session->locateScreen();
        // Four targets with one and the same sample: no mapping can send a single device point to
        // four different screen positions.
        feed(QVector<QPointF>(4, QPointF(5000, 5000)));
    }

    // Still on the screen, saying so; the touch is already back in use and
    // nothing was stored or sent.
    QVERIFY(w->isVisible());
    QVERIFY(w->isFailureShown());
    QCOMPARE(m_mode, int(CalibrationSession::ModeNormal));
    QVERIFY(m_session->samples().isEmpty());
    QVERIFY(!QFile::exists(Paths::writablePath(file)));
    QVERIFY(m_deviceWrites.isEmpty());
    // The flag alone does not prove that anything is visible, so the widget is rendered and the
    // text is looked for by its colour.
    const QImage shot = w->grab().toImage();
    QVERIFY2(redPixels(shot) > 200, "the failure text is drawn");

    // Then it closes by itself.
    QTRY_VERIFY(!w->isVisible());
    QVERIFY(!w->isFailureShown());
    QCOMPARE(m_mode, int(CalibrationSession::ModeNormal));
}

void TestCalibrationSession::escapeOrNewRunEndsTheFailureNotice()
{
    // Long enough that the notice cannot run out during the test: whatever closes it below is the
    // key or the new run.
    m_session->setFailureNoticeMs(60000);
    CalibrationWidget *w = m_session->widget();
    m_session->locateScreen();
    feed(QVector<QPointF>(4, QPointF(5000, 5000)));
    QVERIFY(w->isFailureShown());
    // The mode is already normal here, so this Escape closes a notice and does not cancel a run.
    // The key goes to the widget directly, so no wait for an active window is needed.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->isFailureShown());

    // A new run right after a refusal starts with its targets, and a good
    // calibration closes the screen at once.
    m_session->locateScreen();
    feed(QVector<QPointF>(4, QPointF(5000, 5000)));
    QVERIFY(w->isFailureShown());
    // During a run this call would cancel. The refused run is over, though, so it starts a new one
    // and takes the notice away.
    m_session->locateScreen();
    QVERIFY(w->isVisible());
    QVERIFY(!w->isFailureShown());
    QCOMPARE(m_mode, int(CalibrationSession::ModeLocateScreen));
    // Samples that lie on their targets give a valid calibration, so the widget is hidden within
    // this call, without any notice time.
    feed(screenSamples(*m_config, 4));
    QVERIFY(!w->isVisible());
    QVERIFY(!w->isFailureShown());
    QVERIFY(QFile::exists(Paths::writablePath(QStringLiteral("checkdata"))));
}

// The session shows a real widget, so this test needs the full application that QTEST_MAIN
// creates.
QTEST_MAIN(TestCalibrationSession)
#include "tst_calibrationsession.moc"
