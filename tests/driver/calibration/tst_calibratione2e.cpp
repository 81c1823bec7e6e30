/*
 * Runs whole calibrations against a simulated touch frame and checks the stored result. Synthetic
 * packets go through process() to the sampler, whose events reach the session by way of a small
 * sink object; the session changes the mode through hooks, and that mode decides whether further
 * packets are sampled. The screen test reads each cross from the widget's pixels, touches it
 * through a known distortion and then maps a grid of screen points back. The shortcut test touches
 * four keys and compares the resulting strips. A fake clock supplies the time, so it must be
 * advanced between packets.
 */
#include "calibration/calibration.h"
#include "calibration/calibrationsampler.h"
#include "calibration/calibrationsession.h"
#include "calibration/calibrationwidget.h"
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "fakeclock.h"
#include "tempsettingsdirs.h"
#include "device/touchpacket.h"

#include <QtTest>

#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

// What the main widget does with the sampler's events.
class EventSink : public QObject
{
public:
    // Borrowed, not owned; null while no session exists, and events then go straight to QObject.
    CalibrationSession *session = nullptr;
    bool event(QEvent *e) override { return (session && session->handleEvent(e)) || QObject::event(e); }
};

// Where the frame reports a touch at a screen pixel: a skewed, perspective
// view of the screen in device units 0..4095.
QTransform frameDistortion()
{
    // QTransform takes its matrix by rows for row vectors: x' = 4.6x - 0.25y + 180, y' = 0.35x +
    // 6.1y + 140, both divided by w = 4e-5x - 3e-5y + 1. Pixel (0, 0) lands on (180, 140); pixel
    // (100, 100) has w = 1.001 and lands near (614.4, 784.2).
    return QTransform(4.6, 0.35, 4e-5, -0.25, 6.1, -3e-5, 180.0, 140.0, 1.0);
}

// The centre of the one blue cross on the screen: the middle of the rows
// and of the columns that are blue along the cross's full length.
QPoint crossCentre(const QImage &image)
{
    const QRgb blue = qRgb(0, 0, 255);
    QVector<int> rows(image.height()), columns(image.width());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == blue) {
                ++rows[y];
                ++columns[x];
            }
        }
    }
    // Rows inside the horizontal arm hold the highest blue count, while rows crossing only the
    // vertical arm hold just its thickness; columns work the same way. Tied rows 10, 11 and 12
    // give 11. Without the limit of 50, an image with no blue would tie everywhere at zero and
    // yield its middle; instead it yields -1. The image must not be empty, because the maximum is
    // dereferenced.
    auto middleOfMax = [](const QVector<int> &counts) {
        const int most = *std::max_element(counts.begin(), counts.end());
        QVector<int> at;
        for (int i = 0; i < counts.size(); ++i) {
            if (counts[i] == most && most > 50)
                at << i;
        }
        return at.isEmpty() ? -1 : at.at(at.size() / 2);
    };
    return QPoint(middleOfMax(columns), middleOfMax(rows));
}

TouchPacket packet(quint8 state, QPointF p)
{
    TouchPacket t {};
    // Two contacts are announced but only the first is filled in; the second stays zeroed by the
    // initialiser.
    t.count = 2;
    t.points[0].state = state;
    t.points[0].x = p.x();
    t.points[0].y = p.y();
    return t;
}

} // namespace

class TestCalibrationE2e : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void calibrateThenMapBack_data();
    void calibrateThenMapBack();
    void shortcutCalibrationEndToEnd();

private:
    // The processing thread's part: packets reach the sampler only while a
    // run is on.
    void process(const TouchPacket &p)
    {
        if (m_mode != CalibrationSession::ModeNormal)
            m_sampler->sample(p);
    }
    // One finger on device point d: a short tap that never settles, then a
    // steady touch with a little noise, then the lift.
    void touchTarget(QPointF d);

    std::unique_ptr<TempSettingsDirs> m_dirs;
    std::unique_ptr<Config> m_config;
    FakeClock m_clock;
    EventSink m_sink;
    std::unique_ptr<CalibrationSampler> m_sampler;
    std::unique_ptr<CalibrationSession> m_session;
    // Written by the session through its hook and read by process(), so a finished run cuts off
    // the packets that follow.
    std::atomic<int> m_mode {CalibrationSession::ModeNormal};
    int m_width = 0;
    int m_height = 0;
};

void TestCalibrationE2e::init()
{
    m_dirs.reset(new TempSettingsDirs);
    QVERIFY(m_dirs->isValid());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    m_width = screen.width();
    m_height = screen.height();
    m_config.reset(new Config);
    m_config->screenWidth = m_width;
    m_config->screenHeight = m_height;
    m_config->locate_sample_points = 100;
    g_deviceInfo = DeviceInfo();
    g_deviceInfo.deviceType = 2;
    g_deviceInfo.logicalMaxX = 4095;
    g_deviceInfo.logicalMaxY = 4095;
    g_deviceInfo.micronsPerUnitX = 400.0;
    g_deviceInfo.micronsPerUnitY = 300.0;
    m_mode = CalibrationSession::ModeNormal;
    m_sampler.reset(new CalibrationSampler(&m_sink, m_config.get(), &m_clock));
    m_session.reset(new CalibrationSession(m_config.get()));
    m_sink.session = m_session.get();
    // The hooks read the mode, set it and reset the sampler, in that order.
    m_session->setProcessorHooks(
        {[this] { return m_mode.load(); }, [this](int mode) { m_mode = mode; }, [this] { m_sampler->reset(); }});
}

