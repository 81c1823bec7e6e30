/*
 * Simulates the touch frame at the level of its reports. Tests push touch data, silences and
 * disconnects into one queue, and commands written by the driver arrive in receive(), which
 * unscrambles and logs them, lets answer() read or change the device state, applies the test's
 * reply hooks and queues the replies. The port drains that queue with take(), so pushed data and
 * replies reach the reader in the order they were queued. One non-recursive mutex guards
 * everything, so code that already holds it must not call the locking methods.
 */
#include "simulatedframe.h"

#include <QStringList>
#include <QtEndian>
#include <cstring>

namespace {

// Writes byte i and grows the array just far enough to hold it, so a payload can be built without
// fixing its size first.
void put(QByteArray &p, int i, quint8 v)
{
    if (p.size() <= i)
        p.resize(i + 1);
    p[i] = char(v);
}

// Low byte first: 0x1234 at index 4 puts 0x34 at 4 and 0x12 at 5.
void putLe16(QByteArray &p, int i, quint16 v)
{
    put(p, i, quint8(v));
    put(p, i + 1, quint8(v >> 8));
}

void putBe16(QByteArray &p, int i, quint16 v)
{
    put(p, i, quint8(v >> 8));
    put(p, i + 1, quint8(v));
}

// High half first: 0x12345678 at index 6 becomes 12 34 56 78 in bytes 6 to 9.
void putBe32(QByteArray &p, int i, quint32 v)
{
    putBe16(p, i, quint16(v >> 16));
    putBe16(p, i + 2, quint16(v));
}

// Reads past the end give 0. Short commands, serials and sensor lists can thus be read at fixed
// offsets, and a key shorter than the payload leaves the remaining bytes unscrambled.
quint8 at(const QByteArray &p, int i)
{
    return i < p.size() ? quint8(p[i]) : 0;
}

quint16 be16(const QByteArray &p, int i)
{
    return quint16((at(p, i) << 8) | at(p, i + 1));
}

quint32 be32(const QByteArray &p, int i)
{
    return (quint32(be16(p, i)) << 16) | be16(p, i + 2);
}

QByteArray head(quint8 b0, quint8 b1)
{
    QByteArray p;
    put(p, 0, b0);
    put(p, 1, b1);
    return p;
}

} // namespace

SimulatedFrame::SimulatedFrame()
    : m_key(distinctKey())
{
    m_serial = QByteArray("SIM0001");
    // Images are kept at exactly 48 bytes from the start, so a cell read before any write still
    // returns a full image.
    for (QByteArray &cell : m_cells)
        cell = QByteArray(48, '\0');
}

QByteArray SimulatedFrame::distinctKey()
{
    // The bytes run from 0x30 to 0x73 without a repeat, so a key applied at the wrong offset gives
    // wrong data instead of passing by chance.
    QByteArray key(68, '\0');
    for (int i = 0; i < 68; ++i)
        key[i] = char(0x30 + i);
    return key;
}

// clang-format off
void SimulatedFrame::setKey(const QByteArray &key) { std::lock_guard<std::mutex> l(m_mutex); m_key = key; }
QByteArray SimulatedFrame::key() const { std::lock_guard<std::mutex> l(m_mutex); return m_key; }
// clang-format on

void SimulatedFrame::setReportLengths(int inputLength, int outputLength)
{
    std::lock_guard<std::mutex> l(m_mutex);
    // Both lengths include the leading report id byte. They take effect for reports built from now
    // on; those already queued keep their size.
    m_inputLength = inputLength;
    m_outputLength = outputLength;
}

// clang-format off
int SimulatedFrame::inputReportLength() const { std::lock_guard<std::mutex> l(m_mutex); return m_inputLength; }
int SimulatedFrame::outputReportLength() const { std::lock_guard<std::mutex> l(m_mutex); return m_outputLength; }
// clang-format on

void SimulatedFrame::setVendorProduct(quint16 vendor, quint16 product)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_vendor = vendor;
    m_product = product;
}

// clang-format off
quint16 SimulatedFrame::vendor() const { std::lock_guard<std::mutex> l(m_mutex); return m_vendor; }
quint16 SimulatedFrame::product() const { std::lock_guard<std::mutex> l(m_mutex); return m_product; }
void SimulatedFrame::setInfo(const Info &info) { std::lock_guard<std::mutex> l(m_mutex); m_info = info; }
SimulatedFrame::Info SimulatedFrame::info() const { std::lock_guard<std::mutex> l(m_mutex); return m_info; }
void SimulatedFrame::setSerial(const QByteArray &serial) { std::lock_guard<std::mutex> l(m_mutex); m_serial = serial; }
// clang-format on

