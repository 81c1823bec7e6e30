// The whole driver end to end: simulated frame -> reader thread -> packet
// queue -> processing thread -> recording outputs, with the real link on
// private sockets and a peer playing the application.
#include "e2erig.h"

#include "settings/config.h"
#include "link/connect2app.h"
#include "device/driver.h"
#include "ui/tray.h"
#include "e2einputsink.h"
#include "platform/paths.h"
#include "pipeline/processor.h"

#include <QAction>
#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {

// The state message is C5, three zero bytes, the state and the frame's type. These tests expect
// state 1 after the frame opens and 2 after it goes away, so state 1 and type 33 would read c5 00
// 00 00 01 21.
QByteArray deviceState(quint8 state, quint8 type)
{
    return QByteArray::fromHex("c5000000") + char(state) + char(type);
}

// The code follows the four head bytes as a little-endian 32-bit number: 1003 is 0x3EB, so the
// message is c2 00 00 00 eb 03 00 00.
QByteArray command(qint32 code)
{
    QByteArray bytes = QByteArray::fromHex("c2000000");
    char le[4];
    qToLittleEndian(code, le);
    return bytes + QByteArray(le, 4);
}

// The messages that arrive within the time, until one equals `wanted`.
bool receives(AppPeer &peer, const QByteArray &wanted, int timeoutMs = 5000)
{
    // Messages before the wanted one are read and dropped, so two expected messages must be asked
    // for in the order they are sent.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // The widget lives on this thread and handles the driver's events only here. Without this
        // call a device-opened event would stay in the queue and its state message would never be
        // sent.
        QCoreApplication::processEvents();
        const QByteArray message = peer.nextMessage(20);
        if (message == wanted)
            return true;
    }
    return false;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void deviceOpenReachesApplicationAndCalibrates();
    void pressAndReleaseAtTheCentreClickTheMouse();
    void edgeShortcutGoesToTheApplicationOnly();
    void multiWriteRequestSwitchesTheFrameAndSendsTouchPoints();
    void screenTouchInjectsEveryPacket();
    void unplugAndReconnect();
};

void TestEndToEnd::deviceOpenReachesApplicationAndCalibrates()
{
    E2eRig rig;
    // The application is there first; the frame comes a little later, so
    // the connected state comes from the device-opened event.
    rig.frame.disconnect();
    rig.start();
    AppPeer peer(rig.socketFolder());
    QVERIFY(peer.connectBoth());
    QTRY_VERIFY(rig.widget()->link()->isConnected());
    // Checked before the frame is plugged in, so the connected state seen below can only come from
    // the reconnect.
    QVERIFY(!g_config->deviceConnected);
    // A port has been made by now, so the reader is already looking for a frame when one appears.
    QTRY_VERIFY(rig.portsMade() >= 1);

    rig.frame.reconnect();
    QVERIFY(receives(peer, deviceState(1, rig.frame.info().type)));
    QTRY_VERIFY(g_config->deviceConnected);
    QVERIFY(!rig.widget()->isBlinking());
    QCOMPARE(rig.widget()->tray()->locateScreenAction()->isEnabled(), true);

    // No stored calibration: the default one is computed and written.
    QVERIFY(!g_config->locatorData()->isZero());
    // Each poll builds a new QFile and so reads the size afresh; a missing file counts as 0 and
    // the wait goes on.
    QTRY_COMPARE(QFile(Paths::writablePath(QStringLiteral("checkdata"))).size(), qint64(112));
}

