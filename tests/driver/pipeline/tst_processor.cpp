// The processing thread and its pipeline: modes, camera flip, edge
// shortcuts, pen holder, palm test with quick start and gesture eraser,
// output selection, touch-point messages, the wait on the queue and the
// release of held input. Messages to the application go through the real
// link to a test peer on private sockets; time is a fake clock.
#include "apppeer.h"
#include "capturedlog.h"
#include "settings/config.h"
#include "link/connect2app.h"
#include "device/deviceinfo.h"
#include "device/driver.h"
#include "fakeframeport.h"
#include "simulatedframerig.h"
#include "drivereventrecorder.h"
#include "fakeclock.h"
#include "fakeprocesscontrol.h"
#include "device/packetqueue.h"
#include "platform/paths.h"
#include "pipeline/processor.h"
#include "processortestsetup.h"
#include "recordingdigitizer.h"
#include "recordinginputsink.h"
#include "recordingtouchinjector.h"
#include "device/touchpacket.h"
#include "touchoutput/virtualdrivercommunicator.h"

#include <QtEndian>
#include <QtTest>

#include <initializer_list>
#include <mutex>

namespace {

using ProcessorTestSetup::Contact;
using ProcessorTestSetup::lifted;
using ProcessorTestSetup::packetOf;

// Both sides of a message comparison go through this, since nextMessage() returns hex text. A
// failed test then prints readable bytes.
QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

// Fixes the byte order whatever the host uses. The length is given because the buffer has no
// terminator and a value such as 5 contains zero bytes.
QByteArray le32(qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray le64(double v)
{
    char b[8];
    qToLittleEndian(v, b);
    return QByteArray(b, 8);
}

// An 8-byte message: the 4 header bytes, then the value. command(1004) is c2 00 00 00 ec 03 00 00.
// The explicit length keeps the zero bytes of the literal.
QByteArray command(qint32 value)
{
    return QByteArray("\xc2\x00\x00\x00", 4) + le32(value);
}

using Summary = QVector<qint64>;
constexpr qint64 Down = 0x8003;
constexpr qint64 Up = 0x8005;

// Left strip x 100..600, right strip x 32000..32600, both y 1000..17000:
// with 16 keys each key is 1000 units high.
ShortcutStrips strips()
{
    ShortcutStrips s;
    // The order is left, top, right, bottom.
    const double left[4] = {100, 1000, 600, 17000};
    const double right[4] = {32000, 1000, 32600, 17000};
    std::copy(left, left + 4, s.left);
    std::copy(right, right + 4, s.right);
    return s;
}

// A contact in key k of the left strip.
Contact leftKey(int k, int state = 1)
{
    // The point is in the middle of the key: k = 4 gives y = 5500, halfway between 5000 and 6000,
    // and x = 300 is well inside 100..600.
    return {state, 300, 1000.0 + 1000.0 * k + 500.0};
}

} // namespace

// Lets a data table hold whole packets, as shortcutHitRules_data() does. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(TouchPacket)

class TestProcessor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void shortcutIndex_data();
    void shortcutIndex();
    void shortcutFiresOnceAndConsumesUntilLift();
    void shortcutHitRules_data();
    void shortcutHitRules();
    void shortcutDebounce();
    void locateShortcutTogglesOnLift();
    void shortcutWithoutLinkStillConsumes();
    void penHolder_data();
    void penHolder();
    void penHolderLogsWithoutLink();
    void quickStart_data();
    void quickStart();
    void eraserFiresOncePerTouch();
    void eraserOutputsAndFlush_data();
    void eraserOutputsAndFlush();
    void calibrationModesOnlySample_data();
    void calibrationModesOnlySample();
    void outputSelection_data();
    void outputSelection();
    void cameraFlip_data();
    void cameraFlip();
    void touchPointsInMultiWrite();
    void touchPointsFromSecondTwoFingerPacket();
    void appendWakesTheThreadAndOrderHolds();
    void stopReleasesHeldButtonAndContacts();
    void resetRequestWhileRunning();
    void endToEndThroughTheSimulatedFrame();

private:
    // Called only by tests that look at messages to the application. In the others the processor
    // runs without a link.
    void connectLink();
    // Runs one packet through the whole pipeline on the calling thread and returns only the mouse
    // events of that packet.
    Summary dispatch(const TouchPacket &packet);
    QByteArray nextMessage() { return hex(m_peer->nextReply(2000)); }

    QTemporaryDir *m_runtime = nullptr;
    // The variable belongs to the whole process, so its former value is kept here for cleanup().
    QByteArray m_oldRuntimeEnv;
    Config *m_config = nullptr;
    FakeClock *m_clock = nullptr;
    RecordingInputSink *m_sink = nullptr;
    DriverEventRecorder *m_recorder = nullptr;
    Processor *m_processor = nullptr;
    Connect2App *m_link = nullptr;
    AppPeer *m_peer = nullptr;
    // The lengths of the pauses the processor asks for, in order. Nothing really sleeps, so the
    // tests stay fast and can check the pauses.
    QVector<int> m_sleeps;
};

