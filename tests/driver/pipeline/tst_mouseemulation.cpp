// Mouse emulation and two-finger gestures, driven packet by packet on a fake
// clock, with the calibration set to identity (calibrated units = device
// units = screen pixels).
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "fakeclock.h"
#include "pipeline/inputsink.h"
#include "pipeline/processor.h"
#include "processortestsetup.h"
#include "recordinginputsink.h"
#include "device/touchpacket.h"

#include <QtTest>

#include <initializer_list>

namespace {

using ProcessorTestSetup::lifted;
using ProcessorTestSetup::packetOf;

using Summary = QVector<qint64>;

// Move is the bare 0x8001 and each button value adds one bit to it: Down is 0x8001 + 0x0002, RUp
// is 0x8001 + 0x0010. Wheel has none of these bits, and the wheel events expected below carry
// position 0, 0 and a step of 30 or -30.
constexpr qint64 Down = 0x8003;
constexpr qint64 Up = 0x8005;
constexpr qint64 RDown = 0x8009;
constexpr qint64 RUp = 0x8011;
constexpr qint64 Move = 0x8001;
constexpr qint64 Wheel = 0x0800;

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of a data table,
// so no mouse state, tap history or clock time passes from one row to the next.
class TestMouseEmulation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stateTable_data();
    void stateTable();
    void eventsGoToTheCurrentPosition();
    void locationWayPicksTheCalibration_data();
    void locationWayPicksTheCalibration();
    void deadBandKeepsCoordinateAndSuppressesMove();
    void doubleClick();
    void slowOrMovedSecondTapIsNoDoubleClick();
    void pressAndHoldRightClick_data();
    void pressAndHoldRightClick();
    void movingAwayCancelsHoldForTheTouch();
    void scrollGesture();
    void pageGestureSendsKeyOnSecondEmptyPacket_data();
    void pageGestureSendsKeyOnSecondEmptyPacket();
    void zoomGesture();
    void gestureFromPressReleasesLeftButton();
    void middleDistanceSendsNothing();
    void keyAndWheelTuples();
    void absoluteCoordinatesClamped_data();
    void absoluteCoordinatesClamped();
    void resetReleasesHeldButtons_data();
    void resetReleasesHeldButtons();

private:
    // Goes straight to emulateMouse() on the test's own thread, so the events are in the sink when
    // it returns. No queue, mode or shortcut handling takes part.
    void feed(const TouchPacket &packet);
    void feed(std::initializer_list<TouchPacket> packets);

    // g_config points to the same object, so a test that changes a field here changes what the
    // processor reads through the global.
    Config *m_config = nullptr;
    FakeClock *m_clock = nullptr;
    RecordingInputSink *m_sink = nullptr;
    Processor *m_processor = nullptr;
};

// The globals and the fake clock are in place before the processor is built, so it never meets a
// null configuration or real time.
void TestMouseEmulation::init()
{
    m_config = new Config;
    g_config = m_config;
    QVERIFY(ProcessorTestSetup::setIdentityEmulation(*m_config));
    g_deviceInfo = DeviceInfo();
    // Type 16 is one of the types without press-and-hold right click (see
    // pressAndHoldRightClick_data), so long touches stay plain left drags unless a test picks
    // another type.
    g_deviceInfo.deviceType = 16;
    m_clock = new FakeClock;
    Clock::setInstance(m_clock);
    m_sink = new RecordingInputSink;
    m_processor = new Processor;
    m_processor->setInputSink(m_sink);
}

// Tears down in order of use: the processor goes first, while its sink, clock and configuration
// still exist. Each global pointer is reset before its object is deleted, so it never points to
// freed memory.
void TestMouseEmulation::cleanup()
{
    delete m_processor;
    delete m_sink;
    Clock::setInstance(nullptr);
    delete m_clock;
    g_config = nullptr;
    delete m_config;
    g_deviceInfo = DeviceInfo();
}

