/*
 * Pins the byte format of the messages exchanged with the application, in both directions.
 * Outgoing messages from AppMessageBuilder are compared with hex fixtures or literal bytes,
 * including counts and sizes that must be clamped. Incoming requests go through
 * decodeAppRequest(), which turns the first four bytes into an action. The last test checks that
 * the AppPeer test helper finds the same message lengths as the builders produce.
 */
#include "link/appmessage.h"
#include "link/appmessagebuilder.h"
#include "device/touchpacket.h"
#include "apppeer.h"
#include "testfixtures.h"

#include <QtTest>
#include <cmath>
#include <limits>

// Lets the enum be a test table column and be fetched with QFETCH; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(AppRequestAction::Kind)

namespace {
QByteArray fixture(const char *name)
{
    // Fixtures are hex text, converted to raw bytes here so that they compare directly with a
    // built message.
    const QByteArray text = TestFixtures::read(QStringLiteral("pipe/%1.hex").arg(QLatin1String(name)));
    return TestFixtures::hex(text.constData());
}

TouchPoint point(quint8 state, double x, double y)
{
    TouchPoint p {};
    p.state = state;
    p.x = x;
    p.y = y;
    // Being non-zero, the sizes would show up in the compared bytes if a message ever included
    // them.
    p.width = 77; // never sent
    p.height = 88;
    return p;
}
} // namespace

class TestAppMessage : public QObject
{
    Q_OBJECT
private slots:
    void builtBytes_data();
    void builtBytes();
    void touchPointsFromPacket();
    void touchPointsCountClamped();
    void eraserSizeClamped_data();
    void eraserSizeClamped();
    void decode_data();
    void decode();
    void frameLengthsOfThePeer_data();
    void frameLengthsOfThePeer();
};

void TestAppMessage::builtBytes_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    // Fractions and a negative coordinate show that positions travel as doubles, neither rounded
    // nor clamped to the screen.
    const TouchPoint two[2] = {point(1, 100.5, 200.25), point(5, 1919.0, -0.5)};
    QTest::newRow("C2 shortcut 3") << AppMessageBuilder::command(AppCommandShortcutBase + 3).toByteArray()
                                   << fixture("c2_shortcut3");
    QTest::newRow("C2 pen slot 1") << AppMessageBuilder::command(AppCommandPenSlot1).toByteArray()
                                   << fixture("c2_penslot1");
    // The fraction is cut off, not rounded: 1234.9 goes out as 1234.
    QTest::newRow("C2 eraser, size truncated")
        << AppMessageBuilder::eraser(1234.9).toByteArray() << fixture("c2_eraser");
    QTest::newRow("C4 can switch") << AppMessageBuilder::switchAbility(true).toByteArray() << fixture("c4_can_switch");
    QTest::newRow("C4 cannot switch") << AppMessageBuilder::switchAbility(false).toByteArray()
                                      << fixture("c4_cannot_switch");
    QTest::newRow("C5 before any device")
        << AppMessageBuilder::deviceState(false, 0).toByteArray() << fixture("c5_no_device");
    QTest::newRow("C5 connected type 33")
        << AppMessageBuilder::deviceState(true, 33).toByteArray() << fixture("c5_connected_type33");
    // The type is sent as a single byte: 0x140 is 320, and its low byte 0x40 is 64. The lost state
    // still carries the type.
    QTest::newRow("C5 lost, type low byte")
        << AppMessageBuilder::deviceState(false, 0x140).toByteArray() << fixture("c5_lost_type64");
    QTest::newRow("C8 two points") << AppMessageBuilder::touchPoints(two, 2).toByteArray() << fixture("c8_two_points");
    // The count decides, not the array: valid points are passed, yet none may be sent.
    QTest::newRow("C8 no points") << AppMessageBuilder::touchPoints(two, 0).toByteArray() << fixture("c8_no_points");
    QTest::newRow("C9 mouse") << AppMessageBuilder::touchMode(true).toByteArray() << fixture("c9_mouse");
    QTest::newRow("C9 touch") << AppMessageBuilder::touchMode(false).toByteArray() << fixture("c9_touch");
}

void TestAppMessage::builtBytes()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    // An empty fixture would otherwise appear as a puzzling byte difference in the next
    // comparison.
    QVERIFY2(!expected.isEmpty(), "fixture missing");
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
}