void SimulatedFrame::setLocator(const float values[8])
{
    std::lock_guard<std::mutex> l(m_mutex);
    // Copies the whole member array, so the caller must pass eight floats; the parameter type does
    // not enforce that.
    std::memcpy(m_locator, values, sizeof m_locator);
}

void SimulatedFrame::locator(float values[8]) const
{
    std::lock_guard<std::mutex> l(m_mutex);
    std::memcpy(values, m_locator, sizeof m_locator);
}

void SimulatedFrame::setCellImage(int index, const QByteArray &image48)
{
    std::lock_guard<std::mutex> l(m_mutex);
    // Pads a short image with zeros and cuts a long one, so 10 or 60 bytes both end up as 48. An
    // index outside 0 to 8 is ignored.
    if (index >= 0 && index < 9)
        m_cells[index] = image48.leftJustified(48, '\0', true);
}

QByteArray SimulatedFrame::cellImage(int index) const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return (index >= 0 && index < 9) ? m_cells[index] : QByteArray();
}

void SimulatedFrame::setDoubleClick(quint16 interval, quint32 value)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_doubleInterval = interval;
    m_doubleValue = value;
}

void SimulatedFrame::setRightClick(quint16 interval, quint32 value)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_rightInterval = interval;
    m_rightValue = value;
}

// clang-format off
quint16 SimulatedFrame::doubleClickInterval() const { std::lock_guard<std::mutex> l(m_mutex); return m_doubleInterval; }
quint32 SimulatedFrame::doubleClickValue() const { std::lock_guard<std::mutex> l(m_mutex); return m_doubleValue; }
quint16 SimulatedFrame::rightClickInterval() const { std::lock_guard<std::mutex> l(m_mutex); return m_rightInterval; }
quint32 SimulatedFrame::rightClickValue() const { std::lock_guard<std::mutex> l(m_mutex); return m_rightValue; }
void SimulatedFrame::setSmoothLevel(quint8 level) { std::lock_guard<std::mutex> l(m_mutex); m_smooth = level; }
quint8 SimulatedFrame::smoothLevel() const { std::lock_guard<std::mutex> l(m_mutex); return m_smooth; }
void SimulatedFrame::setLocateMode(quint8 mode) { std::lock_guard<std::mutex> l(m_mutex); m_locateMode = mode; }
void SimulatedFrame::setCameraFlip(quint8 flip) { std::lock_guard<std::mutex> l(m_mutex); m_flip = flip; }
quint8 SimulatedFrame::cameraFlip() const { std::lock_guard<std::mutex> l(m_mutex); return m_flip; }
bool SimulatedFrame::multiWrite() const { std::lock_guard<std::mutex> l(m_mutex); return m_multiWrite; }
// clang-format on

void SimulatedFrame::setSensorValues(const QByteArray &on, const QByteArray &off)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_sensorOn = on;
    m_sensorOff = off;
}

// Builds a whole input report: id 3, then the payload XORed with the key. The payload is cut or
// zero-padded to the report length before the XOR, so padding travels as plain key bytes. With key
// byte 0x30, payload byte 0x52 is sent as 0x62.
QByteArray SimulatedFrame::report(const QByteArray &payload) const
{
    // Called with or without the lock; reads only fields set before use.
    const int length = m_inputLength - 1;
    QByteArray r(m_inputLength, '\0');
    r[0] = 3;
    for (int i = 0; i < length; ++i)
        r[1 + i] = char(at(payload, i) ^ at(m_key, i));
    return r;
}

// The caller must hold m_mutex. Notifying wakes a reader that is waiting in take().
void SimulatedFrame::enqueueLocked(const Entry &entry)
{
    m_queue.push_back(entry);
    m_changed.notify_all();
}

void SimulatedFrame::pushPayload(const QByteArray &payload)
{
    std::lock_guard<std::mutex> l(m_mutex);
    enqueueLocked({Entry::Report, report(payload), 0});
}

