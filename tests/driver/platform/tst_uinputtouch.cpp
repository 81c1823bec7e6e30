/*
 * Checks how touch packets become multitouch events for a Linux uinput device. Short text is
 * parsed into packets, UinputTouchInjector::translate() maps them through a UinputTouchGeometry,
 * and the resulting events are formatted back into text for comparison. UinputMultiTouch carries
 * slots and tracking ids from one packet to the next, so the order of packets matters. Two tests
 * drive it directly, and the last one checks that an injector without a screen refuses to work.
 */
#include "platform/uinput/uinputmultitouch.h"
#include "platform/uinput/uinputtouchgeometry.h"
#include "platform/uinput/uinputtouchinjector.h"
#include "touchpackettext.h"
#include "uinputmteventtext.h"

#include <QtTest>

#include <cerrno>
#include <cmath>

namespace {

// The primary screen is the right half of a two-screen desktop.
UinputTouchGeometry twoScreens()
{
    // The primary screen comes first, then the whole desktop. Pixel 100 of the primary becomes
    // axis value 1920 + 100 = 2020.
    return {QRect(1920, 0, 1920, 1080), QRect(0, 0, 3840, 1080)};
}

} // namespace

class TestUinputTouch : public QObject
{
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
    void countOutsideTheSlotsIsBounded();
    void axis_data();
    void axis();
    void trackingIdsWrap();
    void liftAllEndsEveryContact();
    void deviceNeedsAScreen();
};

void TestUinputTouch::translate_data()
{
    // clang-format off
    QTest::addColumn<QString>("packets");
    // A point's position in its packet is its slot. S is written only when the slot differs from
    // the one last selected, T-1 ends a contact, K changes with the first and the last contact,
    // and R closes the frame.
    QTest::addColumn<QString>("events");

    // Packets are what the injection path hands over (states already
    // transitions, positions in primary-screen pixels); events of each packet
    // are separated by '|'.
    QTest::newRow("down, move, lift, skip")
        << "1:100,50 | 5:110,60 | 0:110,60 | 6:0,0"
        << "S0 T0 X2020 Y50 K1 R | X2030 Y60 R | T-1 K0 R | ";
    QTest::newRow("two contacts, one lifts")
        << "1:10,10 1:20,20 | 5:11,11 0:20,20 | 0:11,11 6:0,0"
        << "S0 T0 X1930 Y10 S1 T1 X1940 Y20 K1 R | S0 X1931 Y11 S1 T-1 R | S0 T-1 K0 R";
    QTest::newRow("tap comes down and lifts")
        << "10:10,10 | 0:10,10"
        << "S0 T0 X1930 Y10 K1 R | T-1 K0 R";
    // The old contact is replaced without a T-1, and K1 is not repeated because a contact was
    // already down.
    QTest::newRow("a new down in a held slot gets a new tracking id")
        << "1:10,10 | 1:20,20"
        << "S0 T0 X1930 Y10 K1 R | T1 X1940 Y20 R";
    QTest::newRow("a move in a free slot starts a contact")
        << "6:0,0 5:10,10"
        << "S1 T0 X1930 Y10 K1 R";
    QTest::newRow("right-down state moves a contact")
        << "3:10,10 | 3:12,12"
        << "S0 T0 X1930 Y10 K1 R | X1932 Y12 R";
    QTest::newRow("lift of a free slot writes nothing")
        << "0:5,5 6:0,0"
        << "";
    QTest::newRow("hover lifts a held contact")
        << "1:10,10 | 2:10,10"
        << "S0 T0 X1930 Y10 K1 R | T-1 K0 R";
    // -3000 + 1920 = -1080 is raised to 0 and 5000 is cut to 1079. NaN becomes 0, not the left
    // edge of the primary at 1920.
    QTest::newRow("positions are kept on the desktop")
        << "1:-3000,5000 | 5:nan,-1"
        << "S0 T0 X0 Y1079 K1 R | X0 Y0 R";
    // clang-format on
}

void TestUinputTouch::translate()
{
    QFETCH(QString, packets);
    QFETCH(QString, events);

    // Shared by all packets of a row; a fresh one per packet would forget the held contacts and
    // the next tracking id.
    UinputMultiTouch mt;
    QStringList perPacket;
    for (const TouchPacket &p : TouchPacketText::parseList(packets)) {
        QVector<UinputMtEvent> out;
        UinputTouchInjector::translate(p, twoScreens(), mt, out);
        // A packet without events adds an empty string, which is why the first row's expected text
        // ends in a bare separator.
        perPacket << UinputMtEventText::format(out);
    }
    QCOMPARE(perPacket.join(QStringLiteral(" | ")), events);
}

