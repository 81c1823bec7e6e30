// Without /dev/uinput the driver gives no mouse and no touch output. It says
// so once, with what is missing and what to do, and says nothing that
// contradicts it (such as working as a mouse).
#include "capturedlog.h"
#include "e2erig.h"
#include "platform/uinput/uinputinputsink.h"
#include "platform/uinput/uinputtouchgeometry.h"
#include "settings/config.h"
#include "touchoutput/touchoutputselector.h"

#include <QFileInfo>
#include <QtTest>

#include <cerrno>

namespace {

// Looks at the selector's own default path; the two tests that need the device node to be missing
// skip themselves where it exists.
bool machineHasUinput()
{
    return QFileInfo::exists(TouchOutputSelector::defaultUinputPath());
}

// Lines that speak of uinput or of the outputs.
QStringList outputLines()
{
    // A line is taken once even if it matches several of the phrases. The tests compare the whole
    // list, so an extra line about the outputs fails them just as a missing one does.
    QStringList found;
    const QStringList lines = CapturedLog::lines();
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("uinput")) || line.contains(QLatin1String("touch output"))
            || line.contains(QLatin1String("as a mouse")))
            found << line;
    }
    return found;
}

} // namespace

class TestUinputAbsent : public QObject
{
    Q_OBJECT
private slots:
    void messageSaysWhatToDo_data();
    void messageSaysWhatToDo();
    void sinkSaysItOnce();
    void startSaysItOnce();
};

void TestUinputAbsent::messageSaysWhatToDo_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("module");
    QTest::newRow("no such file") << ENOENT << QStringLiteral("Critical: /dev/uinput is missing") << true;
    // Both "missing" errors share one text. The permission rows expect no word about the kernel
    // module, because there the node exists and only access to it is refused.
    QTest::newRow("no such device") << ENODEV << QStringLiteral("Critical: /dev/uinput is missing") << true;
    QTest::newRow("permission") << EACCES << QStringLiteral("Critical: No permission to open /dev/uinput") << false;
    QTest::newRow("not permitted") << EPERM << QStringLiteral("Critical: No permission to open /dev/uinput") << false;
    // The expected start ends at the bracket, so the detail that follows for other errors is left
    // open.
    QTest::newRow("other") << EIO << QStringLiteral("Critical: Cannot open /dev/uinput (") << true;
}

void TestUinputAbsent::messageSaysWhatToDo()
{
    QFETCH(int, error);
    QFETCH(QString, missing);
    QFETCH(bool, module);
    const QString message = UinputInputSink::unavailableMessage(error);
    QVERIFY2(message.startsWith(missing), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("no mouse and no touch output")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("install the udev rules with the command in tacvane's README")),
             qPrintable(message));
    QCOMPARE(message.contains(QLatin1String("uinput module")), module);
    QVERIFY(!message.contains(QLatin1Char('\n')));
}

void TestUinputAbsent::sinkSaysItOnce()
{
    if (machineHasUinput())
        QSKIP("this machine has /dev/uinput");
    CapturedLog log;
    UinputInputSink sink(UinputTouchGeometry {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)});
    QVERIFY(!sink.open());
    // Every packet would try again; none says it again.
    for (int i = 0; i < 5; ++i) {
        // Mouse and key events are mixed, so the message has to be held back across both entry
        // points and after the failed open() as well.
        sink.mouseEvent(InputSink::MouseMove | InputSink::MouseAbsolute, 100, 100, 0);
        sink.keyEvent(InputSink::VirtualKeyControl, 0x45, 0);
    }
    QCOMPARE(outputLines(), QStringList {UinputInputSink::unavailableMessage(ENOENT)});
}

void TestUinputAbsent::startSaysItOnce()
{
    if (machineHasUinput())
        QSKIP("this machine has /dev/uinput");
    // A choice made in the environment could bring other output lines, and the exact list below
    // would no longer hold.
    if (!qgetenv(TouchOutputSelector::environmentVariable()).isEmpty())
        QSKIP("the touch output is chosen by the environment");
    CapturedLog log;
    E2eRig rig;
    // Has to be set before start(), since the outputs are made during the start.
    rig.machineOutputs = true;
    rig.start();
    // Waiting for the device lets the log cover the connection too, where a second message could
    // appear.
    QTRY_VERIFY(g_config->deviceConnected);
    QCOMPARE(outputLines(), QStringList {UinputInputSink::unavailableMessage(ENOENT)});
    QVERIFY(!g_config->touchOutputAvailable);
}

QTEST_MAIN(TestUinputAbsent)
#include "tst_uinputabsent.moc"