// Builds a processor with 16 shortcut keys on each strip, a fake clock and no link, queue, touch
// output or thread. Each test adds the parts it needs.
void TestProcessor::init()
{
    m_runtime = new QTemporaryDir;
    QVERIFY(m_runtime->isValid());
    // Read before the next line overwrites it.
    m_oldRuntimeEnv = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    Paths::setRuntimeDir(m_runtime->path());

    m_config = new Config;
    g_config = m_config;
    QVERIFY(ProcessorTestSetup::setIdentityEmulation(*m_config));
    QVERIFY(m_config->setShortcutRects(strips()));
    m_config->enable_shortcut = true;
    m_config->shortcut_count = 16;
    m_config->shortcut_index_for_locate = 14;
    g_deviceInfo = DeviceInfo();
    g_deviceInfo.deviceType = 16;
    // With 10 um per unit a contact of 4000 units is 40 mm wide. The palm tests rely on this
    // scale.
    g_deviceInfo.micronsPerUnitX = 10;
    g_deviceInfo.micronsPerUnitY = 10;

    m_clock = new FakeClock;
    Clock::setInstance(m_clock);
    m_sink = new RecordingInputSink;
    m_recorder = new DriverEventRecorder;
    // The recorder is the processor's parent, so deleting the recorder in cleanup() deletes the
    // processor too.
    m_processor = new Processor(m_recorder);
    m_processor->setInputSink(m_sink);
    m_sleeps.clear();
    m_processor->setSleepFunction([this](int ms) { m_sleeps << ms; });
}

// Also runs after a test that failed halfway, so the link and the peer may not exist. The link is
// stopped first but deleted only after the processor, which holds a pointer to it.
void TestProcessor::cleanup()
{
    if (m_link)
        m_link->stop();
    delete m_peer;
    m_peer = nullptr;
    delete m_recorder; // and the processor
    m_recorder = nullptr;
    m_processor = nullptr;
    delete m_link;
    m_link = nullptr;
    delete m_sink;
    Clock::setInstance(nullptr);
    delete m_clock;
    g_config = nullptr;
    delete m_config;
    g_deviceInfo = DeviceInfo();
    Paths::setRuntimeDir(QString());
    qputenv("XDG_RUNTIME_DIR", m_oldRuntimeEnv);
    delete m_runtime;
    m_runtime = nullptr;
}

void TestProcessor::connectLink()
{
    m_link = new Connect2App;
    m_link->setRestartDelay(10);
    // A finished pass of the link thread starts the next one, so the peer may connect at any
    // moment. The signal needs an event loop, which QTRY_VERIFY runs while it waits.
    connect(m_link, &QThread::finished, m_link, &Connect2App::restartLater);
    m_link->start();
    m_peer = new AppPeer;
    QVERIFY(m_peer->connectBoth());
    QTRY_VERIFY(m_link->isConnected());
    // The device states of the pass start.
    while (!m_peer->nextMessage(50).isEmpty()) {
    }
    // Handed over only when the link is up and its opening messages have been read, so the next
    // message a test sees comes from its own packets.
    m_processor->setConnect2App(m_link);
}

Summary TestProcessor::dispatch(const TouchPacket &packet)
{
    // Without this the result would also hold the events of earlier packets.
    m_sink->clear();
    // dispatchPacket() gets a pointer to a packet it may change; the copy lets tests dispatch the
    // same packet several times.
    TouchPacket p = packet;
    m_processor->dispatchPacket(&p);
    return m_sink->summary();
}

// With 16 keys each is 1000 high, and a boundary belongs to the key above it: 2000 is still key 0,
// and 2000.5 is key 1. The same rule would put the top edge 1000 in key -1, so the result is
// clamped.
void TestProcessor::shortcutIndex_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("index");
    // Strip 1000..17000.
    QTest::newRow("just inside top") << 16 << 1000.5 << 0;
    QTest::newRow("inside key 0") << 16 << 1999.0 << 0;
    QTest::newRow("boundary 1 belongs above") << 16 << 2000.0 << 0;
    QTest::newRow("just past boundary 1") << 16 << 2000.5 << 1;
    QTest::newRow("boundary 15") << 16 << 16000.0 << 14;
    QTest::newRow("just inside bottom") << 16 << 16999.5 << 15;
    QTest::newRow("on the bottom clamps") << 16 << 17000.0 << 15;
    QTest::newRow("on the top clamps") << 16 << 1000.0 << 0;
    // Each key is 16000 / 3, about 5333, high. The last one starts near 11667, so 12000 is in key
    // 2.
    QTest::newRow("three keys") << 3 << 12000.0 << 2;
    // A count of zero or less is treated as one key, which also avoids a division by zero.
    QTest::newRow("count 0 is one key") << 0 << 9000.0 << 0;
    QTest::newRow("negative count is one key") << -4 << 16999.0 << 0;
}

void TestProcessor::shortcutIndex()
{
    QFETCH(int, count);
    QFETCH(double, y);
    QFETCH(int, index);
    QCOMPARE(Processor::shortcutIndex(1000, 17000, count, y), index);
}

