/*
 * Checks how a port frames its reports, with raw reads and writes replaced by scripted byte
 * arrays. On the way out a packet becomes the id 04 followed by the payload XORed with the report
 * key; on the way in the id is checked and stripped before the payload reaches the caller. Tests
 * set a key where the bytes matter, then compare what was written or what readPacket() returned. A
 * fresh Config stands behind g_config during each test.
 */
#include "settings/config.h"
#include "device/port.h"
#include "simulatedframe.h"

#include <QtTest>
#include <deque>

namespace {

// A port that records raw writes and plays back raw reads, so framing is
// checked byte for byte.
class ScriptPort : public Port
{
public:
    // clang-format off
    bool open() override { setOpen(true); return true; }
    bool closeHandles() override { setOpen(false); return true; }
    // clang-format on
    bool readRaw(quint8 *buffer, int n) override
    {
        // An empty script acts as a failing device, which is how failedReadFails() gets its error.
        if (reads.empty())
            return false;
        const QByteArray r = reads.front();
        reads.pop_front();
        lastReadSize = n;
        // Fills the whole request: a scripted report shorter than n is padded with zeros, a longer
        // one is cut at n.
        for (int i = 0; i < n; ++i)
            buffer[i] = i < r.size() ? quint8(r[i]) : 0;
        return true;
    }
    bool writeRaw(const quint8 *buffer, int n) override
    {
        writes.append(QByteArray(reinterpret_cast<const char *>(buffer), n));
        return true;
    }
    std::deque<QByteArray> reads;
    QList<QByteArray> writes;
    int lastReadSize = 0;
};

QByteArray bytes(const quint8 *p, int n)
{
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row. A slot ending in
// _data fills the table for the slot of the same name.
class TestPort : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scrambleIsItsOwnInverse_data();
    void scrambleIsItsOwnInverse();
    void writeFramesWithOutputIdAndKey_data();
    void writeFramesWithOutputIdAndKey();
    void readUnscramblesOnlyReportThree();
    void foreignIdLeavesBufferAlone();
    void failedReadFails();
    void payloadBeyondKeyIsRefused();
    void keyMustHave68Bytes();

private:
    // Owned by the test object; g_config borrows the same pointer between init() and cleanup().
    Config *m_config = nullptr;
    QByteArray m_key = SimulatedFrame::distinctKey();
};

void TestPort::init()
{
    m_config = new Config;
    g_config = m_config;
}

void TestPort::cleanup()
{
    // The global is cleared before the delete so that it never points at a freed Config.
    g_config = nullptr;
    delete m_config;
}

void TestPort::scrambleIsItsOwnInverse_data()
{
    // The lengths run from 0, where nothing may be touched, to 68, where the last key byte is
    // used.
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << 0;
    QTest::newRow("command") << 8;
    QTest::newRow("touch") << 32;
    QTest::newRow("whole key") << 68;
}

void TestPort::scrambleIsItsOwnInverse()
{
    QFETCH(int, length);
    const auto *key = reinterpret_cast<const quint8 *>(m_key.constData());
    // Neighbouring bytes differ (11, 48, 85, ...) and no value repeats within 68 bytes, so a byte
    // taken from the wrong index changes the result.
    QByteArray payload(length, '\0');
    for (int i = 0; i < length; ++i)
        payload[i] = char(i * 37 + 11);
    QByteArray once(length, '\0');
    QByteArray twice(length, '\0');
    Port::scramble(key, reinterpret_cast<const quint8 *>(payload.constData()), reinterpret_cast<quint8 *>(once.data()),
                   length);
    Port::scramble(key, reinterpret_cast<const quint8 *>(once.constData()), reinterpret_cast<quint8 *>(twice.data()),
                   length);
    QCOMPARE(twice, payload);
    // The round trip alone would also hold for a plain copy; this pins the operation to XOR with
    // the key byte of the same index.
    for (int i = 0; i < length; ++i)
        QCOMPARE(quint8(once[i]), quint8(quint8(payload[i]) ^ quint8(m_key[i])));
}

void TestPort::writeFramesWithOutputIdAndKey_data()
{
    // The leading 04 is the output id and is not scrambled, so an empty payload still sends one
    // byte. In the query row 5d ^ 30 = 6d, 63 ^ 31 = 52, 01 ^ 32 = 33 and c1 ^ 33 = f2; the four
    // zero bytes then show the key as 34 to 37.
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");
    // Key bytes are 0x30, 0x31, ...: byte i of the report is payload[i] ^ (0x30 + i).
    QTest::newRow("zero length") << QByteArray() << QByteArray::fromHex("04");
    // clang-format off
    QTest::newRow("query") << QByteArray::fromHex("5d6301c100000000")
                           << QByteArray::fromHex("04" "6d5233f234353637");
    // clang-format on
    QTest::newRow("zero bytes show the key") << QByteArray(3, '\0') << QByteArray::fromHex("04303132");
}

void TestPort::writeFramesWithOutputIdAndKey()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    ScriptPort port;
    QVERIFY(port.setReportKey(m_key));
    QVERIFY(port.writePacket(reinterpret_cast<const quint8 *>(payload.constData()), payload.size()));
    // Id and payload must leave in a single raw write, not as two.
    QCOMPARE(port.writes.size(), 1);
    QCOMPARE(port.writes.first().toHex(), expected.toHex());
}

