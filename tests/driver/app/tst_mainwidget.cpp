// The main widget's own rules: driver events, Stop/Start, retries, settings
// changes, screen tracking and the quit order, with the real workers behind
// it and a simulated frame.
#include "e2erig.h"

#include "settings/config.h"
#include "link/connect2app.h"
#include "device/driver.h"
#include "device/driverevent.h"
#include "e2einputsink.h"
#include "fakeframeport.h"
#include "platform/paths.h"
#include "pipeline/processor.h"
#include "recordingdigitizer.h"
#include "ui/tray.h"

#include <QAction>
#include <QFile>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

// State 1 is expected after the device opens, and 2 after a loss or a stop.
QByteArray deviceState(quint8 state, quint8 type)
{
    return QByteArray::fromHex("c5000000") + char(state) + char(type);
}

// The event is only queued, and its handler runs when this thread next processes events. Tests use
// this to stop the driver between the posting and the handling. Qt deletes the event after
// delivery.
void post(QObject *receiver, DriverEvent type)
{
    QCoreApplication::postEvent(receiver, new QEvent(driverEventType(type)));
}

// The next message from the driver, while the GUI thread handles the
// driver's events.
QByteArray nextMessageServingEvents(AppPeer &peer, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // The device-opened event is handled on this thread, so a read that only waits on the pipe
        // would hold up the very message it waits for. An empty result means the time ran out.
        QCoreApplication::processEvents();
        const QByteArray message = peer.nextMessage(10);
        if (!message.isEmpty())
            return message;
    }
    return QByteArray();
}

// Starts a rig with the application connected and the device open.
void startConnected(E2eRig &rig, AppPeer &peer)
{
    // A failed check here leaves only this helper: the failure is recorded, but the calling test
    // goes on.
    rig.start();
    QVERIFY(peer.connectBoth());
    QTRY_VERIFY(rig.widget()->link()->isConnected());
    QTRY_VERIFY(g_config->deviceConnected);
    // Whatever the link sent on connecting.
    while (!peer.nextMessage(50).isEmpty()) {
    }
}

} // namespace

class TestMainWidget : public QObject
{
    Q_OBJECT
private slots:
    void startsRunningAndBlinkingUntilTheDeviceOpens();
    void blinkAlternatesThePictures();
    void eventsAreIgnoredWhileStopped();
    void stopAndStartSendOneDisconnectedState();
    void repeatedLossSendsTheStateOnce();
    void pendingRetryDoesNotRestartAStoppedDriver();
    void stopReleasesAHeldButton();
    void multiWriteEventsNeedTheAbility();
    void locateEventsGoToTheCalibrationScreens();
    void configChangedOnlyWhileConnected();
    void screenSizeFollowsThePrimaryScreen();
    void touchOutputIsSetUpAtStart_data();
    void touchOutputIsSetUpAtStart();
    void quitStopsEverythingInOrderAndWritesSettings();
};

void TestMainWidget::startsRunningAndBlinkingUntilTheDeviceOpens()
{
    E2eRig rig;
    rig.frame.disconnect();
    rig.start();
    MainWidget *w = rig.widget();
    QVERIFY(w->isDriverRunning());
    QVERIFY(w->isHidden());
    QVERIFY(w->isBlinking());
    // The action names what a click will do, so it reads "Stop" while the driver runs.
    QCOMPARE(w->tray()->startAction()->text(), QStringLiteral("Stop"));
    // Without a frame the reader tries again and again.
    QTRY_VERIFY(rig.portsMade() >= 1);
    // Attempts are counted whether or not they succeed. Three of them with an open count of 0 show
    // that the reader retries and that none got through.
    QTRY_VERIFY(rig.openAttempts() >= 3);
    QCOMPARE(rig.port()->openCount(), 0);
    QVERIFY(!g_config->deviceConnected);
    QVERIFY(!w->tray()->locateScreenAction()->isEnabled());

    rig.frame.reconnect();
    QTRY_VERIFY(g_config->deviceConnected);
    QVERIFY(!w->isBlinking());
    QVERIFY(w->tray()->locateScreenAction()->isEnabled());
    // enable_shortcut is off by default.
    QVERIFY(!w->tray()->locateShortcutAction()->isEnabled());
}

