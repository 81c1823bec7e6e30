/*
 * Feeds touch packets written as short text through TouchInjection and compares what a recording
 * injector receives, again as text. A packet is a list of state:x,y slots split by blanks, and
 * packets are split by a bar. Packet order matters within a test, because what goes out for a slot
 * depends on the packet before it as well as on the incoming one. The recorder and the mapping are
 * declared ahead of the injection that is given pointers to them, so they outlive it. Failures are
 * scripted by the index of the inject call.
 */
#include "recordingtouchinjector.h"
#include "scaledtouchmapping.h"
#include "touchoutput/touchinjection.h"
#include "touchpackettext.h"

#include <QtTest>

// Device units become pixels at half scale, so mapped and unmapped positions
// differ in every row.
static const double PixelScale = 0.5;

class TestTouchInjection : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests and calls the one with the _data suffix first, to
    // supply rows for its namesake.
    void transitions_data();
    void transitions();
    void tapIsClearedInTheIncomingPacket();
    void sizesStayInDeviceUnits();
    void failedInjectionDropsTheRestOfThePacket();
    void failedSecondPassStillTracksTheLift();
    void liftAllReleasesContactsOnce();
    void countOutsideTheSlotsIsBounded();
};

// In the first row, 100,200 with state 1 goes out halved as 50,100. A second 1 in the same slot
// becomes 5, as the contact is already there. The 0 lifts at the last contact position, 55,105,
// not at its own 0,0, and another 0 has nothing left to lift, so it goes out as 6.
void TestTouchInjection::transitions_data()
{
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("injected");

    // The first packet after start is a proper down, not a move.
    QTest::newRow("down, stay, lift, then skip") << "1:100,200 | 1:110,210 | 0:0,0 | 0:0,0"
                                                 << "1:50,100 | 5:55,105 | 0:55,105 | 6:0,0";
    QTest::newRow("first packet with two contacts") << "1:10,20 1:30,40"
                                                    << "1:5,10 1:15,20";
    // The 0,0 sent with ff is ignored: 50,100 goes out again, as a held contact. The slot still
    // counts as down, so the next 1 is a 5 as well.
    QTest::newRow("keep repeats the previous slot and its transition") << "1:100,200 | ff:0,0 | 1:120,220"
                                                                       << "1:50,100 | 5:50,100 | 5:60,110";
    QTest::newRow("keep with nothing before is skipped") << "ff:7,9"
                                                         << "6:0,0";
    // Two packets come in and three go out. The tap already produced its own lift, so the later 0
    // is skipped.
    QTest::newRow("tap is injected twice, lifting where it came down") << "10:100,200 | 0:0,0"
                                                                       << "10:50,100 | 0:50,100 | 6:0,0";
    // The second pass carries the whole packet, so the held contact is repeated at 6,6 while the
    // tap lifts at 20,20.
    QTest::newRow("tap beside a held contact") << "1:10,10 0:0,0 | 1:12,12 10:40,40"
                                               << "1:5,5 6:0,0 | 5:6,6 10:20,20 | 5:6,6 0:20,20";
    QTest::newRow("down after a tap is a new down") << "10:10,10 | 1:10,10"
                                                    << "10:5,5 | 0:5,5 | 1:5,5";
    // The lift uses the contact's position, not the hover's. A skipped hover keeps 300,300
    // unmapped, where a mapped one would read 150,150.
    QTest::newRow("hover ends a contact and is otherwise skipped") << "1:100,100 | 2:300,300 | 2:300,300"
                                                                   << "1:50,50 | 0:50,50 | 6:300,300";
    // State 3 is not turned into 5 on its second packet, yet it counts as a contact, so the 0
    // lifts it at 10,10.
    QTest::newRow("a contact that is not a down keeps its state") << "3:10,10 | 3:20,20 | 0:0,0"
                                                                  << "3:5,5 | 3:10,10 | 0:10,10";
    QTest::newRow("second contact comes and goes") << "1:10,10 0:0,0 | 1:10,10 1:50,50 | 1:10,10 0:0,0"
                                                   << "1:5,5 6:0,0 | 5:5,5 1:25,25 | 5:5,5 0:25,25";
}

void TestTouchInjection::transitions()
{
    QFETCH(QString, incoming);
    QFETCH(QString, injected);

    RecordingTouchInjector injector;
    ScaledTouchMapping mapping(2.0, PixelScale);
    TouchInjection injection(&injector, &mapping);
    // Each packet is taken by value because injectTouch gets a writable pointer and can change the
    // states in it.
    for (TouchPacket p : TouchPacketText::parseList(incoming))
        QVERIFY(injection.injectTouch(&p));
    QCOMPARE(TouchPacketText::formatList(injector.packets()), injected);
}

void TestTouchInjection::tapIsClearedInTheIncomingPacket()
{
    RecordingTouchInjector injector;
    ScaledTouchMapping mapping(2.0, PixelScale);
    TouchInjection injection(&injector, &mapping);
    TouchPacket p = TouchPacketText::parse("10:100,200 1:10,10");
    QVERIFY(injection.injectTouch(&p));
    // The caller's own packet changes: the tap's state becomes 0, while the neighbouring contact
    // and the unscaled position stay as they were.
    QCOMPARE(int(p.points[0].state), 0);
    QCOMPARE(int(p.points[1].state), 1);
    QCOMPARE(p.points[0].x, 100.0);
    // The previous copy holds the slots in device units after both passes.
    const TouchPacket &prev = injection.previous();
    QCOMPARE(int(prev.points[0].state), 0);
    QCOMPARE(prev.points[0].x, 100.0);
    QCOMPARE(prev.points[0].y, 200.0);
    QCOMPARE(int(prev.points[1].state), 1);
    QCOMPARE(prev.points[1].x, 10.0);
}