// Sends the fixed two-contact report that starts with 0x52. Each contact takes eight bytes,
// position then size, from byte 4 and byte 12, and the flags sit in byte 31. An input report
// length below 33 would therefore cut the flags off. Coordinates are narrowed to 16 bits, so -1 is
// sent as 0xFFFF.
void SimulatedFrame::pushR(quint8 state0, quint8 state1, QPoint p0, QPoint p1, quint8 flags, QPoint size0, QPoint size1)
{
    QByteArray p(32, '\0');
    p[0] = 0x52;
    p[1] = char(state0);
    p[2] = char(state1);
    putLe16(p, 4, quint16(p0.x()));
    putLe16(p, 6, quint16(p0.y()));
    putLe16(p, 8, quint16(size0.x()));
    putLe16(p, 10, quint16(size0.y()));
    putLe16(p, 12, quint16(p1.x()));
    putLe16(p, 14, quint16(p1.y()));
    putLe16(p, 16, quint16(size1.x()));
    putLe16(p, 18, quint16(size1.y()));
    p[31] = char(flags);
    pushPayload(p);
}

// Sends a list of contacts at five bytes each from byte 5: state, x, y. The third contact has its
// state in byte 15, x in 16 and 17, y in 18 and 19.
void SimulatedFrame::pushU(const QVector<Contact> &contacts, int n)
{
    QByteArray p(5, '\0');
    p[0] = 0x55;
    // Byte 4 holds the number of contacts less one, so three contacts give 2, and both one and
    // none give 0. A non-negative n replaces it and may disagree with the contacts actually sent.
    p[4] = char(n >= 0 ? n : qMax(0, int(contacts.size()) - 1));
    for (int k = 0; k < contacts.size(); ++k) {
        put(p, 5 + 5 * k, contacts[k].state);
        putLe16(p, 6 + 5 * k, contacts[k].x);
        putLe16(p, 8 + 5 * k, contacts[k].y);
    }
    pushPayload(p);
}

// The magic byte goes before the kind, the reverse of the parameter order; data follows from byte
// 3.
void SimulatedFrame::pushN(quint8 kind, const QByteArray &data, quint8 magic)
{
    QByteArray p;
    put(p, 0, 0x4E);
    put(p, 1, magic);
    put(p, 2, kind);
    p.append(data);
    pushPayload(p);
}

void SimulatedFrame::pushText(const QByteArray &text)
{
    QByteArray p;
    put(p, 0, 0x99);
    p.append(text);
    pushPayload(p);
}

// Queues a report under any id with its bytes as given, without the key. Bytes beyond the input
// report length are dropped and missing ones are zero.
void SimulatedFrame::pushForeignId(quint8 id, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> l(m_mutex);
    QByteArray r(m_inputLength, '\0');
    r[0] = char(id);
    for (int i = 0; i < bytes.size() && i + 1 < r.size(); ++i)
        r[i + 1] = bytes[i];
    enqueueLocked({Entry::Report, r, 0});
}

void SimulatedFrame::pushBadCheck(int which)
{
    QByteArray p(32, '\0');
    p[0] = 0x52;
    p[1] = 1;
    p[2] = 0;
    // Overwrites one of the two state bytes: which 2 gives 52 01 FF, any other value gives 52 FF
    // 00.
    p[which == 2 ? 2 : 1] = char(0xFF);
    pushPayload(p);
}

void SimulatedFrame::silence(int ms)
{
    std::lock_guard<std::mutex> l(m_mutex);
    enqueueLocked({Entry::Silence, QByteArray(), ms});
}

void SimulatedFrame::disconnect()
{
    std::lock_guard<std::mutex> l(m_mutex);
    // The flag changes at once, so opens and writes fail immediately, while the queued entry lets
    // a reader first get the reports pushed before the unplug.
    m_connected = false;
    enqueueLocked({Entry::Disconnect, QByteArray(), 0});
}

void SimulatedFrame::reconnect()
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_connected = true;
    // Leftovers are dropped, above all an unread Disconnect, which would close the port again
    // right after the next open. Device values, hooks and the command log stay.
    m_queue.clear();
}

// clang-format off
bool SimulatedFrame::isConnected() const { std::lock_guard<std::mutex> l(m_mutex); return m_connected; }
// clang-format on

void SimulatedFrame::dropReply(quint16 command, int argument)
{
    std::lock_guard<std::mutex> l(m_mutex);
    // The key packs the command and argument + 1, so -1 becomes 0 and stands for any argument.
    // Command 0x5D56 with argument 1 is stored as 0x5D560002.
    m_dropped[(quint32(command) << 16) | quint32(argument + 1)] = 1;
}
// clang-format off
void SimulatedFrame::replyWrong(quint16 command) { std::lock_guard<std::mutex> l(m_mutex); m_wrong[command] = 1; }
// The delay becomes a Silence entry ahead of the replies, so it costs clock time on the reading
// side and does not hold up the write.
void SimulatedFrame::delayReply(quint16 command, int ms) { std::lock_guard<std::mutex> l(m_mutex); m_delay[command] = ms; }
// clang-format on

