/*
 * Sends commands to the device and reads its replies as reports made of an id byte and a payload
 * combined with the report key. writePacket and readPacket do the framing over the raw calls,
 * exchange adds a timed wait for a fitting reply, and the init, close and query commands build on
 * these. The scratch and reply buffers are members reused by each call, so calls on one port must
 * not overlap.
 */
#include "port.h"

#include "config.h"
#include "devicecommand.h"
#include "deviceinfo.h"
#include "platform/clock.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

using namespace DeviceCommands;

namespace {

Config &config()
{
    Q_ASSERT(g_config);
    return *g_config;
}

// Growing drops the old contents and leaves pointers into the buffer stale, so callers grow first
// and take data() afterwards.
void growTo(std::vector<quint8> &buffer, size_t size)
{
    // Grow only; a longer report replaces the buffer, a shorter one reuses it.
    if (buffer.size() < size)
        std::vector<quint8>(size, 0).swap(buffer);
}

} // namespace

Port::Port() = default;
Port::~Port() = default;

// A key of the wrong length is refused and the previous key stays in use.
bool Port::setReportKey(const QByteArray &key)
{
    if (key.size() != ReportKeyLength)
        return false;
    std::memcpy(m_key, key.constData(), ReportKeyLength);
    return true;
}

QByteArray Port::reportKey() const
{
    return QByteArray(reinterpret_cast<const char *>(m_key), ReportKeyLength);
}

// XOR undoes itself, so one function serves both directions: 0x5E with key byte 0x0F gives 0x51,
// and 0x51 with 0x0F gives 0x5E again. The key starts over at its first byte for each report.
void Port::scramble(const quint8 *key, const quint8 *in, quint8 *out, int length)
{
    for (int i = 0; i < length; ++i)
        out[i] = in[i] ^ key[i];
}

bool Port::writePacket(const quint8 *payload, int length)
{
    // The key is not repeated within a report, so a longer payload would read past its end.
    if (length < 0 || length > ReportKeyLength) {
        qCritical("Critical: Output payload of %d bytes exceeds the report key", length);
        return false;
    }
    growTo(m_writeScratch, size_t(length) + 1);
    std::fill(m_writeScratch.begin(), m_writeScratch.end(), 0);
    m_writeScratch[0] = config().outputReportId.load();
    scramble(m_key, payload, m_writeScratch.data() + 1, length);
    // The buffer may be larger than this report, so the length is passed on its own: a payload of
    // 8 makes 9 bytes with the id.
    return writeRaw(m_writeScratch.data(), length + 1);
}

Port::ReadResult Port::readPacket(quint8 *payload, int length)
{
    if (length < 0 || length > ReportKeyLength) {
        qCritical("Critical: Input payload of %d bytes exceeds the report key", length);
        return ReadFailed;
    }
    growTo(m_readScratch, size_t(length) + 1);
    std::fill(m_readScratch.begin(), m_readScratch.end(), 0);
    if (!readRaw(m_readScratch.data(), length + 1))
        return ReadFailed;
    // A report with another id is not an error; the payload buffer is left untouched and the
    // caller may read again.
    if (m_readScratch[0] != InputReportId)
        return ReadIgnored;
    scramble(m_key, m_readScratch.data() + 1, payload, length);
    return ReadPayload;
}

bool Port::exchange(const quint8 *command, int commandLength, const ReplyFilter &accept, qint64 waitMs,
                    const ReplyFilter &skipped)
{
    if (!writePacket(command, commandLength))
        return false;
    return awaitReply(accept, waitMs, skipped);
}

// Failed and ignored reads are retried until the time is up. The clock is checked only between
// reads, so a read that blocks can run past waitMs, and a wait of 0 reads nothing.
bool Port::awaitReply(const ReplyFilter &accept, qint64 waitMs, const ReplyFilter &skipped)
{
    const int length = config().inputPayloadLength.load();
    // The lower bound also keeps a negative length from becoming a huge size_t; readPacket then
    // refuses that length.
    growTo(m_replyBuffer, size_t(qMax(length, 1)));
    quint8 *buffer = m_replyBuffer.data();
    Clock *clock = Clock::instance();
    const qint64 start = clock->nowMs();
    while (clock->nowMs() - start < waitMs) {
        // A port closed under us (device gone) will not answer any more.
        if (!isOpen())
            return false;
        std::fill(m_replyBuffer.begin(), m_replyBuffer.end(), 0);
        if (readPacket(buffer, length) != ReadPayload)
            continue;
        if (accept(buffer, length))
            return true;
        if (skipped)
            skipped(buffer, length);
    }
    return false;
}

bool Port::initDevice()
{
    const int out = config().outputPayloadLength.load();
    const QByteArray command = plain(DeviceCommandInit, 0x08, out);
    const bool ok = exchange(
        reinterpret_cast<const quint8 *>(command.constData()), command.size(),
        [](const quint8 *p, int n) {
            return startsWith(p, n, 0x5E, 0x65) || (n >= 1 && (p[0] == 0x52 || p[0] == 0x55));
        },
        config().read_packet_delay.load(),
        [](const quint8 *p, int n) {
            // Runs for each reply that is not accepted. It does not end the wait, so a later reply
            // can still succeed; the returned value is ignored.
            qDebug("Debug: Init device failed: %02x %02x", byteAt(p, n, 0), byteAt(p, n, 1));
            return false;
        });
    if (ok)
        qDebug("Debug: Init device OK.");
    return ok;
}

bool Port::closeDevice()
{
    if (!isOpen())
        return true;
    const QByteArray command = plain(DeviceCommandClose, 0x04, config().outputPayloadLength.load());
    // The result is ignored because the handles must be closed even when the device no longer
    // takes commands.
    writePacket(reinterpret_cast<const quint8 *>(command.constData()), command.size());
    closeHandles();
    return true;
}

bool Port::queryDeviceInfo()
{
    Config &cfg = config();
    const QByteArray command = plain(DeviceCommandQueryInfo, 0x01, cfg.outputPayloadLength.load());
    if (!writePacket(reinterpret_cast<const quint8 *>(command.constData()), command.size()))
        return false;
    const int length = cfg.inputPayloadLength.load();
    growTo(m_replyBuffer, size_t(qMax(length, 1)));
    std::fill(m_replyBuffer.begin(), m_replyBuffer.end(), 0);
    DeviceInfo info;
    if (readPacket(m_replyBuffer.data(), length) != ReadPayload
        || !DeviceInfo::fromReply(m_replyBuffer.data(), length, &info)) {
        // The buffer was cleared before the read, so after a failed or ignored read it holds zeros
        // and not an earlier refusal.
        if (startsWith(m_replyBuffer.data(), length, 0x5E, 0x63))
            qCritical("Critical: Device information out of range, device refused");
        return false;
    }
    g_deviceInfo = info;
    return true;
}