void TestMainWidget::blinkAlternatesThePictures()
{
    E2eRig rig;
    rig.frame.disconnect();
    rig.start();
    Tray *tray = rig.widget()->tray();
    // The picture is changed by direct calls. No events are processed between them, so the blink
    // timer cannot add a change of its own and upset the order.
    rig.widget()->changeIcon();
    // QIcon has no comparison, but copies of one icon share a cache key, so equal keys mean the
    // same picture.
    QCOMPARE(tray->trayIcon()->icon().cacheKey(), tray->connectedIcon().cacheKey());
    rig.widget()->changeIcon();
    QCOMPARE(tray->trayIcon()->icon().cacheKey(), tray->disconnectedIcon().cacheKey());
    rig.widget()->changeIcon();
    QCOMPARE(tray->trayIcon()->icon().cacheKey(), tray->connectedIcon().cacheKey());
}

void TestMainWidget::eventsAreIgnoredWhileStopped()
{
    E2eRig rig;
    AppPeer peer(rig.socketFolder());
    startConnected(rig, peer);
    MainWidget *w = rig.widget();

    // A loss posted just before the stop is dropped with the rest.
    post(w, DriverEventDeviceLost);
    // start() is the toggle behind the tray's Stop/Start action: with the driver running, this
    // call stops it. The loss posted above is still in the queue at that moment.
    w->start();
    QVERIFY(!w->isDriverRunning());
    QCOMPARE(w->tray()->startAction()->text(), QStringLiteral("Start"));
    // These two arrive with the driver already stopped. Acting on the first would mark the device
    // connected, and on the second would start the blinking and a retry.
    post(w, DriverEventDeviceOpened);
    post(w, DriverEventDeviceLost);
    QTest::qWait(50);
    QVERIFY(!g_config->deviceConnected);
    QVERIFY(!w->isRetryPending());
    QVERIFY(!w->isBlinking());
    QVERIFY(!w->tray()->locateScreenAction()->isEnabled());
    // A stopped program shows the disconnected picture steadily.
    QCOMPARE(w->tray()->trayIcon()->icon().cacheKey(), w->tray()->disconnectedIcon().cacheKey());
}

void TestMainWidget::stopAndStartSendOneDisconnectedState()
{
    E2eRig rig;
    AppPeer peer(rig.socketFolder());
    startConnected(rig, peer);
    MainWidget *w = rig.widget();
    const quint8 type = rig.frame.info().type;

    w->start();
    // The stop itself sends the state, without waiting for an event from the driver.
    QCOMPARE(peer.nextMessage(), deviceState(2, type));
    QVERIFY(!w->driver()->isRunning());
    QVERIFY(!w->processor()->isRunning());
    QVERIFY(rig.port()->closeCount() >= 1);
    QVERIFY(!g_config->deviceConnected);

    w->start();
    QVERIFY(w->isDriverRunning());
    QVERIFY(w->isBlinking());
    QCOMPARE(w->tray()->startAction()->text(), QStringLiteral("Stop"));
    // The state of the new start depends on the device-opened event, so events must be served
    // while waiting.
    QCOMPARE(nextMessageServingEvents(peer), deviceState(1, type));
    // Silence afterwards shows that the restart repeated neither the disconnected nor the
    // connected state.
    QVERIFY(peer.noMessageWithin(100));
}

void TestMainWidget::repeatedLossSendsTheStateOnce()
{
    E2eRig rig;
    AppPeer peer(rig.socketFolder());
    startConnected(rig, peer);
    MainWidget *w = rig.widget();

    // The reader still reads: the retries find it running and do nothing.
    post(w, DriverEventDeviceLost);
    post(w, DriverEventDeviceLost);
    QCoreApplication::processEvents();
    // Both losses have been handled by now, but only the first changes the connected state and so
    // only it is told to the application.
    QCOMPARE(peer.nextMessage(), deviceState(2, rig.frame.info().type));
    // Four retry periods leave time for a retry to run; had it reopened the device, a connected
    // state would arrive here.
    QVERIFY(peer.noMessageWithin(4 * E2eRig::RetryMs));
    QVERIFY(w->isBlinking());
    QVERIFY(!g_config->deviceConnected);
    QVERIFY(!w->tray()->locateScreenAction()->isEnabled());
    // No second port was made, so the running reader was left as it was.
    QCOMPARE(rig.portsMade(), 1);
}

void TestMainWidget::pendingRetryDoesNotRestartAStoppedDriver()
{
    E2eRig rig;
    rig.frame.disconnect();
    rig.start();
    MainWidget *w = rig.widget();
    // The stop must fall between two attempts, while the retry timer is set; otherwise there is no
    // pending retry to cancel.
    QTRY_VERIFY(w->isRetryPending());

    w->start();
    QVERIFY(!w->isRetryPending());
    // Taken after the stop, when no attempt can still be under way. The wait of five retry periods
    // must leave the number unchanged.
    const int attempts = rig.openAttempts();
    QTest::qWait(5 * E2eRig::RetryMs);
    QVERIFY(!w->driver()->isRunning());
    QCOMPARE(rig.openAttempts(), attempts);

    // Start again: the retries resume.
    w->start();
    // The start makes one attempt by itself, so at least two more are needed to show that the
    // retries run again.
    QTRY_VERIFY(rig.openAttempts() > attempts + 1);
}

