// A local client that floods the link with multi-write requests: the log
// the driver writes meanwhile stays short (the first line of each kind,
// then one count a second), and the counts add up to every request.
#include "apppeer.h"
#include "app/logthrottle.h"
#include "capturedlog.h"
#include "device/deviceinfo.h"
#include "drivereventrecorder.h"
#include "fakeclock.h"
#include "link/connect2app.h"
#include "platform/paths.h"
#include "settings/config.h"

#include <QRegularExpression>
#include <QtTest>

class TestRequestFlood : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void floodKeepsTheLogShort();

private:
    QTemporaryDir *m_runtime = nullptr;
};

void TestRequestFlood::init()
{
    m_runtime = new QTemporaryDir;
    QVERIFY(m_runtime->isValid());
    Paths::setRuntimeDir(m_runtime->path());
    g_config = new Config;
    g_deviceInfo = DeviceInfo();
}

void TestRequestFlood::cleanup()
{
    delete g_config;
    g_config = nullptr;
    Paths::setRuntimeDir(QString());
    delete m_runtime;
    m_runtime = nullptr;
}

void TestRequestFlood::floodKeepsTheLogShort()
{
    FakeClock clock;
    Clock::setInstance(&clock);
    CapturedLog log; // behind the throttle, as standard error is
    LogThrottle::install();

    DriverEventRecorder receiver;
    Connect2App link;
    link.setEventReceiver(&receiver);
    link.setRestartDelay(10);
    connect(&link, &QThread::finished, &link, &Connect2App::restartLater);
    link.start();
    AppPeer peer;
    QVERIFY(peer.connectBoth());
    QVERIFY(!peer.nextMessage().isEmpty());
    // Serving requests: the flood below keeps this thread from the event
    // loop that would start another pass.
    QTRY_VERIFY(link.isConnected());

    // Ten seconds of a client sending on and off as fast as it can.
    const int seconds = 10;
    const int perSecond = 4000;
    for (int s = 0; s < seconds; ++s) {
        for (int i = 0; i < perSecond; ++i)
            QVERIFY(peer.sendRequest(2, i % 2 ? 2 : 1));
        // Answered once every request before it was read.
        QVERIFY(peer.sendRequest(1));
        QCOMPARE(peer.nextReply().toHex(' '), QByteArray("c4 00 00 00 02"));
        clock.advance(LogThrottle::WindowMs);
    }
    link.stop();
    LogThrottle::uninstall();
    Clock::setInstance(nullptr);

    const QStringList lines = CapturedLog::lines();
    const int requests = seconds * perSecond;
    // Without the throttle there would be a line per request.
    QVERIFY2(lines.size() <= 2 * (seconds + 2) + 10, qPrintable(lines.join(QLatin1Char('\n'))));
    // Each kind: shown once, then counted; nothing lost from the counts.
    static const QRegularExpression counted(QStringLiteral("^(.*) \\(repeated (once more|(\\d+) more times)\\)$"));
    for (const char *kind : {"Debug: Notify device open multi write", "Debug: Notify device close multi write"}) {
        int said = 0;
        int shownPlain = 0;
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = counted.match(line);
            if (line == QLatin1String(kind)) {
                ++said;
                ++shownPlain;
            } else if (m.hasMatch() && m.captured(1) == QLatin1String(kind)) {
                said += m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
            }
        }
        QCOMPARE(shownPlain, 1);
        QCOMPARE(said, requests / 2);
    }
}

QTEST_GUILESS_MAIN(TestRequestFlood)
#include "tst_requestflood.moc"