void TestMouseEmulation::feed(const TouchPacket &packet)
{
    // emulateMouse() takes a pointer to a packet it may change, while the caller's packet is
    // const, as the elements of an initializer list are. The copy lets a test feed the same packet
    // again.
    TouchPacket p = packet;
    m_processor->emulateMouse(&p);
}

void TestMouseEmulation::feed(std::initializer_list<TouchPacket> packets)
{
    // The clock stands still between the packets of one call, so a press and lift given together
    // take 0 ms. Time passes only where a test advances it.
    for (const TouchPacket &p : packets)
        feed(p);
}

// One row for each transition: from state "start", a contact in state "g" must send exactly
// "events" and lead to state "next". The number at the start of a row name is the start state.
void TestMouseEmulation::stateTable_data()
{
    QTest::addColumn<QVector<int>>("prelude"); // contact states at (1000, 1000)
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("g"); // contact state at (1500, 1500)
    QTest::addColumn<Summary>("events");
    QTest::addColumn<int>("next");

    const QVector<int> toLeftDown {1};
    // A new processor is already in state 2, so no packet is needed. The check of the start state
    // in stateTable() confirms that.
    const QVector<int> toIdle {};
    const QVector<int> toHover {2};
    const QVector<int> toRightDown {3};
    // State 4 takes two packets: the 3 presses the right button, and the 0 releases it and leads
    // to 4, as the row "3, lift" shows.
    const QVector<int> toRightClicked {3, 0};

    QTest::newRow("1, lift") << toLeftDown << 1 << 0 << Summary {Up} << 2;
    QTest::newRow("1, drag") << toLeftDown << 1 << 1 << Summary {Move} << 1;
    // Contact state 10 acts as a drag only while the left button is held. From states 2, 5 and 3
    // the same contact sends nothing and leaves the state as it was.
    QTest::newRow("1, tap drags") << toLeftDown << 1 << 10 << Summary {Move} << 1;
    // The release comes before the move, so the button is let go at the end of the drag and the
    // hover does not drag anything along.
    QTest::newRow("1, hover") << toLeftDown << 1 << 2 << Summary {Up, Move} << 5;
    // The left button is released before the right one is pressed, so the two are not held at
    // once.
    QTest::newRow("1, right") << toLeftDown << 1 << 3 << Summary {Up, RDown} << 3;
    QTest::newRow("1, skip") << toLeftDown << 1 << 6 << Summary {} << 1;
    QTest::newRow("2, none") << toIdle << 2 << 0 << Summary {} << 2;
    QTest::newRow("2, press") << toIdle << 2 << 1 << Summary {Down} << 1;
    QTest::newRow("2, hover") << toIdle << 2 << 2 << Summary {Move} << 5;
    QTest::newRow("2, right") << toIdle << 2 << 3 << Summary {RDown} << 3;
    QTest::newRow("2, lone tap") << toIdle << 2 << 10 << Summary {} << 2;
    QTest::newRow("5, lift") << toHover << 5 << 0 << Summary {} << 2;
    QTest::newRow("5, press") << toHover << 5 << 1 << Summary {Down} << 1;
    QTest::newRow("5, hover") << toHover << 5 << 2 << Summary {Move} << 5;
    QTest::newRow("5, right") << toHover << 5 << 3 << Summary {RDown} << 3;
    QTest::newRow("5, tap") << toHover << 5 << 10 << Summary {} << 5;
    // Leaving the right button always goes by way of state 4, even on a lift. So a lift from state
    // 3 needs a second empty packet to get back to state 2.
    QTest::newRow("3, lift") << toRightDown << 3 << 0 << Summary {RUp} << 4;
    QTest::newRow("3, down") << toRightDown << 3 << 1 << Summary {RUp} << 4;
    QTest::newRow("3, hover") << toRightDown << 3 << 2 << Summary {RUp} << 4;
    QTest::newRow("3, right") << toRightDown << 3 << 3 << Summary {Move} << 3;
    QTest::newRow("3, tap") << toRightDown << 3 << 10 << Summary {} << 3;
    QTest::newRow("4, lift") << toRightClicked << 4 << 0 << Summary {} << 2;
    // After a right click a finger that is still down only moves the pointer; it does not press
    // the left button. Of the contacts tried here only a lift leaves state 4.
    QTest::newRow("4, down") << toRightClicked << 4 << 1 << Summary {Move} << 4;
    QTest::newRow("4, hover") << toRightClicked << 4 << 2 << Summary {} << 4;
    QTest::newRow("4, right") << toRightClicked << 4 << 3 << Summary {} << 4;
}

