/*
 * Checks which touch output is chosen and what the settings hold after setting it up succeeds or
 * fails. TouchOutputSetup is driven with recording and failing doubles, and the tests compare its
 * result with four flags: availability, screen touch, USB mouse and the separate mouse mode
 * atomic. TouchOutputSelector is given an explicit value, a path to probe or the process
 * environment. The environment test changes process-wide state, so it saves the variable first.
 */
#include "settings/config.h"
#include "failingtouchinjector.h"
#include "recordingdigitizer.h"
#include "recordingtouchinjector.h"
#include "touchoutput/touchoutputselector.h"
#include "touchoutput/touchoutputsetup.h"
#include "touchoutput/virtualdrivercommunicator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

class TestTouchOutput : public QObject
{
    Q_OBJECT
private slots:
    void fallbackFlags_data();
    void fallbackFlags();
    void initFailureIsLogged();
    void choose_data();
    void choose();
    void probeOpensForWriting();
    void environmentOverridesTheProbe();
};

void TestTouchOutput::fallbackFlags_data()
{
    // The path column is a label that fallbackFlags() takes apart to pick a setup call; it is not
    // a file path.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("usbMouseBefore");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("screenTouch");
    QTest::addColumn<bool>("usbMouse");
    QTest::addColumn<bool>("mouseMode");

    // Every row starts with screen touch on and mouseMode the opposite of
    // what the row expects, so each flag shows its change.
    QTest::newRow("injection set up") << "injection" << false << true << true << true << false << false;
    // Success leaves the USB mouse setting as it was, and the mouse mode ends equal to it: on
    // here, off in the row before.
    QTest::newRow("injection set up, usb mouse kept") << "injection" << true << true << true << true << true << true;
    // This row and the other rows without a working output end alike: screen touch off, USB mouse
    // and mouse mode on.
    QTest::newRow("injection fails") << "injection-fails" << false << false << false << false << true << true;
    QTest::newRow("no injector") << "no-injector" << false << false << false << false << true << true;
    QTest::newRow("digitizer opens") << "digitizer" << false << true << true << true << false << false;
    QTest::newRow("digitizer does not open") << "digitizer-fails" << false << false << false << false << true << true;
    QTest::newRow("no touch output") << "none" << false << false << false << false << true << true;
}

void TestTouchOutput::fallbackFlags()
{
    QFETCH(QString, path);
    QFETCH(bool, usbMouseBefore);
    QFETCH(bool, result);
    QFETCH(bool, available);
    QFETCH(bool, screenTouch);
    QFETCH(bool, usbMouse);
    QFETCH(bool, mouseMode);

    Config config;
    config.enable_screen_touch = true;
    config.enable_usb_mouse = usbMouseBefore;
    // Availability starts inverted as well, so a setup that never wrote it would fail the row.
    config.touchOutputAvailable = !available;
    std::atomic<bool> mode {!mouseMode};

    bool ok = false;
    // The prefix matches both "injection" and "injection-fails", while "no-injector" needs its own
    // branch because it passes no object at all.
    if (path.startsWith(QLatin1String("injection"))) {
        RecordingTouchInjector recording;
        FailingTouchInjector failing;
        // The cast gives the conditional a common type, since pointers to two sibling classes do
        // not convert to each other.
        TouchInjector *injector = path == QLatin1String("injection") ? static_cast<TouchInjector *>(&recording)
                                                                     : &failing;
        if (!result)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Critical: Init touch injection failed"));
        ok = TouchOutputSetup::initInjection(injector, config, mode);
        // The sum covers both doubles: one init call in total, with no retry after a failure.
        QCOMPARE(recording.initCalls + failing.initCalls, 1);
    } else if (path == QLatin1String("no-injector")) {
        // A null injector is reported with the same message as a failed init.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Critical: Init touch injection failed"));
        ok = TouchOutputSetup::initInjection(nullptr, config, mode);
    } else if (path.startsWith(QLatin1String("digitizer"))) {
        RecordingDigitizer device;
        device.openResult = path == QLatin1String("digitizer");
        VirtualDriverCommunicator digitizer(&device, nullptr);
        // The expected level changes with the outcome, debug for success and critical for failure.
        // The message has to be announced before the call, and the test fails if it does not
        // arrive.
        QTest::ignoreMessage(result ? QtDebugMsg : QtCriticalMsg,
                             QRegularExpression(result ? "^Debug: Open virtual driver success"
                                                       : "^Critical: Create virtual driver file handle failed"));
        ok = TouchOutputSetup::openDigitizer(&digitizer, config, mode);
        QCOMPARE(digitizer.isOpen(), result);
    } else {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Debug: "));
        TouchOutputSetup::setUnavailable(config, mode);
        // No result is taken from setUnavailable, so the value is set by hand for the shared
        // comparisons below.
        ok = false;
    }

    QCOMPARE(ok, result);
    QCOMPARE(config.touchOutputAvailable.load(), available);
    QCOMPARE(config.enable_screen_touch.load(), screenTouch);
    QCOMPARE(config.enable_usb_mouse.load(), usbMouse);
    QCOMPARE(mode.load(), mouseMode);
}

