// The translation of mouse and key tuples into uinput events.
#include "pipeline/inputsink.h"
#include "platform/uinput/uinputinputsink.h"
#include "platform/uinput/uinputtouchgeometry.h"

#include <linux/input-event-codes.h>

#include <QtTest>

using Events = QVector<UinputMtEvent>;
// Qt builds the metatype of a QVector from that of its element, so this declaration is what lets
// Events serve as a test column and be fetched again.
Q_DECLARE_METATYPE(UinputMtEvent)
Q_DECLARE_METATYPE(UinputTouchGeometry)

namespace {

// A SYN_REPORT ends one frame: a reader of the device takes the events before it as happening
// together. Each non-empty expectation below therefore ends with it.
const UinputMtEvent Syn {EV_SYN, SYN_REPORT, 0};

// clang-format off
UinputMtEvent absX(qint32 v) { return {EV_ABS, ABS_X, v}; }
UinputMtEvent absY(qint32 v) { return {EV_ABS, ABS_Y, v}; }
// Value 1 is a press and 0 a release.
UinputMtEvent key(quint16 code, qint32 v) { return {EV_KEY, code, v}; }
UinputMtEvent rel(quint16 code, qint32 v) { return {EV_REL, code, v}; }

// One 1920 x 1080 screen.
UinputTouchGeometry single() { return {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}; }
// The primary screen right of a 1280 x 1024 one, 100 px lower.
UinputTouchGeometry twoScreens() { return {QRect(1280, 100, 1920, 1080), QRect(0, 0, 3200, 1180)}; }
// clang-format on

} // namespace

// Qt Test pairs the slots by name: X_data fills a table, then X runs once for each of its rows. A
// renamed slot needs its _data partner renamed too.
class TestInputSink : public QObject
{
    Q_OBJECT
private slots:
    void mouseTuples_data();
    void mouseTuples();
    void wheelNotchesEvery120();
    void keyTuples_data();
    void keyTuples();
};

// Rows give one tuple and the full event list expected. Coordinates run from 0 to 65535 over the
// primary screen, whatever its size in pixels.
void TestInputSink::mouseTuples_data()
{
    QTest::addColumn<UinputTouchGeometry>("geometry");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<qint32>("x");
    QTest::addColumn<qint32>("y");
    QTest::addColumn<qint32>("wheel");
    QTest::addColumn<Events>("expected");

    // The position comes before the button in the frame, so that the click belongs to the new
    // place and not to the old one.
    QTest::newRow("left down") << single() << 0x8003u << 0 << 0 << 0
                               << Events {absX(0), absY(0), key(BTN_LEFT, 1), Syn};
    QTest::newRow("left up at far corner")
        << single() << 0x8005u << 65535 << 65535 << 0 << Events {absX(1919), absY(1079), key(BTN_LEFT, 0), Syn};
    QTest::newRow("right down") << single() << 0x8009u << 32767 << 32767 << 0
                                << Events {absX(959), absY(539), key(BTN_RIGHT, 1), Syn};
    // 65534 is one short of the top of the range and still has to reach the last column, 1919.
    QTest::newRow("right up") << single() << 0x8011u << 65534 << 0 << 0
                              << Events {absX(1919), absY(0), key(BTN_RIGHT, 0), Syn};
    // 16384 is a quarter of the range and gives 480 of 1920 columns; 49151 is just under three
    // quarters and gives row 809 of 1080.
    QTest::newRow("move") << single() << 0x8001u << 16384 << 49151 << 0 << Events {absX(480), absY(809), Syn};
    // -500 is held at 0 and 99999 at the last row, 1079, so a bad tuple cannot leave the screen.
    QTest::newRow("out of range clamped")
        << single() << 0x8001u << -500 << 99999 << 0 << Events {absX(0), absY(1079), Syn};
    // 30 is a quarter of a notch: the fine wheel event goes out at once, while REL_WHEEL has to
    // wait until 120 units have gathered.
    QTest::newRow("wheel forward") << single() << 0x0800u << 0 << 0 << 30 << Events {rel(REL_WHEEL_HI_RES, 30), Syn};
    QTest::newRow("wheel backward") << single() << 0x0800u << 0 << 0 << -30 << Events {rel(REL_WHEEL_HI_RES, -30), Syn};
    QTest::newRow("whole notch") << single() << 0x0800u << 0 << 0 << 120
                                 << Events {rel(REL_WHEEL_HI_RES, 120), rel(REL_WHEEL, 1), Syn};
    // An empty list, not a lone Syn: a tuple without effect must not produce a frame.
    QTest::newRow("nothing to do") << single() << 0x0800u << 0 << 0 << 0 << Events {};
    // Without the 0x8000 bit that the position rows carry, x and y are not used.
    QTest::newRow("relative move ignored") << single() << 0x0001u << 100 << 100 << 0 << Events {};
    // Axis values count from the desktop's corner, so the primary screen's offset is added: 0,0
    // becomes 1280,100 and the far corner 1280 + 1919 = 3199, 100 + 1079 = 1179.
    QTest::newRow("two screens: primary origin")
        << twoScreens() << 0x8001u << 0 << 0 << 0 << Events {absX(1280), absY(100), Syn};
    QTest::newRow("two screens: primary far corner")
        << twoScreens() << 0x8001u << 65535 << 65535 << 0 << Events {absX(3199), absY(1179), Syn};
    QTest::newRow("two screens: centre") << twoScreens() << 0x8003u << 32767 << 32767 << 0
                                         << Events {absX(1280 + 959), absY(100 + 539), key(BTN_LEFT, 1), Syn};
}