void TestProcessor::shortcutFiresOnceAndConsumesUntilLift()
{
    connectLink();
    QCOMPARE(dispatch(packetOf({leftKey(4)})), Summary());
    // The command is 1000 plus the key index.
    QCOMPARE(nextMessage(), hex(command(1004)));
    // Latched: the contact is consumed wherever it goes, and fires nothing more.
    QCOMPARE(dispatch(packetOf({{1, 9000, 9000}})), Summary());
    // Well beyond the debounce time, so it is the latch alone that keeps the key from firing
    // again.
    m_clock->advance(1000);
    QCOMPARE(dispatch(packetOf({leftKey(4)})), Summary());
    QVERIFY(m_processor->isShortcutLatched());
    QCOMPARE(dispatch(lifted()), Summary());
    QVERIFY(!m_processor->isShortcutLatched());
    QVERIFY(m_peer->noMessageWithin(50));
    // Afterwards touches are ordinary again.
    QCOMPARE(dispatch(packetOf({{1, 9000, 9000}})), Summary({Down}));
    // The right strip uses the same indexes.
    dispatch(lifted());
    m_clock->advance(1000);
    // (12500 - 1000) / 1000 is 11.5, which is key 11 and command 1011.
    QCOMPARE(dispatch(packetOf({{1, 32300, 12500}})), Summary());
    QCOMPARE(nextMessage(), hex(command(1011)));
}

// A hit needs exactly one contact in state 1 inside a strip that is switched on. Contacts in state
// 2 are not counted, and points on the edge of the strip are outside.
void TestProcessor::shortcutHitRules_data()
{
    QTest::addColumn<TouchPacket>("packet");
    QTest::addColumn<bool>("leftOn");
    QTest::addColumn<bool>("rightOn");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("one contact in a key") << packetOf({leftKey(2)}) << true << true << true;
    QTest::newRow("two contacts in the strip") << packetOf({leftKey(2), leftKey(5)}) << true << true << false;
    QTest::newRow("one down, one hovering") << packetOf({leftKey(2), leftKey(5, 2)}) << true << true << true;
    QTest::newRow("on the left edge") << packetOf({{1, 100, 3500}}) << true << true << false;
    QTest::newRow("on the top edge") << packetOf({{1, 300, 1000}}) << true << true << false;
    QTest::newRow("left strip off") << packetOf({leftKey(2)}) << false << true << false;
    QTest::newRow("right strip") << packetOf({{1, 32300, 3500}}) << false << true << true;
    QTest::newRow("right strip off") << packetOf({{1, 32300, 3500}}) << true << false << false;
    QTest::newRow("hovering only") << packetOf({leftKey(2, 2)}) << true << true << false;
}

// Asks detectShortcut() directly, so the answer does not depend on a link or on what the mouse
// emulation does with the packet.
void TestProcessor::shortcutHitRules()
{
    QFETCH(TouchPacket, packet);
    QFETCH(bool, leftOn);
    QFETCH(bool, rightOn);
    QFETCH(bool, consumed);
    m_config->enable_left_shortcut = leftOn;
    m_config->enable_right_shortcut = rightOn;
    TouchPacket p = packet;
    QCOMPARE(m_processor->detectShortcut(p), consumed);
}

// Hits on a key are measured from the last accepted one: 150 ms is too soon, 200 ms is enough. The
// refused touch at 150 ms does not restart the period, or the one at 200 ms would be only 50 ms
// late and refused too.
void TestProcessor::shortcutDebounce()
{
    connectLink();
    dispatch(packetOf({leftKey(3)}));
    QCOMPARE(nextMessage(), hex(command(1003)));
    dispatch(lifted());
    // 150 ms later the touch is an ordinary one.
    m_clock->advance(150);
    QCOMPARE(dispatch(packetOf({leftKey(3)})), Summary({Down}));
    // The lift matters for the next hit as well: a key is hit only from idle or hover, not while
    // the left button is held.
    QCOMPARE(dispatch(lifted()), Summary({Up}));
    QVERIFY(m_peer->noMessageWithin(50));
    // 200 ms after the accepted hit it fires again.
    m_clock->advance(50);
    QCOMPARE(dispatch(packetOf({leftKey(3)})), Summary());
    QCOMPARE(nextMessage(), hex(command(1003)));
}

// Key 14 was chosen as the locate key in init(). It sends an event to the receiver instead of a
// command to the application, and only when the finger leaves, however many packets the touch
// lasted.
void TestProcessor::locateShortcutTogglesOnLift()
{
    connectLink();
    dispatch(packetOf({leftKey(14)}));
    dispatch(packetOf({leftKey(14)}));
    // Delivers an event that might already be waiting, so the empty list below means none was
    // posted, not just that none has arrived.
    QCoreApplication::processEvents();
    QVERIFY(m_recorder->types.isEmpty());
    dispatch(lifted());
    QTRY_COMPARE(m_recorder->types, QList<int>({1007}));
    // No message for the locate key.
    QVERIFY(m_peer->noMessageWithin(50));
}