void TestEndToEnd::pressAndReleaseAtTheCentreClickTheMouse()
{
    E2eRig rig;
    rig.start();
    QTRY_VERIFY(g_config->deviceConnected);

    // Device coordinates run to 32767, so 16384 is the middle to within one unit.
    const QPoint centre(16384, 16384);
    // The two numbers are the states of the first and second finger: here the first goes down (1)
    // and then up (0), and the second stays at 0.
    rig.frame.pushR(1, 0, centre);
    rig.frame.pushR(0, 0, centre);
    QTRY_COMPARE(rig.mouse.count(), 2);
    const QVector<E2eInputSink::MouseEvent> events = rig.mouse.mouseEvents();
    QCOMPARE(events.at(0).flags, 0x8003u);
    QCOMPARE(events.at(1).flags, 0x8005u);
    for (const E2eInputSink::MouseEvent &e : events) {
        // 0..65534 across the primary screen; the default calibration puts
        // the frame's centre at the screen's centre.
        QVERIFY2(qAbs(e.x - 32767) < 200, qPrintable(QString::number(e.x)));
        // The centre gives about 16384 / 32767 * 65534 = 32768. The margin of 200 is some 0.3% of
        // the range, enough for rounding in the calibration.
        QVERIFY2(qAbs(e.y - 32767) < 200, qPrintable(QString::number(e.y)));
    }
    QVERIFY(rig.injector.count() == 0);
}

void TestEndToEnd::edgeShortcutGoesToTheApplicationOnly()
{
    E2eRig rig;
    // The shortcut strips are off by default, so the setting is made before the program starts.
    rig.setSetting(QStringLiteral("enable_shortcut"), true);
    rig.start();
    AppPeer peer(rig.socketFolder());
    QVERIFY(peer.connectBoth());
    QTRY_VERIFY(rig.widget()->link()->isConnected());
    QTRY_VERIFY(g_config->deviceConnected);
    // This is a copy, so the key's place is worked out from one set of strips even if the config
    // publishes another.
    const ShortcutStrips strips = *g_config->shortcutRects();
    QVERIFY(!strips.isZero());

    // A key of the left strip other than the locate key.
    const int count = g_config->shortcut_count;
    const int key = 3;
    QVERIFY(key != g_config->shortcut_index_for_locate);
    // A strip holds left, top, right and bottom, and its keys share the height evenly. With top
    // 1000, bottom 9000 and 8 keys a slice is 1000, and key 3 is touched at 1000 + 3.5 * 1000 =
    // 4500, half a slice from its neighbours.
    const double slice = (strips.left[3] - strips.left[1]) / count;
    const QPoint inKey(int((strips.left[0] + strips.left[2]) / 2), int(strips.left[1] + (key + 0.5) * slice));
    rig.frame.pushR(1, 0, inKey);
    rig.frame.pushR(0, 0, inKey);
    // Keys count from 0 and the command is 1000 plus the key, so key 3 must arrive as 1003.
    QVERIFY(receives(peer, command(1000 + key)));
    QCOMPARE(rig.mouse.count(), 0);
}

void TestEndToEnd::multiWriteRequestSwitchesTheFrameAndSendsTouchPoints()
{
    E2eRig rig;
    // Starting from the frame's present info changes its abilities and nothing else.
    SimulatedFrame::Info info = rig.frame.info();
    info.abilities = 0x02; // can switch multi-write
    rig.frame.setInfo(info);
    rig.start();
    AppPeer peer(rig.socketFolder());
    QVERIFY(peer.connectBoth());
    QTRY_VERIFY(rig.widget()->link()->isConnected());
    QTRY_VERIFY(g_config->deviceConnected);

    // Opening the frame also sends commands. With the log emptied, the switch command found below
    // must come from the application's request.
    rig.frame.clearCommandLog();
    QVERIFY(peer.sendBytes(QByteArray::fromHex("02010000")));
    QTRY_VERIFY(rig.frame.commandHeads().contains(QStringLiteral("5d9b01f9")));
    QTRY_VERIFY(rig.widget()->link()->isMultiWriteMode());
    // Touches are pushed only when the frame has its command, the link is in multi-write mode and
    // the reader runs; earlier ones could be handled under the old mode.
    QTRY_VERIFY(rig.widget()->driver()->isRunning());

    // Two fingers, twice: touch points from the second packet on.
    rig.frame.pushR(1, 1, QPoint(10000, 10000), QPoint(20000, 20000));
    rig.frame.pushR(5, 5, QPoint(10100, 10100), QPoint(20100, 20100));
    QElapsedTimer timer;
    timer.start();
    QByteArray message;
    // Other messages may come first and are passed over. An empty read does not start with C8
    // either, so the loop runs on until the time is up.
    while (timer.elapsed() < 5000 && !message.startsWith(char(0xC8))) {
        QCoreApplication::processEvents();
        message = peer.nextMessage(20);
    }
    QVERIFY2(message.startsWith(char(0xC8)), message.toHex().constData());
    QCOMPARE(quint8(message.at(1)), quint8(2));
}