void TestCalibrationE2e::cleanup()
{
    // Detach the sink first so no event can reach a deleted session. The session goes before the
    // sampler its reset hook uses, and the config goes last because both were given a raw pointer
    // to it.
    m_sink.session = nullptr;
    m_session.reset();
    m_sampler.reset();
    m_config.reset();
    g_deviceInfo = DeviceInfo();
    m_dirs.reset();
}

void TestCalibrationE2e::touchTarget(QPointF d)
{
    // Only 20 packets, well short of the 100 in locate_sample_points, and 40 units off target, so
    // any that leaked into the result would shift it visibly.
    for (int i = 0; i < 20; ++i) {
        process(packet(ContactStateDown, d + QPointF(40, 40)));
        m_clock.advance(10);
    }
    process(packet(ContactStateNone, d));
    m_clock.advance(200);
    for (int i = 0; i < 200; ++i) {
        // The sign alternates, so the mean over an even number of packets, such as 100, is exactly
        // d.
        const double noise = i % 2 ? 1.5 : -1.5;
        process(packet(i == 0 ? ContactStateDown : ContactStateKeep, d + QPointF(noise, -noise)));
        m_clock.advance(8);
    }
    process(packet(ContactStateNone, d));
    // Deliver what is queued for the sink now: callers look at the mode or the progress as soon as
    // this returns.
    QCoreApplication::sendPostedEvents(&m_sink);
}

void TestCalibrationE2e::calibrateThenMapBack_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("way");
    QTest::newRow("4 targets") << 4 << 0;
    QTest::newRow("9 targets") << 9 << 0;
    QTest::newRow("20 targets") << 20 << 0;
    QTest::newRow("16 targets, cells") << 16 << 1;
}

void TestCalibrationE2e::calibrateThenMapBack()
{
    QFETCH(int, points);
    QFETCH(int, way);
    m_config->locate_screen_points = points;
    m_config->location_way = way;
    // A 16-point table whose targets fall on whole pixels of this screen.
    const double columns[4] = {0.0625, 0.3125, 0.6875, 0.9375};
    const double rows[4] = {0.125, 0.375, 0.625, 0.875};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Odd rows run right to left: entry 4 (r = 1, c = 0) takes column 3, x = 0.9375.
            const int col = r % 2 == 0 ? c : 3 - c;
            m_config->locate16Points[r * 4 + c][0] = columns[col];
            m_config->locate16Points[r * 4 + c][1] = rows[r];
        }
    }
    const QTransform frame = frameDistortion();
    const QVector<QPoint> layout = CalibrationWidget::targets(points, m_width, m_height, m_config->locate16Points);

    m_session->locateScreen();
    CalibrationWidget *w = m_session->widget();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->size(), QSize(m_width, m_height));
    int touched = 0;
    // The count also bounds the loop, so a run that never ends fails the checks below instead of
    // hanging.
    while (m_mode == CalibrationSession::ModeLocateScreen && touched < points) {
        // Touch where the screen shows the cross.
        const QPoint target = crossCentre(w->grab().toImage().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(target, layout.at(touched));
        touchTarget(frame.map(QPointF(target)));
        ++touched;
    }
    QCOMPARE(touched, points);
    QCOMPARE(int(m_mode), int(CalibrationSession::ModeNormal));
    QVERIFY(!w->isVisible());
    QVERIFY(QFile::exists(
        Paths::writablePath(way == 1 ? QStringLiteral("checkdata_complex") : QStringLiteral("checkdata"))));

    // Every screen point inside the targets' hull maps back onto itself.
    const double tolerance = 0.05; // pixels
    // The simulated frame is itself a projective map and the noise cancels out, which is why so
    // small an error can be demanded.
    double worst = 0;
    for (int y = 120; y <= m_height - 120; y += 37) {
        for (int x = 120; x <= m_width - 120; x += 41) {
            const QPointF d = frame.map(QPointF(x, y));
            double sx = d.x();
            double sy = d.y();
            Calibration::mapDeviceToScreen(*m_config, sx, sy);
            worst = std::max(worst, std::hypot(sx - x, sy - y));
        }
    }
    QVERIFY2(worst < tolerance, qPrintable(QStringLiteral("worst %1 px").arg(worst)));
}

void TestCalibrationE2e::shortcutCalibrationEndToEnd()
{
    m_config->shortcutWidth = 60;
    m_config->shortcutHeight = 40;
    m_session->locateShortcut();
    CalibrationWidget *w = m_session->widget();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The frame's strips lie outside the screen: keys at these device points.
    const QPointF keys[4] = {{30, 400}, {32, 3600}, {4060, 410}, {4062, 3610}};
    for (int k = 0; k < 4; ++k) {
        // Each touch must complete exactly one key, neither none nor two.
        QCOMPARE(w->done(), k);
        touchTarget(keys[k]);
    }
    QCOMPARE(int(m_mode), int(CalibrationSession::ModeNormal));
    const auto strips = m_config->shortcutRects();
    // Strips reach half a key beyond the touched centres, here 30 across and 20 down: left is 30 -
    // 30 = 0, 400 - 20 = 380, 32 + 30 = 62 and 3600 + 20 = 3620.
    QCOMPARE(strips->left[0], 0.0);
    QCOMPARE(strips->left[1], 380.0);
    QCOMPARE(strips->left[2], 62.0);
    QCOMPARE(strips->left[3], 3620.0);
    QCOMPARE(strips->right[0], 4030.0);
    QCOMPARE(strips->right[3], 3630.0);
    QVERIFY(QFile::exists(Paths::writablePath(QStringLiteral("shortcutcheckdata"))));
}

// The widget and primaryScreen() need a GUI application, so the guiless main would not do.
QTEST_MAIN(TestCalibrationE2e)
#include "tst_calibratione2e.moc"