void TestProcessor::shortcutWithoutLinkStillConsumes()
{
    QCOMPARE(dispatch(packetOf({leftKey(1)})), Summary());
    QCOMPARE(dispatch(lifted()), Summary());
    // Only from idle or hover: with the left button held no key is hit.
    m_clock->advance(1000);
    dispatch(packetOf({{1, 9000, 9000}}));
    // The key contact continues the drag, so it comes out as a plain move.
    QCOMPARE(dispatch(packetOf({leftKey(1)})), Summary({0x8001}));
}

// Only bits that rise against the previous packet count, and the command is 5 minus the bit
// number: bit 0 gives 5, bit 3 gives 2. In 0x06 bits 1 and 2 rise together, and only bit 1 is
// reported, as 4.
void TestProcessor::penHolder_data()
{
    QTest::addColumn<QVector<int>>("flags");
    QTest::addColumn<QVector<int>>("commands");
    QTest::newRow("two rise: lowest only") << QVector<int> {0x06} << QVector<int> {4};
    QTest::newRow("falling sends nothing") << QVector<int> {0x06, 0x00} << QVector<int> {4};
    QTest::newRow("each slot") << QVector<int> {0x01, 0x00, 0x02, 0x00, 0x04, 0x00, 0x08} << QVector<int> {5, 4, 3, 2};
    // The second 0x01 changes nothing. In 0x09 bit 0 was already set, so only bit 3 is new and
    // gives 2.
    QTest::newRow("held bit stays quiet") << QVector<int> {0x01, 0x01, 0x09} << QVector<int> {5, 2};
    QTest::newRow("higher bits ignored") << QVector<int> {0xF0} << QVector<int> {};
}

// The packets are all dispatched before the first message is read. The messages must then come in
// the order of the rising bits, with none left over.
void TestProcessor::penHolder()
{
    QFETCH(QVector<int>, flags);
    QFETCH(QVector<int>, commands);
    connectLink();
    g_deviceInfo.deviceType = 1;
    for (int f : flags)
        dispatch(packetOf({}, quint8(f)));
    for (int c : commands)
        QCOMPARE(nextMessage(), hex(command(c)));
    QVERIFY(m_peer->noMessageWithin(50));
}

// The log shows the rising bit that was picked, not the raw flags: 0x06 is logged as 0x02. The
// packet with 0x00 adds no line, hence two lines for three packets.
void TestProcessor::penHolderLogsWithoutLink()
{
    g_deviceInfo.deviceType = 1;
    CapturedLog log;
    dispatch(packetOf({}, 0x06));
    dispatch(packetOf({}, 0x00));
    dispatch(packetOf({}, 0x08));
    QCOMPARE(log.count(QStringLiteral("Debug: Penholder value: ")), 2);
    QVERIFY(log.lines().contains(QStringLiteral("Debug: Penholder value: 0x02")));
    QVERIFY(log.lines().contains(QStringLiteral("Debug: Penholder value: 0x08")));
    // Other device types have no pen holder.
    g_deviceInfo.deviceType = 33;
    // Clears the flags first, so that bit 0 in the next packet is a real rise and only the device
    // type can explain the silence.
    dispatch(packetOf({}, 0x00));
    dispatch(packetOf({}, 0x01));
    QCOMPARE(log.count(QStringLiteral("Debug: Penholder value: ")), 2);
}

void TestProcessor::quickStart_data()
{
    QTest::addColumn<QString>("fileName"); // created in a temporary folder
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("configured"); // "%1" is the folder
    QTest::addColumn<QString>("running");    // in the process table
    QTest::addColumn<double>("size");        // width and height, device units
    QTest::addColumn<bool>("started");

    // clang-format off
    QTest::newRow("not running") << "board" << true << "%1/board" << "editor" << 5000.0 << true;
    // The running program is compared by name without regard to case, so "BOARD" counts as "Board"
    // and no second copy is started.
    QTest::newRow("already running, other case") << "Board" << true << "%1/Board" << "BOARD" << 5000.0 << false;
    QTest::newRow("relative path") << "board" << true << "board" << "" << 5000.0 << false;
    QTest::newRow("not executable") << "board" << false << "%1/board" << "" << 5000.0 << false;
    QTest::newRow("missing file") << "board" << true << "%1/other" << "" << 5000.0 << false;
    // A folder normally has its execute permission set, so that permission alone must not be
    // enough to accept the path.
    QTest::newRow("folder") << "board" << true << "%1" << "" << 5000.0 << false;
    QTest::newRow("empty path") << "board" << true << "" << "" << 5000.0 << false;
    // 4000 units are exactly 40 mm, and the size has to be above the threshold.
    QTest::newRow("small contact") << "board" << true << "%1/board" << "" << 4000.0 << false;
    // clang-format on
}