void TestTouchOutput::initFailureIsLogged()
{
    Config config;
    std::atomic<bool> mode {false};
    FailingTouchInjector injector;
    // The full text is matched here, including the number after the colon, which the patterns in
    // fallbackFlags() leave open.
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Init touch injection failed: 2");
    QVERIFY(!TouchOutputSetup::initInjection(&injector, config, mode));
}

void TestTouchOutput::choose_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("uinputWritable");
    QTest::addColumn<int>("kind");

    // The kinds travel as int, so the enum needs no metatype declaration for the data table.
    const int none = int(TouchOutputKind::None);
    const int injection = int(TouchOutputKind::Injection);
    const int digitizer = int(TouchOutputKind::Digitizer);
    // With no value set, the probe alone decides: a writable uinput gives injection, otherwise
    // there is no output.
    QTest::newRow("unset, uinput writable") << QByteArray() << true << injection;
    QTest::newRow("unset, no uinput") << QByteArray() << false << none;
    // A known name wins over the probe in both directions, as this row and "none despite uinput"
    // show.
    QTest::newRow("injection without uinput") << QByteArray("injection") << false << injection;
    QTest::newRow("digitizer") << QByteArray("digitizer") << true << digitizer;
    QTest::newRow("none despite uinput") << QByteArray("none") << true << none;
    QTest::newRow("upper case and blanks") << QByteArray(" Digitizer\n") << false << digitizer;
    QTest::newRow("unknown value falls back to the probe") << QByteArray("hid") << true << injection;
    QTest::newRow("unknown value, no uinput") << QByteArray("hid") << false << none;
}

void TestTouchOutput::choose()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, uinputWritable);
    QFETCH(int, kind);
    // The message is expected for the unknown value alone; announcing it for the other rows would
    // fail them.
    if (value == "hid")
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("TACVANE_TOUCH_OUTPUT"));
    QCOMPARE(int(TouchOutputSelector::choose(value, uinputWritable)), kind);
}

void TestTouchOutput::probeOpensForWriting()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An ordinary file in a temporary directory takes the place of the device node, so the result
    // does not depend on the host.
    const QString writable = dir.filePath(QStringLiteral("uinput"));
    QFile f(writable);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString missing = dir.filePath(QStringLiteral("missing"));

    QVERIFY(TouchOutputSelector::canOpenForWriting(writable));
    // The probe must not create the file. If it did, the selector built on the same path below
    // would find it writable and choose Injection.
    QVERIFY(!TouchOutputSelector::canOpenForWriting(missing));
    // A directory exists but cannot be opened for writing.
    QVERIFY(!TouchOutputSelector::canOpenForWriting(dir.path()));
    QCOMPARE(TouchOutputSelector(QByteArray(), writable).kind(), TouchOutputKind::Injection);
    QCOMPARE(TouchOutputSelector(QByteArray(), missing).kind(), TouchOutputKind::None);
    QCOMPARE(TouchOutputSelector("digitizer", missing).kind(), TouchOutputKind::Digitizer);
    QCOMPARE(TouchOutputSelector("none", writable).kind(), TouchOutputKind::None);
    QCOMPARE(TouchOutputSelector(TouchOutputKind::Digitizer).kind(), TouchOutputKind::Digitizer);
}

void TestTouchOutput::environmentOverridesTheProbe()
{
    const char *var = TouchOutputSelector::environmentVariable();
    const QByteArray saved = qgetenv(var);
    // qgetenv returns an empty array both for an unset variable and for an empty one, so the
    // difference is kept separately for the restore.
    const bool wasSet = qEnvironmentVariableIsSet(var);

    // A new selector is built after each change, so the test does not rely on an existing one
    // noticing the new value.
    qputenv(var, "digitizer");
    QCOMPARE(TouchOutputSelector().kind(), TouchOutputKind::Digitizer);
    qputenv(var, "none");
    QCOMPARE(TouchOutputSelector().kind(), TouchOutputKind::None);
    qputenv(var, "injection");
    QCOMPARE(TouchOutputSelector().kind(), TouchOutputKind::Injection);

    if (wasSet)
        qputenv(var, saved);
    else
        qunsetenv(var);
}

QTEST_GUILESS_MAIN(TestTouchOutput)
#include "tst_touchoutput.moc"