void SimulatedFrame::overrideReply(quint16 command, const QList<QByteArray> &payloads)
{
    std::lock_guard<std::mutex> l(m_mutex);
    // Replaces whatever answer() returns for this command; an empty list makes the frame stay
    // silent.
    m_override[command] = payloads;
}

// clang-format off
void SimulatedFrame::answerInitWithTouch(bool on) { std::lock_guard<std::mutex> l(m_mutex); m_initWithTouch = on; }
void SimulatedFrame::setFailWrites(bool fail) { std::lock_guard<std::mutex> l(m_mutex); m_failWrites = fail; }
bool SimulatedFrame::failWrites() const { std::lock_guard<std::mutex> l(m_mutex); return m_failWrites; }
// clang-format on

void SimulatedFrame::clearHooks()
{
    // Resets only the test's interference with replies and writes. Queued entries, device values
    // and the log are left alone.
    std::lock_guard<std::mutex> l(m_mutex);
    m_dropped.clear();
    m_wrong.clear();
    m_delay.clear();
    m_override.clear();
    m_initWithTouch = false;
    m_failWrites = false;
}

// clang-format off
QList<QByteArray> SimulatedFrame::commandLog() const { std::lock_guard<std::mutex> l(m_mutex); return m_log; }
// clang-format on

QStringList SimulatedFrame::commandHeads() const
{
    QStringList heads;
    // commandLog() takes the lock and returns a copy. Each head is up to four unscrambled bytes in
    // hex, without the report id, such as 5d560100.
    for (const QByteArray &c : commandLog())
        heads << QString::fromLatin1(c.left(4).toHex());
    return heads;
}

// clang-format off
void SimulatedFrame::clearCommandLog() { std::lock_guard<std::mutex> l(m_mutex); m_log.clear(); }
int SimulatedFrame::pendingCount() const { std::lock_guard<std::mutex> l(m_mutex); return int(m_queue.size()); }
// clang-format on

bool SimulatedFrame::take(Entry *entry, int waitMs)
{
    std::unique_lock<std::mutex> l(m_mutex);
    // The predicate also guards against spurious wake-ups. A wake() sent before this call is not
    // lost, because m_woken stays set until it is consumed or cleared.
    if (m_queue.empty() && !m_woken && waitMs > 0)
        m_changed.wait_for(l, std::chrono::milliseconds(waitMs), [this] { return !m_queue.empty() || m_woken; });
    // A wake wins over queued entries and is used up here; the entries stay for the next take().
    if (m_woken) {
        m_woken = false;
        return false;
    }
    if (m_queue.empty())
        return false;
    *entry = m_queue.front();
    m_queue.pop_front();
    return true;
}

void SimulatedFrame::unshiftSilence(int ms)
{
    std::lock_guard<std::mutex> l(m_mutex);
    // Goes to the front so that the rest of a split silence still comes before everything queued
    // after it. No notify is needed, as the port calls this on its reading side and takes it on a
    // later read.
    m_queue.push_front({Entry::Silence, QByteArray(), ms});
}

void SimulatedFrame::wake()
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_woken = true;
    m_changed.notify_all();
}

void SimulatedFrame::clearWake()
{
    std::lock_guard<std::mutex> l(m_mutex);
    // Discards a wake that no take() has consumed, which would otherwise end the next read early.
    m_woken = false;
}