// The prelude touches (1000, 1000) and the packet under test (1500, 1500). The 500 units between
// them are far beyond the dead band of 10, so a missing Move cannot be blamed on the band.
void TestMouseEmulation::stateTable()
{
    QFETCH(QVector<int>, prelude);
    QFETCH(int, start);
    QFETCH(int, g);
    QFETCH(Summary, events);
    QFETCH(int, next);

    for (int s : prelude)
        feed(packetOf({{s, 1000, 1000}}));
    QCOMPARE(int(m_processor->mouseState()), start);
    // Drops the events of the prelude, so the comparison sees only what the last packet caused.
    m_sink->clear();
    feed(packetOf({{g, 1500, 1500}}));
    QCOMPARE(m_sink->summary(), events);
    QCOMPARE(int(m_processor->mouseState()), next);
}

// Event positions are twice the calibrated ones: contact (1200, 2300) is sent as (2400, 4600). The
// other tests expect the same factor.
void TestMouseEmulation::eventsGoToTheCurrentPosition()
{
    feed(packetOf({{1, 1000, 2000}}));
    feed(packetOf({{1, 1200, 2300}}));
    feed(lifted());
    QCOMPARE(m_sink->events(), QVector<RecordingInputSink::Event>({RecordingInputSink::mouse(0x8003, 2000, 4000),
                                                                   RecordingInputSink::mouse(0x8001, 2400, 4600),
                                                                   // A lift reports no position: the last one.
                                                                   RecordingInputSink::mouse(0x8005, 2400, 4600)}));
}

// Way 0 gives the doubled contact position. A way that yields no position, such as 1 without cells
// or the unknown 7, still sends the press, but at (0, 0).
void TestMouseEmulation::locationWayPicksTheCalibration_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("projective") << 0 << 2000 << 4000;
    QTest::newRow("piecewise without cells") << 1 << 0 << 0;
    QTest::newRow("unknown way") << 7 << 0 << 0;
}

void TestMouseEmulation::locationWayPicksTheCalibration()
{
    QFETCH(int, way);
    QFETCH(int, x);
    QFETCH(int, y);
    // Set after the processor was built: the way is looked up while a packet is handled, so a
    // change applies to the next packet.
    m_config->location_way = way;
    feed(packetOf({{1, 1000, 2000}}));
    QCOMPARE(m_sink->events(), QVector<RecordingInputSink::Event>({RecordingInputSink::mouse(0x8003, x, y)}));
}

void TestMouseEmulation::deadBandKeepsCoordinateAndSuppressesMove()
{
    feed(packetOf({{1, 1000, 1000}}));
    // 9 units in x is inside the band (10): x stays, y moves.
    feed(packetOf({{1, 1009, 1100}}));
    // The axes are judged separately: x stays at 1000 and is sent as 2000, while y went 100 units
    // and is sent as 2200.
    QCOMPARE(m_sink->events().last(), RecordingInputSink::mouse(0x8001, 2000, 2200));
    // Inside the band on both axes: no move at all.
    m_sink->clear();
    feed(packetOf({{1, 1005, 1105}}));
    QVERIFY(m_sink->events().isEmpty());
    // 10 units is outside (strict).
    feed(packetOf({{1, 1010, 1100}}));
    // The band is measured from the last accepted coordinate, 1000, not from the 1005 of the
    // packet before. From 1005 the step would be 5 and be swallowed, and a slow drag would never
    // move the pointer.
    QCOMPARE(m_sink->events(), QVector<RecordingInputSink::Event>({RecordingInputSink::mouse(0x8001, 2020, 2200)}));
}