void TestTouchInjection::sizesStayInDeviceUnits()
{
    RecordingTouchInjector injector;
    ScaledTouchMapping mapping(2.0, PixelScale);
    TouchInjection injection(&injector, &mapping);
    TouchPacket p = TouchPacketText::parse("1:100,200");
    p.points[0].width = 30;
    p.points[0].height = 40;
    p.flags = 0x05;
    QVERIFY(injection.injectTouch(&p));
    QCOMPARE(injector.packets().size(), 1);
    // Scaling the size like the position would give 15 by 20 here.
    QCOMPARE(injector.packets()[0].points[0].width, 30.0);
    QCOMPARE(injector.packets()[0].points[0].height, 40.0);
    QCOMPARE(int(injector.packets()[0].flags), 0x05);
    QCOMPARE(injector.packets()[0].count, 1);
}

void TestTouchInjection::failedInjectionDropsTheRestOfThePacket()
{
    RecordingTouchInjector injector;
    // Index 0 is the first inject call. The recorder keeps the failing packet too, which is why
    // one packet is counted below.
    injector.failingInjects = {0};
    ScaledTouchMapping mapping(2.0, PixelScale);
    TouchInjection injection(&injector, &mapping);

    TouchPacket tap = TouchPacketText::parse("10:100,200");
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Inject touch input failed: 5");
    QVERIFY(!injection.injectTouch(&tap));
    // No second pass for the tap.
    QCOMPARE(injector.packets().size(), 1);

    // The next packet is injected normally, and the contact the failed
    // packet brought down is lifted where it was.
    TouchPacket next = TouchPacketText::parse("0:0,0");
    QVERIFY(injection.injectTouch(&next));
    QCOMPARE(TouchPacketText::formatList(injector.packets()), QStringLiteral("10:50,100 | 0:50,100"));
}

void TestTouchInjection::failedSecondPassStillTracksTheLift()
{
    RecordingTouchInjector injector;
    // Index 1 is the lift pass of the tap. Its failure is reported, but the slot counts as lifted,
    // so the next 0 gives a skip and not a second lift.
    injector.failingInjects = {1};
    ScaledTouchMapping mapping(2.0, PixelScale);
    TouchInjection injection(&injector, &mapping);

    TouchPacket tap = TouchPacketText::parse("10:100,200");
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Inject touch input failed: 5");
    QVERIFY(!injection.injectTouch(&tap));
    QCOMPARE(injector.packets().size(), 2);
    TouchPacket next = TouchPacketText::parse("0:0,0");
    QVERIFY(injection.injectTouch(&next));
    QCOMPARE(TouchPacketText::format(injector.packets().last()), QStringLiteral("6:0,0"));
}

void TestTouchInjection::liftAllReleasesContactsOnce()
{
    RecordingTouchInjector injector;
    ScaledTouchMapping mapping(2.0, PixelScale);
    TouchInjection injection(&injector, &mapping);

    // With no contact down, liftAll succeeds without injecting anything.
    QVERIFY(injection.liftAll());
    QVERIFY(injector.packets().isEmpty());

    TouchPacket p = TouchPacketText::parse("1:100,200 0:0,0 1:20,40");
    QVERIFY(injection.injectTouch(&p));
    QVERIFY(injection.liftAll());
    QCOMPARE(injector.packets().size(), 2);
    const TouchPacket lift = injector.packets()[1];
    // The lift packet spans ten slots although three came in. The text check covers the first
    // four: two lifts at mapped positions with skips between and after them.
    QCOMPARE(lift.count, 10);
    QCOMPARE(TouchPacketText::format(lift).section(QLatin1Char(' '), 0, 3),
             QStringLiteral("0:50,100 6:0,0 0:10,20 6:0,0"));

    QVERIFY(injection.liftAll());
    QCOMPARE(injector.packets().size(), 2);
}

void TestTouchInjection::countOutsideTheSlotsIsBounded()
{
    RecordingTouchInjector injector;
    ScaledTouchMapping mapping(2.0, PixelScale);
    TouchInjection injection(&injector, &mapping);
    TouchPacket p {};
    // A count beyond the array must not lead to reads past it, and a negative one must still be
    // accepted as a packet.
    p.count = 1000;
    for (TouchPoint &pt : p.points)
        pt.state = ContactStateDown;
    QVERIFY(injection.injectTouch(&p));
    p = TouchPacket {};
    p.count = -3;
    QVERIFY(injection.injectTouch(&p));
    const QVector<TouchPacket> packets = injector.packets();
    QCOMPARE(packets.size(), 2);
    for (const TouchPoint &pt : packets[0].points)
        QCOMPARE(int(pt.state), 1);
}

QTEST_GUILESS_MAIN(TestTouchInjection)
#include "tst_touchinjection.moc"