void SimulatedFrame::receive(const QByteArray &outputReport)
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (outputReport.isEmpty())
        return;
    // Drops the report id, whose value is not checked, and undoes the XOR with the same key that
    // report() uses.
    QByteArray command(outputReport.size() - 1, '\0');
    for (int i = 0; i < command.size(); ++i)
        command[i] = char(quint8(outputReport[i + 1]) ^ at(m_key, i));
    // Logged before the hooks run, so commands whose replies are dropped or replaced show up too.
    m_log.append(command);
    const quint16 cmd = quint16((at(command, 0) << 8) | at(command, 1));
    // Runs even when the reply will be dropped, so a write command still changes the device state
    // although the driver gets no confirmation.
    QList<QByteArray> replies = answer(command);
    // Matches either the entry for any argument or the one for this argument, stored as argument +
    // 1.
    if (m_dropped.contains(quint32(cmd) << 16) || m_dropped.contains((quint32(cmd) << 16) | (at(command, 2) + 1u)))
        replies.clear();
    // Comes after the drop, so an override is sent even for a command that is also dropped.
    if (m_override.contains(cmd))
        replies = m_override.value(cmd);
    // Marks only the first reply, by setting its byte 3 to 1; overridden replies are marked as
    // well.
    if (m_wrong.contains(cmd) && !replies.isEmpty())
        put(replies[0], 3, 1);
    if (m_delay.contains(cmd) && !replies.isEmpty())
        enqueueLocked({Entry::Silence, QByteArray(), m_delay.value(cmd)});
    // The mutex is held from the unscrambling to here, so no pushed report can land between the
    // replies to one command.
    for (const QByteArray &reply : replies)
        enqueueLocked({Entry::Report, report(reply), 0});
}

QByteArray SimulatedFrame::infoReply() const
{
    // The 16-bit fields in this reply are little-endian, whereas the click intervals and values in
    // answer() are big-endian.
    QByteArray p = head(0x5E, 0x63);
    put(p, 2, m_info.type);
    putLe16(p, 4, m_info.physicalMinX);
    putLe16(p, 6, m_info.physicalMaxX);
    putLe16(p, 8, m_info.physicalMinY);
    putLe16(p, 10, m_info.physicalMaxY);
    putLe16(p, 14, m_info.logicalMaxX);
    putLe16(p, 18, m_info.logicalMaxY);
    putLe16(p, 20, m_info.micronsPerCountX);
    putLe16(p, 22, m_info.micronsPerCountY);
    putLe16(p, 24, m_info.softwareVersion);
    putLe16(p, 26, m_info.hardwareVersion);
    put(p, 28, m_info.year);
    put(p, 29, m_info.month);
    put(p, 30, m_info.day);
    put(p, 31, m_info.abilities);
    return p;
}

