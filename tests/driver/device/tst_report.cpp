/*
 * Feeds raw reports to a driver's parsePacket() and checks the touch packets it puts in the queue.
 * The first byte selects the format: 'R' carries two contacts with sizes and flags, 'U' a variable
 * number without sizes, and 0x99 text that goes to the debug log. The driver remembers contacts
 * between reports, so a table row may hold several reports that run through one driver. The
 * helpers build reports and turn the queue into a short string for comparison.
 */
#include "settings/config.h"
#include "device/driver.h"
#include "fakeframeport.h"
#include "device/packetqueue.h"
#include "simulatedframerig.h"

#include <QtTest>

namespace {

// One report as hex; the table's payloads are 32 bytes unless shorter
// reports are the point.
QByteArray payload(const char *hex, int length = 32)
{
    QByteArray p = QByteArray::fromHex(hex);
    // Pads with zeros at the end; a hex string already longer than length is kept whole.
    if (p.size() < length)
        p.append(QByteArray(length - p.size(), '\0'));
    return p;
}

// 'U' with byte 4 = n and `contacts` contacts in state 1 at (k, k).
QByteArray u(int n, int contacts, int length = 64)
{
    // Contact k takes five bytes from 5 + 5 * k: state, x low, x high, y low, y high. The high
    // bytes stay 0. Byte 4 is the index of the last contact, not the number, so n = 2 announces
    // three.
    QByteArray p(length, '\0');
    p[0] = 0x55;
    p[4] = char(n);
    // The second condition writes a contact only if its last byte fits. With length 12 contact 0
    // ends at byte 9 and contact 1 would end at 14, so one is written.
    for (int k = 0; k < contacts && 9 + 5 * k < length; ++k) {
        p[5 + 5 * k] = 1;
        p[6 + 5 * k] = char(k + 1);
        p[8 + 5 * k] = char(k + 1);
    }
    return p;
}

// "count:state,state,..." for every packet in the queue.
QString drain(PacketQueue &queue)
{
    QStringList out;
    // take() returns null once the queue is empty, which ends the loop; each packet taken belongs
    // to this function and is deleted below.
    while (TouchPacket *p = queue.take()) {
        QStringList states;
        // The bound keeps the loop inside the ten point slots even if the parser produced a wrong
        // count.
        for (int k = 0; k < qBound(0, p->count, 10); ++k)
            states << QString::number(p->points[k].state);
        out << QString::number(p->count) + QLatin1Char(':') + states.join(QLatin1Char(','));
        delete p;
    }
    return out.join(QLatin1Char('|'));
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void parserTable_data();
    void parserTable();
    void rFields();
    void uFields();
    void noQueueDeletesPacket();
    void textReportIsBoundedAndEscaped();
};

void TestReport::parserTable_data()
{
    QTest::addColumn<QList<QByteArray>>("reports");
    QTest::addColumn<QString>("packets");

    QTest::newRow("R always count 2") << QList<QByteArray> {payload("520000")} << "2:0,0";
    QTest::newRow("R two contacts") << QList<QByteArray> {payload("520101")} << "2:1,1";
    // Two entries are expected though one contact is announced: a new driver behaves as if the
    // previous report had two contacts.
    QTest::newRow("first one-contact U carries slot 1 lifted") << QList<QByteArray> {u(0, 1)} << "2:1,0";
    QTest::newRow("U n=9 gives ten") << QList<QByteArray> {u(9, 10)} << "10:1,1,1,1,1,1,1,1,1,1";
    QTest::newRow("U n=200 gives ten") << QList<QByteArray> {u(200, 10)} << "10:1,1,1,1,1,1,1,1,1,1";
    // The count is n + 1 capped at ten. For 255 that sum would wrap to 0 in eight bits, so this
    // row also pins the width of the arithmetic.
    QTest::newRow("U n=255 gives ten") << QList<QByteArray> {u(255, 12)} << "10:1,1,1,1,1,1,1,1,1,1";
    // A packet covers the larger of the present and the previous contact count, so contacts that
    // vanished go out once more with state 0. Three then one gives 3:1,0,0; the next report
    // compares one with one and gives 1:1.
    QTest::newRow("3 then 1 then 1") << QList<QByteArray> {u(2, 3), u(0, 1), u(0, 1)} << "3:1,1,1|3:1,0,0|1:1";
    QTest::newRow("R after U of 5") << QList<QByteArray> {u(4, 5), payload("520100")} << "5:1,1,1,1,1|5:1,0,0,0,0";
    QTest::newRow("N makes no packet") << QList<QByteArray> {payload("4e0500")} << "";
    QTest::newRow("text makes no packet") << QList<QByteArray> {payload("99414243")} << "";
    QTest::newRow("other first byte ignored") << QList<QByteArray> {payload("5e6501")} << "";
    // Twelve bytes hold contact 0 complete; the other nine announced contacts lie past the end and
    // must read as zero instead of whatever follows the buffer.
    QTest::newRow("U beyond a short payload reads zero")
        << QList<QByteArray> {u(9, 10, 12)} << "10:1,0,0,0,0,0,0,0,0,0";
    QTest::newRow("R of one byte") << QList<QByteArray> {QByteArray(1, 0x52)} << "2:0,0";
    // The missing byte 4 reads as 0, which means one contact; the initial count of two adds the
    // second entry.
    QTest::newRow("U of one byte") << QList<QByteArray> {QByteArray(1, 0x55)} << "2:0,0";
}

void TestReport::parserTable()
{
    QFETCH(QList<QByteArray>, reports);
    QFETCH(QString, packets);
    SimulatedFrameRig rig;
    PacketQueue queue;
    // Declared before the driver, so it is destroyed after it and the driver's queue pointer stays
    // valid throughout.
    Driver driver(rig.newPort(), &rig);
    driver.setPacketQueue(&queue);
    for (const QByteArray &r : reports)
        driver.parsePacket(reinterpret_cast<const quint8 *>(r.constData()), r.size());
    QCOMPARE(drain(queue), packets);
}

void TestReport::rFields()
{
    // An 'R' report has the states in bytes 1 and 2, contact 0 from byte 4, contact 1 from byte 12
    // and the flags in byte 31. A contact is x, y, width and height, two bytes each with the low
    // byte first: e8 03 is 0x03e8 = 1000.
    SimulatedFrameRig rig;
    PacketQueue queue;
    Driver driver(rig.newPort(), &rig);
    driver.setPacketQueue(&queue);
    // states 1 / 3; contact 0 at (1000, 2000) size 30 x 40; contact 1 at
    // (65535, 7) size 1 x 2; flags 0x05.
    // clang-format off
    const QByteArray r = payload("52010300" "e803d0071e002800" "ffff070001000200"
                                 "0000000000000000000000" "05");
    // clang-format on
    QCOMPARE(r.size(), 32);
    driver.parsePacket(reinterpret_cast<const quint8 *>(r.constData()), r.size());
    std::unique_ptr<TouchPacket> p(queue.take());
    QVERIFY(p);
    QCOMPARE(p->count, 2);
    QCOMPARE(p->points[0].state, quint8(1));
    QCOMPARE(p->points[1].state, quint8(3));
    QCOMPARE(p->points[0].x, 1000.0);
    QCOMPARE(p->points[0].y, 2000.0);
    QCOMPARE(p->points[0].width, 30.0);
    QCOMPARE(p->points[0].height, 40.0);
    QCOMPARE(p->points[1].x, 65535.0);
    QCOMPARE(p->points[1].y, 7.0);
    QCOMPARE(p->points[1].width, 1.0);
    QCOMPARE(p->points[1].height, 2.0);
    QCOMPARE(p->flags, quint8(5));
    // Slots beyond the two contacts of an 'R' report must stay zeroed.
    QCOMPARE(p->points[2].state, quint8(0));
    QCOMPARE(p->points[2].x, 0.0);
}

void TestReport::uFields()
{
    SimulatedFrameRig rig;
    PacketQueue queue;
    Driver driver(rig.newPort(), &rig);
    driver.setPacketQueue(&queue);
    // Two contacts: 0xFF (keep) at (0x0102, 0x0304) little-endian, 10 (tap) at (32767, 0).
    // clang-format off
    const QByteArray r = payload("55000000" "01" "ff02010403" "0aff7f0000");
    // clang-format on
    driver.parsePacket(reinterpret_cast<const quint8 *>(r.constData()), r.size());
    std::unique_ptr<TouchPacket> p(queue.take());
    QVERIFY(p);
    // Byte 4 is 1, the last index, hence two contacts.
    QCOMPARE(p->count, 2);
    QCOMPARE(p->points[0].state, quint8(0xFF));
    QCOMPARE(p->points[0].x, 258.0);
    QCOMPARE(p->points[0].y, 772.0);
    QCOMPARE(p->points[1].state, quint8(10));
    QCOMPARE(p->points[1].x, 32767.0);
    QCOMPARE(p->points[1].y, 0.0);
    // A 'U' report has no size or flag bytes, so these fields must come out as 0 and not as
    // leftovers.
    QCOMPARE(p->points[0].width, 0.0);
    QCOMPARE(p->flags, quint8(0));
}

void TestReport::noQueueDeletesPacket()
{
    // Under ASan a leak shows here.
    SimulatedFrameRig rig;
    // setPacketQueue() is not called here, so the packet has no taker and parsePacket() has to
    // delete it itself.
    Driver driver(rig.newPort(), &rig);
    const QByteArray r = payload("520100");
    driver.parsePacket(reinterpret_cast<const quint8 *>(r.constData()), r.size());
}

void TestReport::textReportIsBoundedAndEscaped()
{
    SimulatedFrameRig rig;
    Driver driver(rig.newPort(), &rig);
    // No terminator inside: the last byte ends the text.
    const QByteArray r = QByteArray::fromHex("99") + "ok\n" + QByteArray(3, 'x');
    // Three x go in and two come out, because the last byte is given up as the end of the text.
    // Bytes outside printable ASCII, here 0x99 and the newline, appear as \x and two hex digits,
    // which keeps the message on one line.
    QTest::ignoreMessage(QtDebugMsg, "Debug: \\x99ok\\x0axx");
    driver.parsePacket(reinterpret_cast<const quint8 *>(r.constData()), r.size());
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