void TestProcessor::quickStart()
{
    QFETCH(QString, fileName);
    QFETCH(bool, executable);
    QFETCH(QString, configured);
    QFETCH(QString, running);
    QFETCH(double, size);
    QFETCH(bool, started);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile program(folder.filePath(fileName));
    // Opening for writing creates the file. It stays empty, as only its existence and permissions
    // matter: the fake process control never runs it.
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    if (executable)
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Only paths with the placeholder go through arg(), which prints a warning when there is
    // nothing to replace.
    const QString path = configured.contains(QLatin1String("%1")) ? configured.arg(folder.path()) : configured;

    FakeProcessControl processes;
    if (!running.isEmpty())
        processes.processes.insert(running, 77);
    m_processor->setProcessControl(&processes);
    m_processor->setQuickStartPath(path);
    m_config->enable_quick_start = true;
    // The eraser reacts to the same kind of contact, so it is switched off to leave quick start as
    // the only reaction to the palm.
    m_config->enable_gesture_eraser = false;

    // 4000 units at 10 um are 40 mm: not more than the 40 mm thresholds.
    dispatch(packetOf({{1, 9000, 9000, size, size}}));
    dispatch(packetOf({{1, 9000, 9000, size, size}}));
    if (started) {
        // Found running by the second packet.
        QCOMPARE(processes.starts.size(), 1);
        // The program is started by its full path, with its own folder as the second argument.
        QCOMPARE(processes.starts[0].first, folder.filePath(fileName));
        QCOMPARE(processes.starts[0].second, folder.path());
        // The process table is searched once per packet, by the bare file name and not the path.
        // The second search finds the program, so it is not started twice.
        QCOMPARE(processes.lookups, QStringList({fileName, fileName}));
    } else {
        QVERIFY(processes.starts.isEmpty());
    }

    // Switched off: nothing.
    processes.starts.clear();
    // With the table empty the program would be started again, so the switch alone must prevent
    // it.
    processes.processes.clear();
    m_config->enable_quick_start = false;
    dispatch(packetOf({{1, 9000, 9000, size, size}}));
    QVERIFY(processes.starts.isEmpty());
}

// The message goes out on the first palm packet, and the eraser then stays active until a packet
// without contacts. No time passes in this test, so it is that packet, not a delay, that allows
// the next message.
void TestProcessor::eraserFiresOncePerTouch()
{
    connectLink();
    m_config->enable_gesture_eraser = true;
    // Width 5000, height 6000 units: 50 x 60 mm; the larger is the size.
    const TouchPacket palm = packetOf({{1, 9000, 9000, 5000, 6000}});
    // Twelve bytes: the command message with value 1, followed by the palm size in device units,
    // not in millimetres.
    const QByteArray eraser = hex(command(1) + le32(6000));
    dispatch(palm);
    QVERIFY(m_processor->isEraserActive());
    QCOMPARE(nextMessage(), eraser);
    dispatch(palm);
    dispatch(palm);
    QVERIFY(m_peer->noMessageWithin(50));
    // Two contacts keep it armed; only a packet without contacts ends it.
    dispatch(packetOf({{1, 9000, 9000, 5000, 6000}, {1, 12000, 9000}}));
    QVERIFY(m_processor->isEraserActive());
    dispatch(lifted());
    QVERIFY(!m_processor->isEraserActive());
    // (The end of the two-finger packets lifts the touch points.)
    QCOMPARE(nextMessage(), hex(QByteArray("\xc8\x01\x00\x00", 4) + QByteArray(24, '\0')));
    dispatch(palm);
    QCOMPARE(nextMessage(), eraser);
    // A palm narrower than the threshold in one direction is no palm.
    dispatch(lifted());
    // The width is exactly 40 mm and so not above the threshold, although the height is 90 mm.
    // Both directions must pass.
    dispatch(packetOf({{1, 9000, 9000, 4000, 9000}}));
    QVERIFY(m_peer->noMessageWithin(50));
}

// With a touch output the eraser pauses and empties the queue, so old palm packets do not follow
// it. With the mouse it does neither, and the three queued packets stay.
void TestProcessor::eraserOutputsAndFlush_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QVector<int>>("sleeps");
    QTest::addColumn<int>("queueLeft");
    QTest::newRow("injection") << "injection" << QVector<int> {100} << 0;
    QTest::newRow("digitizer") << "digitizer" << QVector<int> {200, 100} << 0;
    QTest::newRow("mouse") << "mouse" << QVector<int> {} << 3;
}