// Carries out one unscrambled command and returns its reply payloads, or an empty list for no
// reply. It runs with m_mutex held and so uses the fields directly, not the locking getters. A
// normal reply starts with the command's first byte plus one and repeats the second: 5D 63 is
// answered by 5E 63.
QList<QByteArray> SimulatedFrame::answer(const QByteArray &c)
{
    const quint8 b0 = at(c, 0);
    const quint8 b1 = at(c, 1);
    const quint8 arg = at(c, 2);
    const quint16 cmd = quint16((b0 << 8) | b1);
    // Locator values travel little-endian only on type 1 with multi-write.
    const bool littleEndian = m_info.type == 1 && (m_info.abilities & 1);
    QByteArray r;
    switch (cmd) {
    case 0x5D65:
        // Answers with a touch payload of zeros in place of the expected head, as if touch data
        // had arrived first.
        if (m_initWithTouch) {
            r = QByteArray(32, '\0');
            r[0] = 0x52;
            return {r};
        }
        return {head(0x5E, 0x65)};
    case 0x5D62:
        return {};
    case 0x5D63:
        return {infoReply()};
    case 0x5D50:
    case 0x5D52:
        r = head(0x5E, b1);
        // Replies carry the interval in bytes 4 and 5 and the value in 6 to 9. The matching write
        // commands have them two bytes earlier, in 2 and 3 and in 4 to 7.
        putBe16(r, 4, b1 == 0x50 ? m_doubleInterval : m_rightInterval);
        putBe32(r, 6, b1 == 0x50 ? m_doubleValue : m_rightValue);
        return {r};
    case 0x5D51:
        m_doubleInterval = be16(c, 2);
        m_doubleValue = be32(c, 4);
        return {head(0x5E, 0x51)};
    case 0x5D53:
        m_rightInterval = be16(c, 2);
        m_rightValue = be32(c, 4);
        return {head(0x5E, 0x53)};
    case 0x5D54:
        r = head(0x5E, 0x54);
        put(r, 4, m_smooth);
        return {r};
    case 0x5D55:
        // The new level is in byte 4 of the command, not in the argument byte.
        m_smooth = at(c, 4);
        return {head(0x5E, 0x55)};
    case 0x5D56: {
        r = head(0x5E, 0x56);
        put(r, 2, arg);
        put(r, 3, 0);
        // The argument picks one half of the eight values: 0 gives values 0 to 3, 1 gives 4 to 7.
        // Any other argument gets just the four leading bytes, which keeps the index inside
        // m_locator.
        for (int k = 0; k < 4 && arg < 2; ++k) {
            quint32 bits;
            std::memcpy(&bits, &m_locator[arg * 4 + k], 4);
            // The float is sent as its bit pattern: 1.0 is 3F 80 00 00, or 00 00 80 3F in
            // little-endian mode.
            putBe32(r, 4 + 4 * k, littleEndian ? qbswap(bits) : bits);
        }
        return {r};
    }
    case 0x5D57:
        // Writes go one value at a time, while reads return four. An index of 8 or more changes
        // nothing but is still confirmed.
        if (arg < 8) {
            quint32 bits = be32(c, 4);
            if (littleEndian)
                bits = qbswap(bits);
            std::memcpy(&m_locator[arg], &bits, 4);
        }
        r = head(0x5E, 0x57);
        put(r, 2, arg);
        return {r};
    case 0x5D58:
        r = head(0x5E, 0x58);
        // The serial field is always 20 bytes: SIM0001 is followed by 13 zeros, and a longer
        // serial is cut.
        for (int i = 0; i < 20; ++i)
            put(r, 4 + i, at(m_serial, i));
        return {r};
    case 0x5D67:
    case 0x5D72: {
        const QByteArray &values = b1 == 0x67 ? m_sensorOn : m_sensorOff;
        // Rounds up to whole replies of 29 values: physicalMaxY 57 means 58 values and 2 replies,
        // 58 means 59 values and 3 replies.
        const int n = (m_info.physicalMaxY + 1 + 28) / 29;
        QList<QByteArray> replies;
        for (int k = 0; k < n; ++k) {
            r = head(0x5E, b1);
            put(r, 2, 0);
            // Each reply is filled to 29 values, with zeros where the list set by the test is
            // shorter.
            for (int v = 0; v < 29; ++v)
                put(r, 3 + v, at(values, k * 29 + v));
            replies << r;
        }
        return replies;
    }
    case 0x5D9B:
        // Any argument other than 1 turns the mode off, and the reply echoes the argument either
        // way.
        m_multiWrite = arg == 1;
        r = head(0x5E, 0x9B);
        put(r, 2, arg);
        return {r};
    case 0x4D02:
        r = head(0x4E, 0x02);
        put(r, 2, arg);
        put(r, 3, 0);
        // A valid index adds the 48 image bytes from byte 4; any other index gets only the
        // four-byte head.
        if (arg < 9)
            r.append(m_cells[arg]);
        return {r};
    case 0x4D03:
        // The image starts at byte 4 of the command and is padded to 48 bytes if the command is
        // shorter.
        if (arg < 9)
            m_cells[arg] = c.mid(4, 48).leftJustified(48, '\0', true);
        r = head(0x4E, 0x03);
        put(r, 2, arg);
        return {r};
    case 0x4D04:
        r = head(0x4E, 0x04);
        put(r, 2, m_locateMode);
        return {r};
    case 0xAD0A:
        r = head(0xAE, 0x0A);
        put(r, 2, m_flip);
        return {r};
    case 0xAD0B:
        m_flip = arg;
        r = head(0xAE, 0x0B);
        put(r, 2, arg);
        return {r};
    default:
        return {};
    }
}

// Builds a HID report descriptor that matches the simulated reports: input under id 3, output
// under id 4, both made of 8-bit fields.
QByteArray SimulatedFrame::reportDescriptor(int inputLength, int outputLength)
{
    QByteArray d;
    auto add = [&d](std::initializer_list<int> bytes) {
        for (int b : bytes)
            d.append(char(b));
    };
    add({0x06, 0x00, 0xFF});       // usage page (vendor)
    add({0x09, 0x01, 0xA1, 0x01}); // usage, collection (application)
    add({0x85, 0x03, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08});
    // The count leaves out the id byte, so a length of 33 is described as 32 fields. It has a
    // single byte in the descriptor, so lengths up to 256 fit; a length of 0 is held at 0 fields.
    add({0x95, qMax(inputLength - 1, 0), 0x81, 0x02}); // input report 3
    add({0x85, 0x04, 0x09, 0x01, 0x75, 0x08});
    add({0x95, qMax(outputLength - 1, 0), 0x91, 0x02}); // output report 4
    add({0xC0});
    return d;
}