// A quick second tap sends its own click plus one extra, so two taps give three Down/Up pairs.
// That uses up the pair, and the next tap counts as a first one again.
void TestMouseEmulation::doubleClick()
{
    feed({packetOf({{1, 1000, 1000}}), lifted()});
    m_clock->advance(500);
    feed({packetOf({{1, 1005, 1000}}), lifted()});
    QCOMPARE(m_sink->summary(), Summary({Down, Up, Down, Up, Down, Up}));
    // The extra click lands where the second touch is; 5 units lie inside
    // the jitter band, so that is the first touch's spot.
    QCOMPARE(m_sink->events()[2], RecordingInputSink::mouse(0x8003, 2000, 2000));

    // A third quick tap starts a new pair...
    m_sink->clear();
    // Without the restart after a completed pair this tap, only 300 ms after the second, would
    // also add a click, and a run of quick taps would send far more clicks than touches.
    m_clock->advance(300);
    feed({packetOf({{1, 1005, 1000}}), lifted()});
    QCOMPARE(m_sink->summary(), Summary({Down, Up}));
    // ...which the fourth completes.
    m_sink->clear();
    m_clock->advance(300);
    feed({packetOf({{1, 1005, 1000}}), lifted()});
    QCOMPARE(m_sink->summary(), Summary({Down, Up, Down, Up}));
}

void TestMouseEmulation::slowOrMovedSecondTapIsNoDoubleClick()
{
    // 800 ms is not less than the interval.
    feed({packetOf({{1, 1000, 1000}}), lifted()});
    m_clock->advance(800);
    feed({packetOf({{1, 1000, 1000}}), lifted()});
    QCOMPARE(m_sink->summary(), Summary({Down, Up, Down, Up}));

    // A first touch that was dragged further than the tolerance.
    m_sink->clear();
    // Long enough that the next touch cannot pair with the taps above; each part of this test
    // starts with a first tap.
    m_clock->advance(5000);
    // The touch goes 100 units away and comes back to where it began. The next tap lands on that
    // same spot in time, so only the memory of the drag can rule out a double click.
    feed({packetOf({{1, 3000, 3000}}), packetOf({{1, 3100, 3000}}), packetOf({{1, 3000, 3000}}), lifted()});
    m_clock->advance(100);
    feed({packetOf({{1, 3000, 3000}}), lifted()});
    QCOMPARE(m_sink->summary(), Summary({Down, Move, Move, Up, Down, Up}));

    // Too far from the previous touch.
    m_sink->clear();
    m_clock->advance(5000);
    feed({packetOf({{1, 3000, 3000}}), lifted()});
    m_clock->advance(100);
    // 80 units from the previous tap is too far, while the 5 units in doubleClick() were accepted.
    feed({packetOf({{1, 3080, 3000}}), lifted()});
    QCOMPARE(m_sink->summary(), Summary({Down, Up, Down, Up}));
}

void TestMouseEmulation::pressAndHoldRightClick_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("rightClick");
    // Types 34 and 35 are neighbours on either side of the rule, so the two lists also pin down
    // where the group starting at 32 ends.
    for (int type : {1, 32, 33, 34, 48, 64})
        QTest::addRow("type %d", type) << type << true;
    for (int type : {0, 2, 16, 35})
        QTest::addRow("type %d", type) << type << false;
}