void TestProcessor::eraserOutputsAndFlush()
{
    QFETCH(QString, output);
    QFETCH(QVector<int>, sleeps);
    QFETCH(int, queueLeft);

    RecordingTouchInjector injector;
    RecordingDigitizer device;
    VirtualDriverCommunicator digitizer(&device, m_processor->touchOutputMapping());
    std::atomic<bool> mouseMode {true};
    if (output == QLatin1String("injection"))
        QVERIFY(m_processor->initInjection(&injector, mouseMode));
    if (output == QLatin1String("digitizer")) {
        QVERIFY(digitizer.open());
        m_processor->setVirtualDriver(&digitizer);
    }
    // This switch alone sends the "mouse" row to the mouse emulation, as no touch output is set up
    // there.
    m_config->enable_screen_touch = output != QLatin1String("mouse");
    m_config->enable_gesture_eraser = true;
    PacketQueue queue;
    for (int i = 0; i < 3; ++i)
        queue.append(new TouchPacket(packetOf({{1, 9000, 9000, 5000, 5000}})));
    m_processor->setPacketQueue(&queue);

    // Dispatched directly, with no thread taking packets from the queue, so a change in the
    // queue's size can only come from the eraser.
    dispatch(packetOf({{1, 9000, 9000, 5000, 5000}}));
    QCOMPARE(m_sleeps, sleeps);
    QCOMPARE(queue.size(), queueLeft);
    if (output == QLatin1String("injection")) {
        // The palm went down, then the all-lifted packet lifted it.
        QCOMPARE(injector.packets().size(), 2);
        QCOMPARE(int(injector.packets()[0].points[0].state), 1);
        QCOMPARE(int(injector.packets()[1].points[0].state), 0);
    } else if (output == QLatin1String("mouse")) {
        // Pressed, then released by the all-lifted packet.
        QCOMPARE(m_sink->summary(), Summary({Down, Up}));
    } else {
        QVERIFY(device.reports.size() >= 2);
        // The last report lifts contact A (flags 0).
        QCOMPARE(int(device.reports.last()[1]), 0);
        // Byte 1 of a report holds the contact's flags: 3 in the first report, where the palm goes
        // down, and 0 in the last.
        QCOMPARE(int(device.reports.first()[1]), 3);
    }
}

void TestProcessor::calibrationModesOnlySample_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("sampled");
    QTest::newRow("locate screen") << 0 << true;
    QTest::newRow("locate shortcut") << 1 << true;
    QTest::newRow("normal") << 2 << false;
}

// One packet that could trigger several features at once. In the two calibration modes it reaches
// only the sample hook: no mouse event and no message.
void TestProcessor::calibrationModesOnlySample()
{
    QFETCH(int, mode);
    QFETCH(bool, sampled);
    connectLink();
    QVector<double> seen;
    int resets = 0;
    // The first function receives each sampled packet, the second is called by resetSampling().
    m_processor->setSampleHook([&seen](const TouchPacket &p) { seen << p.points[0].x; }, [&resets] { ++resets; });
    m_processor->setMode(ProcessorMode(mode));
    m_config->enable_quick_start = true;
    m_config->enable_gesture_eraser = true;
    g_deviceInfo.deviceType = 1;
    // A shortcut key, a palm and a pen-holder bit at once.
    const Summary events = dispatch(packetOf({{1, 300, 3500, 5000, 5000}}, 0x01));
    if (sampled) {
        QCOMPARE(seen, QVector<double>({300}));
        QCOMPARE(events, Summary());
        QVERIFY(m_peer->noMessageWithin(50));
        m_processor->resetSampling();
        QCOMPARE(resets, 1);
    } else {
        QVERIFY(seen.isEmpty());
        // In normal mode the first message is that of the shortcut key: y = 3500 lies in key 2,
        // hence 1002. The palm and the pen-holder bit do not come before it.
        QCOMPARE(nextMessage(), hex(command(1002)));
    }
}

// Injection wins over the digitizer, and the mouse is used when neither is present. With screen
// touch off the mouse is used even though both are present.
void TestProcessor::outputSelection_data()
{
    QTest::addColumn<bool>("injection");
    QTest::addColumn<bool>("digitizer");
    QTest::addColumn<bool>("screenTouch");
    QTest::addColumn<QString>("used");
    QTest::newRow("injection") << true << true << true << "injection";
    QTest::newRow("digitizer") << false << true << true << "digitizer";
    QTest::newRow("screen touch off") << true << true << false << "mouse";
    QTest::newRow("no touch output") << false << false << true << "mouse";
}

void TestProcessor::outputSelection()
{
    QFETCH(bool, injection);
    QFETCH(bool, digitizer);
    QFETCH(bool, screenTouch);
    QFETCH(QString, used);
    RecordingTouchInjector injector;
    RecordingDigitizer device;
    VirtualDriverCommunicator communicator(&device, m_processor->touchOutputMapping());
    std::atomic<bool> mouseMode {true};
    if (injection)
        QVERIFY(m_processor->initInjection(&injector, mouseMode));
    if (digitizer) {
        QVERIFY(communicator.open());
        m_processor->setVirtualDriver(&communicator);
    }
    m_config->enable_screen_touch = screenTouch;
    const Summary events = dispatch(packetOf({{1, 9000, 9000}}));
    // Each of the three lines checks both ways: the chosen output received the touch and the other
    // two did not.
    QCOMPARE(!injector.packets().isEmpty(), used == QLatin1String("injection"));
    QCOMPARE(!device.reports.isEmpty(), used == QLatin1String("digitizer"));
    QCOMPARE(events == Summary({Down}), used == QLatin1String("mouse"));
}