void TestPort::readUnscramblesOnlyReportThree()
{
    ScriptPort port;
    port.setReportKey(m_key);
    SimulatedFrame frame;
    frame.setReportLengths(9, 9);
    const QByteArray payload = QByteArray::fromHex("520100e803d007ff");
    port.reads.push_back(frame.report(payload));
    quint8 buffer[8] = {};
    QCOMPARE(port.readPacket(buffer, 8), Port::ReadPayload);
    // The raw read asks for one byte more than the caller did: the id plus 8 bytes of payload. The
    // id is dropped, so the buffer holds the payload from its first byte on.
    QCOMPARE(port.lastReadSize, 9);
    QCOMPARE(bytes(buffer, 8).toHex(), payload.toHex());
}

void TestPort::foreignIdLeavesBufferAlone()
{
    ScriptPort port;
    port.setReportKey(m_key);
    // clang-format off
    port.reads.push_back(QByteArray::fromHex("05" "1122334455667788"));
    // clang-format on
    quint8 buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // A report with another id is not an error: the caller gets ReadIgnored, and the nines prove
    // that nothing was copied into its buffer.
    QCOMPARE(port.readPacket(buffer, 8), Port::ReadIgnored);
    QCOMPARE(bytes(buffer, 8).toHex(), QByteArray("0909090909090909"));
}

void TestPort::failedReadFails()
{
    ScriptPort port;
    quint8 buffer[4] = {};
    QCOMPARE(port.readPacket(buffer, 4), Port::ReadFailed);
}

void TestPort::payloadBeyondKeyIsRefused()
{
    ScriptPort port;
    QByteArray payload(69, 'x');
    // The message has to be announced before the call that logs it, and the test fails if it does
    // not arrive. 69 is the first length for which the 68-byte key has no byte left.
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Output payload of 69 bytes exceeds the report key");
    QVERIFY(!port.writePacket(reinterpret_cast<const quint8 *>(payload.constData()), 69));
    QVERIFY(port.writes.isEmpty());
    quint8 buffer[69];
    // No read is scripted, so ReadFailed could also come from the raw read; the expected message
    // ties the failure to the length.
    QTest::ignoreMessage(QtCriticalMsg, "Critical: Input payload of 69 bytes exceeds the report key");
    QCOMPARE(port.readPacket(buffer, 69), Port::ReadFailed);
}

void TestPort::keyMustHave68Bytes()
{
    ScriptPort port;
    QVERIFY(port.setReportKey(m_key));
    QVERIFY(!port.setReportKey(m_key.left(67)));
    QVERIFY(!port.setReportKey(m_key + 'A'));
    // Keys of 67 and 69 bytes were refused, and a refused key must leave the accepted one in
    // place.
    QCOMPARE(port.reportKey(), m_key);
}

QTEST_GUILESS_MAIN(TestPort)
#include "tst_port.moc"