// The second packet at the same spot starts the timing, not the press itself. From there 2000 ms
// is still too short and 2001 ms fires, at the first packet that arrives after that time; the
// clock alone sends nothing.
void TestMouseEmulation::pressAndHoldRightClick()
{
    QFETCH(int, deviceType);
    QFETCH(bool, rightClick);
    g_deviceInfo.deviceType = quint8(deviceType);

    feed(packetOf({{1, 1000, 1000}})); // press
    feed(packetOf({{1, 1000, 1000}})); // timing starts
    m_clock->advance(2000);
    feed(packetOf({{1, 1000, 1000}})); // not more than the interval yet
    QCOMPARE(m_sink->summary(), Summary({Down}));
    m_clock->advance(1);
    feed(packetOf({{1, 1030, 1000}})); // within tolerance
    m_clock->advance(5000);
    feed(packetOf({{1, 1030, 1000}})); // once only
    feed(lifted());
    if (rightClick) {
        // Right-clicked: the held contact only moves the pointer.
        QCOMPARE(m_sink->summary(), Summary({Down, Move, Up, RDown, RUp, Move}));
        // The right click lands where the contact is now, 2 * 1030 = 2060, not where the finger
        // first went down.
        QCOMPARE(m_sink->events()[4], RecordingInputSink::mouse(0x8011, 2060, 2000));
    } else {
        // For the other types the same packets are a left drag: pressed, moved by 30 units, and
        // released only by the lift.
        QCOMPARE(m_sink->summary(), Summary({Down, Move, Up}));
    }
    QCOMPARE(m_processor->mouseState(), MouseStateIdle);
}

// Once the contact has strayed 81 units, returning to the start does not revive the hold. The 3000
// ms wait would otherwise be enough for a right click.
void TestMouseEmulation::movingAwayCancelsHoldForTheTouch()
{
    g_deviceInfo.deviceType = 1;
    feed({packetOf({{1, 1000, 1000}}), packetOf({{1, 1000, 1000}})});
    feed(packetOf({{1, 1000, 1081}})); // beyond the tolerance
    feed(packetOf({{1, 1000, 1000}})); // back again
    m_clock->advance(3000);
    feed({packetOf({{1, 1000, 1000}}), packetOf({{1, 1000, 1000}})});
    QCOMPARE(m_sink->summary(), Summary({Down, Move, Move}));
    // The next touch may hold again.
    feed(lifted());
    // More than the 800 ms double-click interval, so the new press at the old spot adds no extra
    // click to the events compared below.
    m_clock->advance(5000);
    m_sink->clear();
    feed({packetOf({{1, 1000, 1000}}), packetOf({{1, 1000, 1000}})});
    m_clock->advance(2001);
    feed(packetOf({{1, 1000, 1000}}));
    QCOMPARE(m_sink->summary(), Summary({Down, Up, RDown, RUp}));
}

// Scrolling compares each packet with the one before. After 1009 and 1011, the 1008 counts as 3 up
// from 1011, not 1 up from 1009. So steps under 3 units are lost instead of adding up, unlike in
// zoomGesture().
void TestMouseEmulation::scrollGesture()
{
    // 50 px apart: roam; straight down selects scrolling.
    feed(packetOf({{1, 1000, 1000}, {1, 1050, 1000}}));
    QCOMPARE(m_processor->mouseState(), MouseStateRoam);
    // This packet only chooses the gesture. Its own 3 units send no wheel step.
    feed(packetOf({{1, 1000, 1003}, {1, 1050, 1003}}));
    QCOMPARE(m_processor->mouseState(), MouseStateScroll);
    QVERIFY(m_sink->events().isEmpty());
    feed(packetOf({{1, 1000, 1006}, {1, 1050, 1006}})); // 3 down: forward
    feed(packetOf({{1, 1000, 1009}, {1, 1050, 1009}})); // 3 down: forward
    feed(packetOf({{1, 1000, 1011}, {1, 1050, 1011}})); // 2 down: nothing
    feed(packetOf({{1, 1000, 1008}, {1, 1050, 1008}})); // 3 up: backward
    feed({lifted(2), lifted(2)});
    QCOMPARE(m_sink->events(), QVector<RecordingInputSink::Event>({RecordingInputSink::mouse(Wheel, 0, 0, 30),
                                                                   RecordingInputSink::mouse(Wheel, 0, 0, 30),
                                                                   RecordingInputSink::mouse(Wheel, 0, 0, -30)}));
    QCOMPARE(m_processor->mouseState(), MouseStateIdle);
}