void TestAppMessage::touchPointsFromPacket()
{
    TouchPacket packet {};
    packet.points[0] = point(1, 100.5, 200.25);
    packet.points[1] = point(5, 1919.0, -0.5);
    packet.points[2] = point(1, 5, 5); // beyond the count: not sent
    packet.count = 2;
    const AppMessageBuilder m = AppMessageBuilder::touchPoints(packet);
    // 4 header bytes and 24 bytes for each of the two points: 4 + 2 * 24 = 52. The third point
    // would make it 76.
    QCOMPARE(m.size(), 52);
    QCOMPARE(m.toByteArray().toHex(' '), fixture("c8_two_points").toHex(' '));
}

void TestAppMessage::touchPointsCountClamped()
{
    TouchPacket packet {};
    // State 0xFF shows whether the byte is sign-extended, and the NaN in y shows what happens to a
    // coordinate that is not a number.
    for (int i = 0; i < 10; ++i)
        packet.points[i] = point(0xFF, i, std::numeric_limits<double>::quiet_NaN());
    packet.count = 11; // corrupt count: never read past the ten slots
    const QByteArray m = AppMessageBuilder::touchPoints(packet).toByteArray();
    // Ten points take 4 + 10 * 24 = 244 bytes, which is expected to be the largest message the
    // builder can hold. A count of 11 must be cut to ten both in the header and in the data.
    QCOMPARE(m.size(), AppMessageBuilder::MaxSize);
    QCOMPARE(m.left(4).toHex(' '), QByteArray("c8 0a 00 00"));
    // The state byte is widened without a sign; a NaN goes out as 0.
    QCOMPARE(m.mid(4 + 9 * 24, 4).toHex(' '), QByteArray("ff 00 00 00"));
    // The last point starts at 4 + 9 * 24 = 220, and its y lies 16 bytes further on, in bytes 236
    // to 243.
    QCOMPARE(m.mid(4 + 9 * 24 + 16, 8).toHex(' '), QByteArray("00 00 00 00 00 00 00 00"));

    // A negative count is treated as 0 and leaves just the header; taken as unsigned it would be
    // huge.
    packet.count = -3;
    QCOMPARE(AppMessageBuilder::touchPoints(packet).toByteArray().toHex(' '), QByteArray("c8 00 00 00"));
}

void TestAppMessage::eraserSizeClamped_data()
{
    // The size goes out as a 32-bit integer, low byte first: 65536 is 0x00010000, so 00 00 01 00.
    // Converting a NaN or an out-of-range double to an integer is undefined in C++, so the clamp
    // has to come before the conversion. Negative sizes and NaN become 0, and too large ones
    // become 2147483647, or ff ff ff 7f.
    QTest::addColumn<double>("size");
    QTest::addColumn<QByteArray>("sizeBytes");
    QTest::newRow("zero") << 0.0 << QByteArray("00 00 00 00");
    QTest::newRow("0.99 truncates") << 0.99 << QByteArray("00 00 00 00");
    QTest::newRow("negative") << -5.0 << QByteArray("00 00 00 00");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QByteArray("00 00 00 00");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QByteArray("ff ff ff 7f");
    QTest::newRow("too big") << 1e12 << QByteArray("ff ff ff 7f");
    QTest::newRow("65536") << 65536.0 << QByteArray("00 00 01 00");
}

void TestAppMessage::eraserSizeClamped()
{
    QFETCH(double, size);
    QFETCH(QByteArray, sizeBytes);
    const QByteArray m = AppMessageBuilder::eraser(size).toByteArray();
    QCOMPARE(m.size(), 12);
    // An eraser message is a command with the value 1 in bytes 4 to 7, followed by the size from
    // byte 8.
    QCOMPARE(m.left(8).toHex(' '), QByteArray("c2 00 00 00 01 00 00 00"));
    QCOMPARE(m.mid(8).toHex(' '), sizeBytes);
}