void TestProcessor::cameraFlip_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Both axes are mirrored within 0..32767 before the usual doubling: 9000 becomes 23767 and is
    // sent as 47534, 12000 becomes 20767 and is sent as 41534.
    QTest::newRow("type 64 flipped") << 64 << true << 2 * (32767 - 9000) << 2 * (32767 - 12000);
    QTest::newRow("type 64 not asked") << 64 << false << 18000 << 24000;
    // The setting has no effect on other device types, so the position is only doubled.
    QTest::newRow("other type") << 33 << true << 18000 << 24000;
}

void TestProcessor::cameraFlip()
{
    QFETCH(int, deviceType);
    QFETCH(bool, flip);
    QFETCH(int, x);
    QFETCH(int, y);
    g_deviceInfo.deviceType = quint8(deviceType);
    m_config->camera_flipv = flip;
    dispatch(packetOf({{1, 9000, 12000}}));
    QCOMPARE(m_sink->events(), QVector<RecordingInputSink::Event>({RecordingInputSink::mouse(0x8003, x, y)}));
}

void TestProcessor::touchPointsInMultiWrite()
{
    connectLink();
    // In this mode touch points are sent from the first packet on. With it off they wait for a
    // second two-finger packet, as touchPointsFromSecondTwoFingerPacket() shows.
    m_link->setMultiWriteMode(true);
    m_config->screenWidth = 1920;
    m_config->screenHeight = 1080;
    dispatch(packetOf({{1, 16000, 8000}, {2, 30000, 100}}));
    // After c8 and the count 2 comes a 24-byte record per contact: the state, a zero, then x and y
    // as doubles in screen pixels. x = 16000 gives 16000 * 1920 / 32767, about 937.53. Bytes are
    // compared, so the order of the arithmetic matters: rounding could differ otherwise.
    const QByteArray expected = QByteArray("\xc8\x02\x00\x00", 4) + le32(1) + le32(0) + le64(16000.0 * 1920 / 32767)
                                + le64(8000.0 * 1080 / 32767) + le32(2) + le32(0) + le64(30000.0 * 1920 / 32767)
                                + le64(100.0 * 1080 / 32767);
    QCOMPARE(nextMessage(), hex(expected));
    // Each packet goes out, and the mouse still follows.
    QCOMPARE(m_sink->summary(), Summary({Down}));
    dispatch(lifted());
    // A lift is one record of zeros, not one for each contact that was down.
    QCOMPARE(nextMessage(), hex(QByteArray("\xc8\x01\x00\x00", 4) + le32(0) + le32(0) + le64(0) + le64(0)));
}

// Here multi-write mode is not switched on. Only the second packet in a row with two fingers is
// sent, and a single lift message ends the series.
void TestProcessor::touchPointsFromSecondTwoFingerPacket()
{
    connectLink();
    const TouchPacket two = packetOf({{1, 1000, 1000}, {1, 1050, 1000}});
    dispatch(two);
    QVERIFY(m_peer->noMessageWithin(50));
    dispatch(two);
    QByteArray m = m_peer->nextReply(2000);
    QCOMPARE(m.left(4), QByteArray("\xc8\x02\x00\x00", 4));
    // 4 header bytes and two records of 24 bytes.
    QCOMPARE(m.size(), 4 + 2 * 24);
    // The first packet without a second finger lifts every point.
    dispatch(packetOf({{1, 1000, 1000}}));
    m = m_peer->nextReply(2000);
    QCOMPARE(m.size(), 4 + 24);
    // Bytes 4 to 7 hold the state of the first record; 0 means lifted, although one finger is
    // still down.
    QCOMPARE(m.mid(4, 4), le32(0));
    dispatch(packetOf({{1, 1000, 1000}}));
    QVERIFY(m_peer->noMessageWithin(50));
}

void TestProcessor::appendWakesTheThreadAndOrderHolds()
{
    PacketQueue queue;
    // Guards "seen", which the hook fills on the processing thread while the test reads it.
    std::mutex mutex;
    QVector<double> seen;
    m_processor->setPacketQueue(&queue);
    // In this mode packets go to the sample hook and nowhere else, which makes it a simple probe
    // for order and delivery.
    m_processor->setMode(ProcessorModeLocateScreen);
    m_processor->setSampleHook([&](const TouchPacket &p) {
        // The queue's lock is free while a packet is dispatched: this would
        // deadlock otherwise.
        const int queued = queue.size();
        Q_UNUSED(queued);
        std::lock_guard<std::mutex> lock(mutex);
        seen << p.points[0].x;
    });
    // With a bound far longer than the test may run, only the wake on append
    // can deliver the packets, and only the wake on stop can end the thread.
    m_processor->setQueueWaitMs(600000);
    m_processor->start();
    // Gives the thread time to reach its wait on the empty queue, so the appends have a sleeping
    // thread to wake.
    QTest::qWait(20);
    for (int i = 1; i <= 5; ++i)
        queue.append(new TouchPacket(packetOf({{1, double(i), 0}})));
    // The condition is a function called on the spot, so the mutex is held only for one look and
    // not while the macro waits. Holding it longer would block the hook.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return seen.size() == 5;
        }(),
        5000);
    {
        std::lock_guard<std::mutex> lock(mutex);
        QCOMPARE(seen, QVector<double>({1, 2, 3, 4, 5}));
    }
    QTest::qWait(20);
    // A second round after an idle spell: the thread must have gone back to waiting and be
    // wakeable again.
    queue.append(new TouchPacket(packetOf({{1, 6, 0}})));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return seen.size() == 6;
        }(),
        5000);
    // Idle again in the wait, which only the stop's wake can end in time.
    QTest::qWait(20);
    QVERIFY(m_processor->stop());
    QVERIFY(m_processor->isFinished());
}