void TestMouseEmulation::pageGestureSendsKeyOnSecondEmptyPacket_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<int>("vk");
    QTest::newRow("left: page up") << -10.0 << 0x25;
    QTest::newRow("right: page down") << 10.0 << 0x27;
}

// The gesture needs three packets: 50 units apart gives roam, a sideways shift of 10 gives page,
// and a further shift fixes the direction. The key waits for the fingers to leave.
void TestMouseEmulation::pageGestureSendsKeyOnSecondEmptyPacket()
{
    QFETCH(double, dx);
    QFETCH(int, vk);
    feed(packetOf({{1, 1000, 1000}, {1, 1050, 1000}}));
    feed(packetOf({{1, 1000 + dx, 1002}, {1, 1050 + dx, 1002}}));
    QCOMPARE(m_processor->mouseState(), MouseStatePage);
    feed(packetOf({{1, 1000 + 2 * dx, 1002}, {1, 1050 + 2 * dx, 1002}}));
    // 13 and 14 are also the key codes that sendKeyEvent() turns into 0x25 and 0x27, as
    // keyAndWheelTuples() shows.
    QCOMPARE(int(m_processor->mouseState()), dx < 0 ? 13 : 14);
    feed(lifted(2));
    QVERIFY(m_sink->events().isEmpty());
    feed(lifted(2));
    QCOMPARE(m_sink->events(), QVector<RecordingInputSink::Event>({RecordingInputSink::key(quint8(vk), 0x45, 1),
                                                                   RecordingInputSink::key(quint8(vk), 0x45, 3)}));
    QCOMPARE(m_processor->mouseState(), MouseStateIdle);
}

// The distance is compared with that of the last step sent: 112 is a step from 100, 117 is not,
// 123 is one because it is 11 from 112. The drop from 123 to 100 makes one step out, however large
// it is.
void TestMouseEmulation::zoomGesture()
{
    // 100 px apart: zoom from the first packet.
    feed(packetOf({{1, 1000, 1000}, {1, 1100, 1000}}));
    QCOMPARE(m_processor->mouseState(), MouseStateZoom);
    feed(packetOf({{1, 1000, 1000}, {1, 1112, 1000}})); // +12: in
    feed(packetOf({{1, 1000, 1000}, {1, 1117, 1000}})); // +5: accumulates
    feed(packetOf({{1, 1000, 1000}, {1, 1123, 1000}})); // +11 since the last step: in
    feed(packetOf({{1, 1000, 1000}, {1, 1100, 1000}})); // -23: out
    // Each step presses and releases the key around its own wheel event, so the key is not left
    // held if the gesture ends at any packet.
    const auto ctrlDown = RecordingInputSink::key(0x11, 0x45, 1);
    const auto ctrlUp = RecordingInputSink::key(0x11, 0x45, 3);
    const auto in = RecordingInputSink::mouse(Wheel, 0, 0, 30);
    const auto out = RecordingInputSink::mouse(Wheel, 0, 0, -30);
    QCOMPARE(m_sink->events(),
             QVector<RecordingInputSink::Event>({ctrlDown, in, ctrlUp, ctrlDown, in, ctrlUp, ctrlDown, out, ctrlUp}));
}

// The first finger has already pressed the left button when the second one arrives. It must be
// released at once, or the whole gesture would drag.
void TestMouseEmulation::gestureFromPressReleasesLeftButton()
{
    feed(packetOf({{1, 1000, 1000}}));
    feed(packetOf({{1, 1000, 1000}, {1, 1050, 1000}}));
    QCOMPARE(m_sink->summary(), Summary({Down, Up}));
    QCOMPARE(m_processor->mouseState(), MouseStateRoam);
}