void TestAppMessage::decode_data()
{
    // Byte 0 is the request code. Code 2 also looks at byte 1, where 1 turns multi-write on and 2
    // turns it off; other values are a known code with nothing to do, which differs from
    // WrongCode.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<AppRequestAction::Kind>("kind");
    QTest::addColumn<int>("code");
    using A = AppRequestAction;
    QTest::newRow("1 switch ability") << QByteArray::fromHex("01000000") << A::ReplySwitchAbility << 1;
    QTest::newRow("1 ignores bytes 1-3") << QByteArray::fromHex("01ffffff") << A::ReplySwitchAbility << 1;
    QTest::newRow("2/1 multi-write on") << QByteArray::fromHex("02010000") << A::MultiWriteOn << 2;
    QTest::newRow("2/2 multi-write off") << QByteArray::fromHex("02020000") << A::MultiWriteOff << 2;
    QTest::newRow("2/3 nothing") << QByteArray::fromHex("02030000") << A::Nothing << 2;
    QTest::newRow("2/0 nothing") << QByteArray::fromHex("02000000") << A::Nothing << 2;
    QTest::newRow("3 touch mode") << QByteArray::fromHex("03000000") << A::ReplyTouchMode << 3;
    QTest::newRow("0 wrong") << QByteArray::fromHex("00000000") << A::WrongCode << 0;
    QTest::newRow("0x80 wrong") << QByteArray::fromHex("80000000") << A::WrongCode << 0x80;
    // 0xc4 is the code of an outgoing message, and it is not accepted as a request.
    QTest::newRow("C4 echoed back, wrong") << QByteArray::fromHex("c4000000") << A::WrongCode << 0xc4;
    // Fewer than four bytes give Incomplete with code 0, even though the first byte already holds
    // a valid code.
    QTest::newRow("3 bytes incomplete") << QByteArray::fromHex("010000") << A::Incomplete << 0;
    QTest::newRow("empty incomplete") << QByteArray() << A::Incomplete << 0;
    // The fifth byte does not belong to this request and must not influence the result.
    QTest::newRow("longer: first four only") << QByteArray::fromHex("0201000002") << A::MultiWriteOn << 2;
}

void TestAppMessage::decode()
{
    QFETCH(QByteArray, request);
    QFETCH(AppRequestAction::Kind, kind);
    QFETCH(int, code);
    const AppRequestAction a = decodeAppRequest(reinterpret_cast<const uchar *>(request.constData()), request.size());
    QCOMPARE(a.kind, kind);
    // The cast matches the column type, as QCOMPARE wants the same type on both sides.
    QCOMPARE(int(a.code), code);
}

// The peer's framing must agree with the builders, or the end-to-end tests
// that count messages would count wrong.
void TestAppMessage::frameLengthsOfThePeer_data()
{
    QTest::addColumn<QByteArray>("message");
    // Three points make the longest row here, 4 + 3 * 24 = 76 bytes, so the peer has to work out
    // the length from the count in the header.
    const TouchPoint three[3] = {point(1, 1, 1), point(1, 2, 2), point(1, 3, 3)};
    QTest::newRow("C2") << AppMessageBuilder::command(AppCommandShortcutBase + 15).toByteArray();
    QTest::newRow("C2 eraser") << AppMessageBuilder::eraser(7).toByteArray();
    QTest::newRow("C4") << AppMessageBuilder::switchAbility(true).toByteArray();
    QTest::newRow("C5") << AppMessageBuilder::deviceState(true, 1).toByteArray();
    QTest::newRow("C8") << AppMessageBuilder::touchPoints(three, 3).toByteArray();
    QTest::newRow("C9") << AppMessageBuilder::touchMode(false).toByteArray();
}

void TestAppMessage::frameLengthsOfThePeer()
{
    QFETCH(QByteArray, message);
    QCOMPARE(AppPeer::messageLength(message.constData(), message.size()), message.size());
    // A cut message either needs more bytes or already shows its length.
    for (int cut = 0; cut < message.size(); ++cut) {
        // Data may arrive in pieces, so each shorter prefix is tried, from no bytes to one less
        // than the full message. 0 asks for more bytes; any other answer must already be the final
        // length, never a wrong one that would split the stream in the wrong place.
        const int length = AppPeer::messageLength(message.constData(), cut);
        QVERIFY2(length == 0 || length == message.size(), qPrintable(QString::number(cut)));
    }
    // An unknown first byte gives -1, distinct from 0, because more data could not complete such a
    // message.
    QCOMPARE(AppPeer::messageLength("\x77", 1), -1);
}

QTEST_GUILESS_MAIN(TestAppMessage)
#include "tst_appmessage.moc"