// Runs the same processor twice, first with touch output and then with the mouse. It must let go
// of whatever is down when it stops, and must be able to start again.
void TestProcessor::stopReleasesHeldButtonAndContacts()
{
    RecordingTouchInjector injector;
    std::atomic<bool> mouseMode {true};
    QVERIFY(m_processor->initInjection(&injector, mouseMode));
    PacketQueue queue;
    m_processor->setPacketQueue(&queue);
    m_processor->start();

    // Touch output first: a contact is down when the thread stops.
    m_config->enable_screen_touch = true;
    queue.append(new TouchPacket(packetOf({{1, 9000, 9000}})));
    QTRY_VERIFY(queue.isEmpty());
    QVERIFY(m_processor->stop());
    // The touch itself and the lift made by stopping. No lift was ever queued.
    QCOMPARE(injector.packets().size(), 2);
    QCOMPARE(int(injector.packets().last().points[0].state), 0);

    // Mouse emulation: the left button is held when the thread stops.
    m_config->enable_screen_touch = false;
    m_processor->start();
    queue.append(new TouchPacket(packetOf({{1, 9000, 9000}})));
    QTRY_VERIFY(queue.isEmpty());
    QVERIFY(m_processor->stop());
    // The sink was not cleared between the two runs, so this also shows that the touch run sent no
    // mouse events.
    QCOMPARE(m_sink->summary(), Summary({Down, Up}));
    QCOMPARE(m_processor->mouseState(), MouseStateIdle);
}

// The reset is requested from the test's thread while the processing thread is running. The
// release must come before the press of the next packet, so the old drag does not continue into
// the new touch.
void TestProcessor::resetRequestWhileRunning()
{
    RecordingInputSink sink;
    m_processor->setInputSink(&sink);
    PacketQueue queue;
    m_processor->setPacketQueue(&queue);
    m_processor->start();
    queue.append(new TouchPacket(packetOf({{1, 9000, 9000}})));
    QTRY_COMPARE(sink.summary(), Summary({Down}));
    // The device went away mid-drag; the next device's first touch is a
    // fresh press after the release.
    m_processor->requestReset();
    // Longer than the double-click interval, so the press at the same spot cannot pair with the
    // first touch and add a click.
    m_clock->advance(1000);
    queue.append(new TouchPacket(packetOf({{1, 9000, 9000}})));
    QTRY_VERIFY(queue.isEmpty());
    QVERIFY(m_processor->stop());
    // The last Up comes from stop(), as the second touch is never lifted.
    QCOMPARE(sink.summary(), Summary({Down, Up, Down, Up}));
}

void TestProcessor::endToEndThroughTheSimulatedFrame()
{
    // Frame -> port -> reader thread -> queue -> processing thread -> sink.
    SimulatedFrameRig rig;
    QVERIFY(ProcessorTestSetup::setIdentityEmulation(*rig.config));
    PacketQueue queue;
    FakeFramePort *port = rig.newPort();
    port->setRealWaitMs(60000);
    Driver driver(port, &rig);
    driver.setPacketQueue(&queue);
    RecordingInputSink sink;
    Processor processor(&rig);
    processor.setInputSink(&sink);
    processor.setPacketQueue(&queue);
    // The processing thread is started before the reader, so packets have a consumer from the
    // start.
    processor.start();
    driver.start();
    // Waits until the device is open before the frame reports any touch.
    QTRY_COMPARE(rig.events(), QList<int> {DriverEventDeviceOpened});

    rig.frame.pushR(1, 0, QPoint(16383, 16383));
    rig.frame.pushR(0, 0, QPoint(16383, 16383));
    QTRY_COMPARE(sink.summary(), Summary({Down, Up}));
    // The producer stops first, so nothing is added to the queue after the processing thread has
    // ended.
    QVERIFY(driver.stop());
    QVERIFY(processor.stop());
    const QVector<RecordingInputSink::Event> events = sink.events();
    // 2 * 16383 = 32766. The lift below repeats this position.
    QCOMPARE(events[0], RecordingInputSink::mouse(0x8003, 32766, 32766));
    QCOMPARE(events[1], RecordingInputSink::mouse(0x8005, 32766, 32766));
}

// Runs without a display, on a core application. The moc file has to be included after this class,
// because the class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestProcessor)
#include "tst_processor.moc"