void TestMouseEmulation::middleDistanceSendsNothing()
{
    // 85 px: neither roam nor zoom, for the whole gesture.
    feed(packetOf({{1, 1000, 1000}, {1, 1085, 1000}}));
    // The distance grows by 23 per packet, from 85 to 200 at i = 5, and both fingers move down by
    // 9 each time. Either would be a zoom or a scroll had the first packet not settled the matter.
    for (int i = 1; i <= 5; ++i)
        feed(packetOf({{1, 1000.0 + 7 * i, 1000.0 + 9 * i}, {1, 1085.0 + 30 * i, 1000.0 + 9 * i}}));
    feed({lifted(2), lifted(2)});
    QVERIFY(m_sink->events().isEmpty());
    QCOMPARE(m_processor->mouseState(), MouseStateIdle);
}

// The second argument picks the action: 0 sends a press (1), 1 a release (3), 17 both, and 5
// nothing. Codes 13 and 14 are translated, 0x41 passes unchanged. The wheel event drops the
// position it was given.
void TestMouseEmulation::keyAndWheelTuples()
{
    m_processor->sendKeyEvent(13, 0);
    m_processor->sendKeyEvent(14, 1);
    m_processor->sendKeyEvent(0x41, 17);
    m_processor->sendKeyEvent(11, 5); // no such kind
    m_processor->sendMouseEvent(1000, 1000, MouseActionWheelBackward);
    QCOMPARE(m_sink->events(), QVector<RecordingInputSink::Event>(
                                   {RecordingInputSink::key(0x25, 0x45, 1), RecordingInputSink::key(0x27, 0x45, 3),
                                    RecordingInputSink::key(0x41, 0x45, 1), RecordingInputSink::key(0x41, 0x45, 3),
                                    RecordingInputSink::mouse(Wheel, 0, 0, -30)}));
}

// The value is doubled, cut to an integer and kept within 0..65534: 1234.7 gives 2469.4 and so
// 2469, and 32767 gives 65534.
void TestMouseEmulation::absoluteCoordinatesClamped_data()
{
    QTest::addColumn<double>("calibrated");
    QTest::addColumn<int>("absolute");
    QTest::newRow("inside") << 1234.7 << 2469;
    QTest::newRow("truncated toward zero") << 0.4 << 0;
    QTest::newRow("negative") << -50.0 << 0;
    QTest::newRow("right edge") << 32767.0 << 65534;
    QTest::newRow("beyond") << 40000.0 << 65534;
    QTest::newRow("huge") << 1e300 << 65534;
    // Infinity goes to 0, not to the upper end like 1e300: values that are not finite are not
    // treated as large coordinates. Converting one to int would be undefined in C++.
    QTest::newRow("infinite") << qInf() << 0;
    QTest::newRow("nan") << qQNaN() << 0;
}

void TestMouseEmulation::absoluteCoordinatesClamped()
{
    QFETCH(double, calibrated);
    QFETCH(int, absolute);
    QCOMPARE(Processor::absoluteCoordinate(calibrated), absolute);
}

void TestMouseEmulation::resetReleasesHeldButtons_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<Summary>("release");
    QTest::newRow("left held") << 1 << Summary {Up};
    QTest::newRow("right held") << 3 << Summary {RUp};
    QTest::newRow("hover") << 2 << Summary {};
}

void TestMouseEmulation::resetReleasesHeldButtons()
{
    QFETCH(int, state);
    QFETCH(Summary, release);
    feed(packetOf({{state, 1000, 1000}}));
    m_sink->clear();
    // With no processing thread running, the release is in the sink as soon as the call returns.
    m_processor->requestReset();
    QCOMPARE(m_sink->summary(), release);
    QCOMPARE(m_processor->mouseState(), MouseStateIdle);
    // The next touch starts afresh.
    m_sink->clear();
    m_clock->advance(1000);
    feed(packetOf({{1, 1000, 1000}}));
    QCOMPARE(m_sink->summary(), Summary({Down}));
}

QTEST_GUILESS_MAIN(TestMouseEmulation)
#include "tst_mouseemulation.moc"