void TestMainWidget::stopReleasesAHeldButton()
{
    E2eRig rig;
    rig.start();
    QTRY_VERIFY(g_config->deviceConnected);
    rig.frame.pushR(1, 0, QPoint(16384, 16384));
    QTRY_COMPARE(rig.mouse.count(), 1);
    QCOMPARE(rig.mouse.mouseEvents().at(0).flags, 0x8003u);

    // The toggle stops the driver while the button is down. The frame never reports a release, so
    // the second mouse event must come from the stop.
    rig.widget()->start();
    QTRY_COMPARE(rig.mouse.count(), 2);
    QCOMPARE(rig.mouse.mouseEvents().at(1).flags, 0x8005u);
}

void TestMainWidget::multiWriteEventsNeedTheAbility()
{
    // The frame keeps its default info here. The end to end test has to set abilities 0x02 before
    // the same switch reaches the frame.
    E2eRig rig;
    rig.start();
    QTRY_VERIFY(g_config->deviceConnected);
    // Without this the commands sent on opening would fill the log, which has to be empty below.
    rig.frame.clearCommandLog();
    post(rig.widget(), DriverEventMultiWriteOn);
    post(rig.widget(), DriverEventMultiWriteOff);
    QTest::qWait(50);
    QVERIFY2(rig.frame.commandLog().isEmpty(), qPrintable(rig.frame.commandHeads().join(QLatin1Char(' '))));
    QVERIFY(rig.widget()->driver()->isRunning());
}

void TestMainWidget::locateEventsGoToTheCalibrationScreens()
{
    E2eRig rig;
    rig.start();
    QList<int> seen;
    // The handlers note 1 for the screen and 2 for the shortcut calibration. The third notes the
    // type number of the event it is given, so the list shows who was called and in what order.
    rig.widget()->setCalibrationHandlers([&seen]() { seen.append(1); }, [&seen]() { seen.append(2); },
                                         [&seen](QEvent *e) { seen.append(int(e->type())); });
    post(rig.widget(), DriverEventToggleLocateScreen);
    post(rig.widget(), DriverEventSampleProgress);
    post(rig.widget(), DriverEventSamplingComplete);
    // The shortcut action is disabled by default, and a disabled action ignores trigger().
    rig.widget()->tray()->locateShortcutAction()->setEnabled(true);
    rig.widget()->tray()->locateShortcutAction()->trigger();
    // 2 comes first although it was triggered last: trigger() calls its handler at once, while the
    // three posted events wait for the event loop. 1003 and 1004 are the sample progress and
    // sampling complete events.
    QTRY_COMPARE(seen, (QList<int> {2, 1, 1003, 1004}));
}

void TestMainWidget::configChangedOnlyWhileConnected()
{
    E2eRig rig;
    AppPeer peer(rig.socketFolder());
    rig.frame.disconnect();
    rig.start();
    QVERIFY(peer.connectBoth());
    QTRY_VERIFY(rig.widget()->link()->isConnected());
    while (!peer.nextMessage(50).isEmpty()) {
    }
    // From here anything in the log or the pipe would come from configChanged(), which must do
    // nothing without a frame.
    rig.frame.clearCommandLog();
    rig.widget()->configChanged();
    QVERIFY(peer.noMessageWithin(100));
    QVERIFY(rig.frame.commandLog().isEmpty());

    rig.frame.reconnect();
    QTRY_VERIFY(g_config->deviceConnected);
    // Opening the device has sent its own state message, which must be out of the way for the next
    // read to be the answer to configChanged().
    while (!peer.nextMessage(50).isEmpty()) {
    }
    rig.frame.clearCommandLog();
    rig.widget()->configChanged();
    QCOMPARE(peer.nextMessage(), QByteArray::fromHex("c900000001"));
    // A change goes both ways: a message to the application and commands to the frame.
    QVERIFY(!rig.frame.commandLog().isEmpty());
}