void TestInputSink::mouseTuples()
{
    QFETCH(UinputTouchGeometry, geometry);
    QFETCH(quint32, flags);
    QFETCH(qint32, x);
    QFETCH(qint32, y);
    QFETCH(qint32, wheel);
    QFETCH(Events, expected);
    Events out;
    // Starts at zero for each row, so no wheel row depends on one before it.
    qint32 remainder = 0;
    UinputInputSink::translateMouse(flags, x, y, wheel, geometry, remainder, out);
    QCOMPARE(out, expected);
}

// The carry lives with the caller and is passed by reference, so it has to be the same variable
// from call to call. Events are appended to out, which is why one list holds the frames of all
// four calls.
void TestInputSink::wheelNotchesEvery120()
{
    Events out;
    qint32 remainder = 0;
    const UinputTouchGeometry g = single();
    for (int i = 0; i < 4; ++i)
        UinputInputSink::translateMouse(0x0800, 0, 0, 30, g, remainder, out);
    // Four quarter notches forward make one notch, on the fourth.
    QCOMPARE(out, Events({rel(REL_WHEEL_HI_RES, 30), Syn, rel(REL_WHEEL_HI_RES, 30), Syn, rel(REL_WHEEL_HI_RES, 30),
                          Syn, rel(REL_WHEEL_HI_RES, 30), rel(REL_WHEEL, 1), Syn}));
    QCOMPARE(remainder, 0);
    // Backward: the carry goes negative and a notch back comes on the fourth.
    out.clear();
    // The carry runs -30, -60, -90, -120; the last step yields the notch and brings it back to 0.
    // Only the final two events are compared here.
    UinputInputSink::translateMouse(0x0800, 0, 0, -30, g, remainder, out);
    UinputInputSink::translateMouse(0x0800, 0, 0, -30, g, remainder, out);
    UinputInputSink::translateMouse(0x0800, 0, 0, -30, g, remainder, out);
    UinputInputSink::translateMouse(0x0800, 0, 0, -30, g, remainder, out);
    QCOMPARE(out.last(), Syn);
    QCOMPARE(out.at(out.size() - 2), rel(REL_WHEEL, -1));
    QCOMPARE(remainder, 0);
}

// Flags 1 stands for a press and 3 for a release in these rows; the key itself is chosen by vk.
void TestInputSink::keyTuples_data()
{
    QTest::addColumn<quint8>("vk");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<Events>("expected");
    QTest::newRow("ctrl down") << quint8(0x11) << 1u << Events {key(KEY_LEFTCTRL, 1), Syn};
    QTest::newRow("ctrl up") << quint8(0x11) << 3u << Events {key(KEY_LEFTCTRL, 0), Syn};
    QTest::newRow("left down") << quint8(0x25) << 1u << Events {key(KEY_LEFT, 1), Syn};
    QTest::newRow("right up") << quint8(0x27) << 3u << Events {key(KEY_RIGHT, 0), Syn};
    // A key outside the translated ones leaves the list empty, without a Syn.
    QTest::newRow("any other key is dropped") << quint8(0x41) << 1u << Events {};
}

void TestInputSink::keyTuples()
{
    QFETCH(quint8, vk);
    QFETCH(quint32, flags);
    QFETCH(Events, expected);
    Events out;
    // The second argument is the same for all rows, so the expectations rest on vk and flags
    // alone.
    UinputInputSink::translateKey(vk, 0x45, flags, out);
    QCOMPARE(out, expected);
}

// The translation works on plain values, so an application object without a GUI is enough. The moc
// include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestInputSink)
#include "tst_inputsink.moc"