void TestEndToEnd::screenTouchInjectsEveryPacket()
{
    E2eRig rig;
    rig.setSetting(QStringLiteral("enable_screen_touch"), true);
    rig.setSetting(QStringLiteral("enable_usb_mouse"), false);
    rig.start();
    QTRY_VERIFY(g_config->deviceConnected);
    // The start can turn this setting off when the machine has no touch output, which would make
    // the rest of the test meaningless.
    QVERIFY(g_config->enable_screen_touch);

    // One finger goes through the states 1, 5, 0 and 6, and each must come out as a packet of its
    // own with its state unchanged.
    rig.frame.pushR(1, 0, QPoint(16384, 16384));
    rig.frame.pushR(5, 0, QPoint(16484, 16384));
    rig.frame.pushR(0, 0, QPoint(16484, 16384));
    rig.frame.pushR(6, 0, QPoint(16484, 16384));
    QTRY_COMPARE(rig.injector.count(), 4);
    const QVector<TouchPacket> packets = rig.injector.packets();
    const quint8 states[] = {1, 5, 0, 6};
    const int width = g_config->screenWidth;
    const int height = g_config->screenHeight;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(packets.at(i).points[0].state, states[i]);
        // The position is not checked for the last packet, state 6. For the others, a move of 100
        // units on a screen 1920 wide is about 6 pixels, within the margin of 10.
        if (i < 3) {
            // Screen pixels, near the centre.
            QVERIFY2(qAbs(packets.at(i).points[0].x - width / 2.0) < 10,
                     qPrintable(QString::number(packets.at(i).points[0].x)));
            QVERIFY2(qAbs(packets.at(i).points[0].y - height / 2.0) < 10,
                     qPrintable(QString::number(packets.at(i).points[0].y)));
        }
    }
    QCOMPARE(rig.mouse.count(), 0);
}

void TestEndToEnd::unplugAndReconnect()
{
    E2eRig rig;
    rig.start();
    AppPeer peer(rig.socketFolder());
    QVERIFY(peer.connectBoth());
    QTRY_VERIFY(rig.widget()->link()->isConnected());
    QTRY_VERIFY(g_config->deviceConnected);
    const quint8 type = rig.frame.info().type;

    // A drag in progress when the frame goes away.
    rig.frame.pushR(1, 0, QPoint(16384, 16384));
    // The press must have come through before the frame goes, or there would be no held button to
    // let go.
    QTRY_COMPARE(rig.mouse.count(), 1);
    rig.frame.clearCommandLog();
    rig.frame.disconnect();
    QVERIFY(receives(peer, deviceState(2, type)));
    QTRY_VERIFY(!g_config->deviceConnected);
    // The held button is let go.
    QTRY_VERIFY(rig.mouse.count() >= 2);
    QCOMPARE(rig.mouse.mouseEvents().last().flags, 0x8005u);

    rig.frame.reconnect();
    QVERIFY(receives(peer, deviceState(1, type)));
    QTRY_VERIFY(g_config->deviceConnected);
    // The log was emptied before the unplugging, so these commands belong to the reconnect. A
    // missing command has index -1, so the check below demands both, the query first.
    const QStringList heads = rig.frame.commandHeads();
    const int query = heads.indexOf(QStringLiteral("5d6301c1"));
    const int init = heads.indexOf(QStringLiteral("5d6508ca"));
    QVERIFY2(query >= 0 && init > query, qPrintable(heads.join(QLatin1Char(' '))));

    // Touches flow again.
    rig.frame.pushR(1, 0, QPoint(16384, 16384));
    rig.frame.pushR(0, 0, QPoint(16384, 16384));
    // The press and its forced release made two events; the new click adds two more.
    QTRY_VERIFY(rig.mouse.count() >= 4);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