void TestUinputTouch::countOutsideTheSlotsIsBounded()
{
    TouchPacket p {};
    for (TouchPoint &pt : p.points)
        pt.state = ContactStateDown;
    // More than the ten slots: only ten contacts may come out of it.
    p.count = 50;
    UinputMultiTouch mt;
    QVector<UinputMtEvent> out;
    UinputTouchInjector::translate(p, twoScreens(), mt, out);
    QCOMPARE(mt.activeCount(), 10);

    // A negative count writes nothing, although ten contacts are still held.
    p.count = -1;
    out.clear();
    UinputTouchInjector::translate(p, twoScreens(), mt, out);
    QVERIFY(out.isEmpty());
}

void TestUinputTouch::axis_data()
{
    QTest::addColumn<QRect>("primary");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("axisX");
    QTest::addColumn<int>("axisY");

    QTest::newRow("single screen") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << 10.4 << 20.6 << 10 << 21;
    QTest::newRow("single screen, far corner")
        << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << 800.0 << 600.0 << 799 << 599;
    QTest::newRow("primary right of the other")
        << QRect(1920, 0, 1920, 1080) << QRect(0, 0, 3840, 1080) << 0.0 << 0.0 << 1920 << 0;
    QTest::newRow("desktop starts left of the origin")
        << QRect(0, 0, 1920, 1080) << QRect(-1280, -200, 3200, 1280) << 0.0 << 0.0 << 1280 << 200;
    QTest::newRow("touch beyond the primary lands on the neighbour")
        << QRect(0, 0, 1920, 1080) << QRect(0, 0, 3840, 1080) << 2000.0 << 10.0 << 2000 << 10;
    // Infinity also becomes 0; it is not cut to the far edge 799 as the finite 800.0 is.
    QTest::newRow("not finite") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << double(INFINITY) << double(NAN)
                                << 0 << 0;
}

void TestUinputTouch::axis()
{
    QFETCH(QRect, primary);
    QFETCH(QRect, desktop);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, axisX);
    QFETCH(int, axisY);
    const UinputTouchGeometry g {primary, desktop};
    QCOMPARE(g.axisX(x), axisX);
    QCOMPARE(g.axisY(y), axisY);
    QCOMPARE(g.axisMaxX(), desktop.width() - 1);
}

void TestUinputTouch::trackingIdsWrap()
{
    UinputMultiTouch mt;
    QVector<UinputMtEvent> out;
    // Each new down in the held slot 0 takes the next id, so this loop uses up 0 to MaxTrackingId
    // once. The following contact must start again at 0.
    for (int i = 0; i <= UinputMultiTouch::MaxTrackingId; ++i) {
        mt.contact(0, 1, 1, true, out);
        out.clear();
    }
    mt.contact(1, 1, 1, true, out);
    QCOMPARE(UinputMtEventText::format(out), QStringLiteral("S1 T0 X1 Y1"));
}

void TestUinputTouch::liftAllEndsEveryContact()
{
    UinputMultiTouch mt;
    QVector<UinputMtEvent> out;
    mt.contact(2, 5, 5, true, out);
    mt.contact(7, 6, 6, true, out);
    mt.endFrame(out);
    out.clear();
    // Slot 7 was selected last, so S2 has to be written again. liftAll() closes the frame itself,
    // and a second call finds nothing to lift.
    mt.liftAll(out);
    QCOMPARE(UinputMtEventText::format(out), QStringLiteral("S2 T-1 S7 T-1 K0 R"));
    QCOMPARE(mt.activeCount(), 0);
    out.clear();
    mt.liftAll(out);
    QVERIFY(out.isEmpty());
}

void TestUinputTouch::deviceNeedsAScreen()
{
    // No screen known: the device is not created (uinput is not touched).
    UinputTouchInjector injector({QRect(), QRect()});
    // Cleared before each call so that EINVAL can only come from that call.
    errno = 0;
    QVERIFY(!injector.init());
    QCOMPARE(errno, EINVAL);
    TouchPacket p = TouchPacketText::parse("1:10,10");
    errno = 0;
    QVERIFY(!injector.inject(&p));
    QCOMPARE(errno, EINVAL);
    QVERIFY(!injector.inject(nullptr));
}

QTEST_GUILESS_MAIN(TestUinputTouch)
#include "tst_uinputtouch.moc"