void TestMainWidget::screenSizeFollowsThePrimaryScreen()
{
    E2eRig rig;
    rig.start();
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(g_config->screenWidth.load(), primary.width());
    QCOMPARE(g_config->screenHeight.load(), primary.height());
    // With a wrong size put in first, the right one below can only come from the reload.
    g_config->screenWidth = 1;
    g_config->screenHeight = 1;
    rig.widget()->reloadScreenSize();
    QCOMPARE(g_config->screenWidth.load(), primary.width());
    QCOMPARE(g_config->screenHeight.load(), primary.height());
}

void TestMainWidget::touchOutputIsSetUpAtStart_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("screenTouch");
    QTest::addColumn<bool>("mouseMode");
    QTest::newRow("injection") << int(TouchOutputKind::Injection) << true << true << true << false;
    QTest::newRow("digitizer") << int(TouchOutputKind::Digitizer) << true << true << true << false;
    // A digitizer that does not open must leave the program as if there were none: the settings
    // fall back to the mouse.
    QTest::newRow("digitizer that fails to open") << int(TouchOutputKind::Digitizer) << false << false << false << true;
    QTest::newRow("none") << int(TouchOutputKind::None) << true << false << false << true;
}

void TestMainWidget::touchOutputIsSetUpAtStart()
{
    QFETCH(int, kind);
    QFETCH(bool, opens);
    QFETCH(bool, available);
    QFETCH(bool, screenTouch);
    QFETCH(bool, mouseMode);
    E2eRig rig;
    RecordingDigitizer digitizer;
    digitizer.openResult = opens;
    rig.touchOutput = TouchOutputKind(kind);
    rig.digitizer = &digitizer;
    // Touch output wanted; what the machine has decides.
    rig.setSetting(QStringLiteral("enable_screen_touch"), true);
    rig.setSetting(QStringLiteral("enable_usb_mouse"), false);
    rig.start();
    QCOMPARE(g_config->touchOutputAvailable.load(), available);
    QCOMPARE(g_config->enable_screen_touch.load(), screenTouch);
    // The test asked for no mouse, so a true value here shows that the start turned it on because
    // touch output was missing.
    QCOMPARE(g_config->enable_usb_mouse.load(), !screenTouch);
    QCOMPARE(rig.widget()->mouseMode(), mouseMode);
    QCOMPARE(digitizer.openCalls, rig.touchOutput == TouchOutputKind::Digitizer ? 1 : 0);
    // The virtual driver is there even when opening fails, so its presence does not mean that
    // touch output works.
    QCOMPARE(rig.widget()->virtualDriver() != nullptr, rig.touchOutput == TouchOutputKind::Digitizer);
    QCOMPARE(rig.processor()->isInjectionOn(), rig.touchOutput == TouchOutputKind::Injection);
    // The digitizer is declared after the rig and so destroyed before it. Quitting here ends its
    // use while it still exists.
    rig.quit();
}

void TestMainWidget::quitStopsEverythingInOrderAndWritesSettings()
{
    E2eRig rig;
    AppPeer peer(rig.socketFolder());
    startConnected(rig, peer);
    MainWidget *w = rig.widget();
    rig.frame.pushR(1, 0, QPoint(16384, 16384));
    QTRY_COMPARE(rig.mouse.count(), 1);
    // The start wrote this file already; removing it makes its return below the work of quit().
    QFile::remove(Paths::writablePath(QStringLiteral("checkdata")));

    w->quit();
    QVERIFY(!w->link()->isRunning());
    QVERIFY(!w->link()->isConnected());
    QVERIFY(!w->processor()->isRunning());
    QVERIFY(!w->driver()->isRunning());
    QVERIFY(!rig.port()->isOpen());
    QVERIFY(!w->tray()->trayIcon()->isVisible());
    // The config is gone after quit(), so nothing from here on may read a setting.
    QVERIFY(!g_config);
    QVERIFY(QFile::exists(Paths::writablePath(QStringLiteral("config.ini"))));
    QCOMPARE(QFile(Paths::writablePath(QStringLiteral("checkdata"))).size(), qint64(112));
    // The held button was let go on the way out.
    QCOMPARE(rig.mouse.mouseEvents().last().flags, 0x8005u);
    // The application saw its pipes close.
    QVERIFY(peer.messagesClosedByDriver());

    // Late events and timers find nothing to act on.
    post(w, DriverEventDeviceOpened);
    post(w, DriverEventDeviceLost);
    // Five restart periods of the link give its timer time to fire; neither the link nor the
    // reader may come back.
    QTest::qWait(5 * E2eRig::LinkRestartMs);
    QVERIFY(!w->link()->isRunning());
    QVERIFY(!w->driver()->isRunning());
}

// The widget and its tray icon need the full GUI application that this macro sets up.
QTEST_MAIN(TestMainWidget)
#include "tst_mainwidget.moc"
