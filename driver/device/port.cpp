/*
 * Exchanges reports with the frame: a payload is XORed with the key, put behind a plain report id
 * and handed to writeRaw(), and what readRaw() delivers goes back the same way. On top of that,
 * exchange() pairs a write with awaitReply(), and request() recognises a reply by its first bytes.
 * queryDeviceInfo() runs the start-up sequence and must fill g_deviceInfo before the click,
 * calibration and dump steps, which read it. The scratch and reply buffers are members reused from
 * call to call, so a reply has to be copied before the next wait. An interrupt makes reads and
 * waits give up until resetInterrupt().
 */
#include "device/port.h"

#include "settings/config.h"
#include "device/devicecommand.h"
#include "device/deviceinfo.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>
#include <cmath>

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

// A growth discards the old contents and moves the storage, so callers take data() after this
// call, not before.
void growTo(std::vector<quint8> &buffer, size_t size)
{
    // Grow only; a longer report replaces the buffer, a shorter one reuses it.
    if (buffer.size() < size)
        std::vector<quint8>(size, 0).swap(buffer);
}

} // namespace

Port::Port() = default;
Port::~Port() = default;

// A key of any other length is refused and the current key stays in force. The exact length
// matters because scramble() indexes the key without a bound of its own.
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

// The flag is set before the wake, so a reader roused by it finds the interrupt already in place
// and does not go back to waiting.
void Port::interruptRead()
{
    m_interrupted = true;
    wakeReader();
}

// Has to run before the port is read again after an interrupt; the pending wake is cleared along
// with the flag so that it does not disturb the next read.
void Port::resetInterrupt()
{
    m_interrupted = false;
    clearWake();
}

// XOR undoes itself, so one routine serves both directions: 0x5E with key byte 0x0F gives 0x51,
// and 0x51 with 0x0F gives 0x5E again. The key starts over at its first byte with each report, and
// length must not exceed the key.
void Port::scramble(const quint8 *key, const quint8 *in, quint8 *out, int length)
{
    for (int i = 0; i < length; ++i)
        out[i] = in[i] ^ key[i];
}

bool Port::writePacket(const quint8 *payload, int length)
{
    // The key has one byte for each payload byte, so a longer payload would read past its end.
    if (length < 0 || length > ReportKeyLength) {
        qCritical("Critical: Output payload of %d bytes exceeds the report key", length);
        return false;
    }
    growTo(m_writeScratch, size_t(length) + 1);
    std::fill(m_writeScratch.begin(), m_writeScratch.end(), 0);
    // The report id takes byte 0 and is not scrambled; the payload follows from byte 1, which is
    // why one more byte than length is sent. The scratch buffer may be larger from an earlier
    // call, so the size is passed explicitly.
    m_writeScratch[0] = config().outputReportId.load();
    scramble(m_key, payload, m_writeScratch.data() + 1, length);
    return writeRaw(m_writeScratch.data(), length + 1);
}

// ReadIgnored means that a report arrived with a different id, and payload is left untouched.
// Callers can simply read again in that case. ReadFailed covers a bad length, an interrupt and a
// failed raw read alike.
Port::ReadResult Port::readPacket(quint8 *payload, int length)
{
    if (length < 0 || length > ReportKeyLength) {
        qCritical("Critical: Input payload of %d bytes exceeds the report key", length);
        return ReadFailed;
    }
    if (isInterrupted())
        return ReadFailed;
    growTo(m_readScratch, size_t(length) + 1);
    // Clears what the previous report left behind, as the buffer is shared by all reads.
    std::fill(m_readScratch.begin(), m_readScratch.end(), 0);
    if (!readRaw(m_readScratch.data(), length + 1))
        return ReadFailed;
    if (m_readScratch[0] != InputReportId)
        return ReadIgnored;
    scramble(m_key, m_readScratch.data() + 1, payload, length);
    return ReadPayload;
}

// A failed write returns at once, without spending waitMs on a reply that cannot come. Replies
// offered to skipped are the ones accept turned down.
bool Port::exchange(const quint8 *command, int commandLength, const ReplyFilter &accept, qint64 waitMs,
                    const ReplyFilter &skipped)
{
    if (!writePacket(command, commandLength))
        return false;
    return awaitReply(accept, waitMs, skipped);
}

// Reads until accept takes a payload or waitMs has passed. The time is checked between reads, so a
// read that blocks can overrun the limit, and a waitMs of zero or less returns false without
// reading. The length given to the filters is the configured payload length, not the number of
// bytes that arrived. Filters must copy what they keep, because the buffer is cleared for the next
// read.
bool Port::awaitReply(const ReplyFilter &accept, qint64 waitMs, const ReplyFilter &skipped)
{
    const int length = config().inputPayloadLength.load();
    // At least one byte is kept so that the buffer has storage even when the configured length is
    // zero.
    growTo(m_replyBuffer, size_t(qMax(length, 1)));
    quint8 *buffer = m_replyBuffer.data();
    Clock *clock = Clock::instance();
    const qint64 start = clock->nowMs();
    while (clock->nowMs() - start < waitMs) {
        // A port closed under us (device gone) will not answer any more, and
        // a stop does not wait for replies.
        if (!isOpen() || isInterrupted())
            return false;
        std::fill(m_replyBuffer.begin(), m_replyBuffer.end(), 0);
        // A failed read does not end the wait by itself: the loop tries again until the time is
        // up, and the check above catches a closed or interrupted port.
        if (readPacket(buffer, length) != ReadPayload)
            continue;
        // The first accepted payload ends the wait; reports after it stay unread for the next
        // caller.
        if (accept(buffer, length))
            return true;
        // The result of skipped is ignored; it is there for its side effects, such as logging.
        if (skipped)
            skipped(buffer, length);
    }
    return false;
}

// Succeeds on a reply starting 5E 65, or on one whose first byte is 52 or 55. Another payload is
// logged and the wait goes on until the read delay runs out.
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
            qDebug("Debug: Init device failed: %02x %02x", byteAt(p, n, 0), byteAt(p, n, 1));
            return false;
        });
    if (ok)
        qDebug("Debug: Init device OK.");
    return ok;
}

// Closing a closed port counts as success. The command is sent while the handles are still open,
// and its result is ignored so that the handles are released even when the frame no longer
// answers.
bool Port::closeDevice()
{
    if (!isOpen())
        return true;
    const QByteArray command = plain(DeviceCommandClose, 0x04, config().outputPayloadLength.load());
    writePacket(reinterpret_cast<const quint8 *>(command.constData()), command.size());
    closeHandles();
    return true;
}

// The result depends on the information reply alone. The later requests are optional: one that
// gets no answer leaves its setting as it was.
bool Port::queryDeviceInfo()
{
    Config &cfg = config();
    const int out = cfg.outputPayloadLength.load();
    bool result = false;
    DeviceInfo info;
    // Touch reports may come before the reply, and a frame may take its
    // time: the reply is awaited like any other, up to the read delay.
    const QByteArray command = plain(DeviceCommandQueryInfo, 0x01, out);
    QByteArray reply;
    if (request(command, QByteArray("\x5E\x63", 2), cfg.read_packet_delay.load(), &reply)) {
        result = DeviceInfo::fromReply(reinterpret_cast<const quint8 *>(reply.constData()), reply.size(), &info);
        if (!result)
            qCritical("Critical: Device information out of range, device refused");
    }

    if (result) {
        // Published only after fromReply() accepted the reply, so a refused device leaves the
        // previous information in place. It must come before the steps below, since readClick()
        // and loadLocatorData() read the global and not the local copy.
        g_deviceInfo = info;
        qDebug("Debug: Device physical minX:%d maxX:%d minY:%d maxY:%d", int(info.physicalMinX), int(info.physicalMaxX),
               int(info.physicalMinY), int(info.physicalMaxY));
        qDebug("Debug: Device logical minX:%d maxX:%d minY:%d maxY:%d", 0, int(info.logicalMaxX), 0,
               int(info.logicalMaxY));
        qDebug("Debug: Device physical width %fmm height %fmm", double(info.physicalWidthMm),
               double(info.physicalHeightMm));

        // Millimetre settings in device units.
        const double lx = info.logicalMaxX;
        const double ly = info.logicalMaxY;
        const double wmm = info.physicalWidthMm;
        const double hmm = info.physicalHeightMm;
        cfg.clickMistakeX = lx * cfg.click_phy_mistake.load() / wmm;
        cfg.clickMistakeY = ly * cfg.click_phy_mistake.load() / hmm;
        cfg.doubleClickMistakeX = lx * cfg.double_click_phy_mistake.load() / wmm;
        cfg.doubleClickMistakeY = ly * cfg.double_click_phy_mistake.load() / hmm;
        cfg.rightClickMistakeX = lx * cfg.right_click_phy_mistake.load() / wmm;
        cfg.rightClickMistakeY = ly * cfg.right_click_phy_mistake.load() / hmm;
        cfg.shortcutWidth = lx * cfg.shortcut_phy_width.load() / wmm;
        cfg.shortcutHeight = ly * cfg.shortcut_phy_height.load() / hmm;
        cfg.shortcutGap = lx * cfg.shortcutGapMm.load() / wmm;

        // Frames that switch multi-write work as a mouse; the application
        // asks for multi-write instead of touch output.
        if (info.canSwitchMultiWrite) {
            cfg.touchOutputAvailable = false;
            cfg.enable_screen_touch = false;
            cfg.enable_usb_mouse = true;
        }
        qDebug("Debug: Device multi write ability: %d", int(info.multiWriteAbility));
        qDebug("Debug: Device switch multi write ability: %d", int(info.canSwitchMultiWrite));
        qDebug("Debug: Can write locator data to device: %d", int(info.canWriteLocator));
        qDebug("Debug: Plug-and-Play ability: %d", int(info.plugAndPlay));
        qDebug("Debug: Device type: %02x", unsigned(info.deviceType));
        // Chooses the calibration scheme: location_way 1 goes with 16 points and 0 with 4. Type 16
        // keeps the configured scheme and turns three gesture settings off instead.
        switch (info.deviceType) {
        case 16:
            cfg.enable_gesture_eraser = false;
            cfg.enable_multitouch_gesture = false;
            cfg.enable_quick_start = false;
            break;
        case 33:
        case 64:
            cfg.location_way = 1;
            cfg.locate_screen_points = 16;
            // The click tolerance was converted above, so this scales device units, not the
            // millimetre setting: 100 units become 10. Repeating it without the conversion would
            // shrink the value again.
            if (info.deviceType == 64) {
                cfg.clickMistakeX = cfg.clickMistakeX.load() / 10.0;
                cfg.clickMistakeY = cfg.clickMistakeY.load() / 10.0;
            }
            break;
        case 34:
            break; // the locate-mode reply decides
        default:
            cfg.location_way = 0;
            cfg.locate_screen_points = 4;
            break;
        }
        qDebug("Debug: Device sw: %d-%d hw: %d-%d", info.softwareVersion >> 8, info.softwareVersion & 0xFF,
               info.hardwareVersion >> 8, info.hardwareVersion & 0xFF);
        qDebug("Debug: Device date: 20%d-%d-%d", int(info.productionYear), int(info.productionMonth),
               int(info.productionDay));
        qDebug("Debug: Test device OK.");

        // What follows never changes the result.
        const int type = info.deviceType;
        // Type 33 loads just the cells, types 34 and 64 load the cells and then the eight
        // coefficients, and other types load just the coefficients. Failures are logged inside the
        // loaders and do not stop the sequence.
        if (info.canWriteLocator) {
            if (type == 33 || type == 34 || type == 64)
                loadComplexLocatorData();
            if (type != 33)
                loadLocatorData();
        }
        // The click values held by the frame replace the configured ones, including the unit
        // values computed above, so this has to follow the conversion.
        if (info.plugAndPlay) {
            readClick(true);
            readClick(false);
            QByteArray reply;
            if (request(plain(DeviceCommandReadSmoothLevel, 0, out), QByteArray("\x5E\x54", 2),
                        cfg.read_packet_delay.load(), &reply)) {
                cfg.smooth_level = byteAt(reinterpret_cast<const quint8 *>(reply.constData()), reply.size(), 4);
                qDebug("Debug: Device smooth level: %d", cfg.smooth_level.load());
            }
            if (request(plain(DeviceCommandReadSerial, 0, out), QByteArray("\x5E\x58", 2), cfg.read_packet_delay.load(),
                        &reply)) {
                const QString serial = readSerial(reinterpret_cast<const quint8 *>(reply.constData()), reply.size());
                cfg.setSerialNumber(serial);
                qDebug("Debug: Device sn : %s", qPrintable(serial));
            }
        }
        // For type 64 the reply can override the 16-point choice made above; for type 34 it is the
        // one source here. A mode other than 1 or 2, or no reply, leaves the current scheme.
        if (type == 34 || type == 64) {
            QByteArray reply;
            if (request(plain(DeviceCommandReadLocateMode, 0, out), QByteArray("\x4E\x04", 2),
                        cfg.read_packet_delay.load(), &reply)) {
                const quint8 mode = byteAt(reinterpret_cast<const quint8 *>(reply.constData()), reply.size(), 2);
                if (mode == 2) {
                    cfg.location_way = 1;
                    cfg.locate_screen_points = 16;
                } else if (mode == 1) {
                    cfg.location_way = 0;
                    cfg.locate_screen_points = 4;
                }
                qDebug("Debug: Lucern3 or Orbiscope locate mode : 0x%2x", cfg.location_way.load());
            }
        }
        if (type == 64) {
            QByteArray reply;
            if (request(plain(DeviceCommandReadCameraFlip, 0, out), QByteArray("\xAE\x0A", 2),
                        cfg.read_packet_delay.load(), &reply)) {
                // Just the value 1 turns the flip on; any other byte turns it off.
                cfg.camera_flipv = byteAt(reinterpret_cast<const quint8 *>(reply.constData()), reply.size(), 2) == 1;
                qDebug("Debug: Orbiscope flipv: %d", int(cfg.camera_flipv.load()));
            }
        }
    }

    // Runs after a failed query as well, and then reports whatever g_deviceInfo held before.
    dumpSensorInfo();
    return result;
}

// Reads one click's interval and distance from the frame and stores the distance twice, in
// millimetres and in device units, so that the two stay in step. Needs g_deviceInfo filled with
// non-zero physical sizes. Without a reply it changes nothing.
bool Port::readClick(bool doubleClick)
{
    Config &cfg = config();
    const DeviceCommand command = doubleClick ? DeviceCommandReadDoubleClick : DeviceCommandReadRightClick;
    QByteArray reply;
    // The reply is recognised by 5E followed by the low byte of the command, so the double-click
    // and right-click answers cannot be mistaken for each other.
    if (!request(plain(command, 0, cfg.outputPayloadLength.load()), QByteArray("\x5E", 1) + char(command & 0xFF),
                 cfg.read_packet_delay.load(), &reply))
        return false;
    const auto *p = reinterpret_cast<const quint8 *>(reply.constData());
    const int interval = be16At(p, reply.size(), 4);
    const double mm = mmFromClickValue(be32At(p, reply.size(), 6));
    // References pick the double-click or right-click settings once, so the storing code below is
    // the same for both.
    std::atomic<int> &intervalSetting = doubleClick ? cfg.double_click_interval : cfg.right_click_interval;
    std::atomic<double> &mmSetting = doubleClick ? cfg.double_click_phy_mistake : cfg.right_click_phy_mistake;
    std::atomic<double> &unitsX = doubleClick ? cfg.doubleClickMistakeX : cfg.rightClickMistakeX;
    std::atomic<double> &unitsY = doubleClick ? cfg.doubleClickMistakeY : cfg.rightClickMistakeY;
    intervalSetting = interval;
    mmSetting = mm;
    unitsX = g_deviceInfo.logicalMaxX * mm / g_deviceInfo.physicalWidthMm;
    unitsY = g_deviceInfo.logicalMaxY * mm / g_deviceInfo.physicalHeightMm;
    if (doubleClick) {
        qDebug("Debug: Read double click interval: %d", interval);
        qDebug("Debug: Read click mistake : %f", mm);
    } else {
        qDebug("Debug: Read right click interval: %d", interval);
        qDebug("Debug: Read right click mistake : %f", mm);
    }
    return true;
}

// Fetches eight coefficients in two halves of four. They are collected in a local array and stored
// after both halves have passed the checks, so a failure midway leaves the calibration in use
// untouched.
bool Port::loadLocatorData()
{
    Config &cfg = config();
    const int in = cfg.inputPayloadLength.load();
    // Four values end at byte 19 of the reply.
    if (in < 20) {
        qCritical("Critical: Input payload of %d bytes cannot carry locator data", in);
        qCritical("Critical: Load locator data from hardware flash failed");
        return false;
    }
    // Type 1 frames with multi-write ability have their floats read in little-endian order; others
    // are read the opposite way. A wrong choice here would still yield numbers, but useless ones.
    const bool littleEndian = g_deviceInfo.deviceType == 1 && g_deviceInfo.multiWriteAbility;
    float values[8];
    for (int h = 0; h < 2; ++h) {
        QByteArray reply;
        const QByteArray head = QByteArray("\x5E\x56", 2) + char(h);
        if (!request(plain(DeviceCommandReadLocator, quint8(h), cfg.outputPayloadLength.load()), head,
                     cfg.read_packet_delay.load(), &reply)) {
            qCritical("Critical: Load locator data from hardware flash failed");
            return false;
        }
        const auto *p = reinterpret_cast<const quint8 *>(reply.constData());
        // Byte 3 is a status: anything but zero means this half holds no usable data, and the load
        // is given up.
        if (byteAt(p, reply.size(), 3) != 0) {
            qDebug(h == 0 ? "Debug: Wrong 0-3 locator data from hardware flash"
                          : "Debug: Wrong 4-7 locator data from hardware flash");
            qCritical("Critical: Load locator data from hardware flash failed");
            return false;
        }
        qDebug(h == 0 ? "Debug: Load 0-3 locator data from hardware flash"
                      : "Debug: Load 4-7 locator data from hardware flash");
        for (int k = 0; k < 4; ++k)
            values[h * 4 + k] = floatAt(p, reply.size(), 4 + 4 * k, littleEndian);
    }
    // A bit pattern that decodes to NaN or infinity rejects the whole set, since one such
    // coefficient would spoil any coordinate computed with it.
    for (float v : values) {
        if (!std::isfinite(v)) {
            qCritical("Critical: Locator data from hardware flash is not finite");
            qCritical("Critical: Load locator data from hardware flash failed");
            return false;
        }
    }
    // The null argument stands for the cells, which this load does not supply;
    // loadComplexLocatorData() passes its arguments the other way round.
    storeDeviceCalibration(values, nullptr);
    return true;
}

// Reads nine cells, one request each, and stores them together at the end. A single bad or missing
// cell abandons the load and stores none.
bool Port::loadComplexLocatorData()
{
    Config &cfg = config();
    const int in = cfg.inputPayloadLength.load();
    if (in < CellEnd) {
        qCritical("Critical: Input payload of %d bytes cannot carry a locator cell", in);
        qCritical("Critical: Load locator data from hardware flash failed");
        return false;
    }
    QList<LocatorCell> cells;
    for (int i = 0; i < 9; ++i) {
        const QByteArray command = plain(DeviceCommandReadCell, quint8(i), cfg.outputPayloadLength.load());
        if (!writePacket(reinterpret_cast<const quint8 *>(command.constData()), command.size())) {
            qCritical("Critical: Load locator data from hardware flash failed");
            return false;
        }
        QByteArray reply;
        // The filter takes the first payload that comes, whatever it is, and the check below
        // judges it. The return value is not needed, because a timeout leaves reply empty and
        // fails the size test.
        awaitReply(
            [&reply](const quint8 *p, int n) {
                reply = QByteArray(reinterpret_cast<const char *>(p), n);
                return true;
            },
            cfg.read_packet_delay.load());
        const auto *p = reinterpret_cast<const quint8 *>(reply.constData());
        LocatorCell cell;
        // The size test comes first because it guards the four bytes read after it. Byte 2 must
        // repeat the requested index, so an answer to another cell is not stored in this place,
        // and byte 3 must be zero.
        if (reply.size() < 4 || p[0] != 0x4E || p[1] != 0x02 || p[2] != i || p[3] != 0
            || !readCell(p, reply.size(), &cell)) {
            qCritical("Critical: The %d locator data packet was wrong or time out", i);
            qCritical("Critical: Load locator data from hardware flash failed");
            return false;
        }
        cells.append(cell);
    }
    for (const LocatorCell &c : cells) {
        qDebug("Debug: Locate data info from device %f %f %f %f %f %f %f %f, %f %f %f %f %f %f %f %f", c.corners[0],
               c.corners[1], c.corners[2], c.corners[3], c.corners[4], c.corners[5], c.corners[6], c.corners[7],
               double(c.coefficients[0]), double(c.coefficients[1]), double(c.coefficients[2]),
               double(c.coefficients[3]), double(c.coefficients[4]), double(c.coefficients[5]),
               double(c.coefficients[6]), double(c.coefficients[7]));
    }
    storeDeviceCalibration(nullptr, &cells);
    qDebug("Debug: Load locator data from hardware flash success");
    return true;
}

// One command brings a series of replies, which are appended in order of arrival. The wait can
// therefore last up to needed times the read delay. The returned count is the size of the list, so
// callers pass an empty one; fewer than needed means that a wait ended early.
int Port::dumpSensors(quint16 command, int needed, QList<QByteArray> *replies)
{
    const QByteArray payload = sensorDump(DeviceCommand(command), config().outputPayloadLength.load());
    if (!writePacket(reinterpret_cast<const quint8 *>(payload.constData()), payload.size()))
        return 0;
    const quint8 b1 = quint8(command);
    // The wait starts again after every reply.
    while (replies->size() < needed) {
        const bool got = awaitReply(
            [replies, b1](const quint8 *p, int n) {
                // Other reports, such as touches in between, are passed over and do not count as
                // replies.
                if (!startsWith(p, n, 0x5E, b1, 0x00))
                    return false;
                replies->append(QByteArray(reinterpret_cast<const char *>(p), n));
                return true;
            },
            config().read_packet_delay.load());
        if (!got)
            break;
    }
    return int(replies->size());
}

// Writes one line per sensor from paired on and off replies. s numbers the sensors across replies,
// 29 to a reply, with the X sensors first and Y after them. With maxX 30, minY 40 and maxY 70,
// numbers 0 to 30 and 40 to 70 are written.
QByteArray Port::sensorLines(const QList<QByteArray> &on, const QList<QByteArray> &off, int maxX, int minY, int maxY)
{
    QByteArray text;
    int s = 0;
    // An on value without its off counterpart has no difference, so surplus replies of the longer
    // list are left out.
    const int replies = int(qMin(on.size(), off.size()));
    for (int r = 0; r < replies; ++r) {
        const auto *pOn = reinterpret_cast<const quint8 *>(on[r].constData());
        const auto *pOff = reinterpret_cast<const quint8 *>(off[r].constData());
        for (int v = 0; v < 29; ++v) {
            // Numbers between the two ranges get no line but still use up their byte in the reply,
            // so s and v advance together.
            if (s > maxX && s < minY) {
                ++s;
                continue;
            }
            // Leaves the inner loop only; s stays past the end, so a further reply stops at its
            // first value too.
            if (s > maxX && s > maxY)
                break;
            const int valueOn = byteAt(pOn, on[r].size(), 3 + v);
            const int valueOff = byteAt(pOff, off[r].size(), 3 + v);
            // The difference is held at zero when the off value is the larger: ON 40 and OFF 55
            // give 0, not -15.
            const int dif = valueOn > valueOff ? valueOn - valueOff : 0;
            text += QStringLiteral("X->No%1: ON=%2, OFF=%3, Dif=%4\r\n")
                        .arg(s)
                        .arg(valueOn)
                        .arg(valueOff)
                        .arg(dif)
                        .toLatin1();
            ++s;
        }
    }
    return text;
}

// Writes AD.txt afresh with the product details from g_deviceInfo, and for type 1 the sensor
// values too. Problems are logged and not returned, so the caller's result is unaffected.
void Port::dumpSensorInfo()
{
    Config &cfg = config();
    const DeviceInfo &info = g_deviceInfo;
    QByteArray text;
    const auto line = [&text](const QString &s) { text += s.toUtf8() + "\r\n"; };
    line(QStringLiteral("Information about the product:"));
    line(QStringLiteral("Number of X start is %1").arg(info.physicalMinX));
    line(QStringLiteral("Number of X end is %1").arg(info.physicalMaxX));
    line(QStringLiteral("Number of Y start is %1").arg(info.physicalMinY));
    line(QStringLiteral("Number of Y end is %1").arg(info.physicalMaxY));
    line(QStringLiteral("Software Ver: %1-%2").arg(info.softwareVersion >> 8).arg(info.softwareVersion & 0xFF));
    line(QStringLiteral("Hardware Ver: %1-%2").arg(info.hardwareVersion >> 8).arg(info.hardwareVersion & 0xFF));
    line(QStringLiteral("Date: 20%1-%2-%3").arg(info.productionYear).arg(info.productionMonth).arg(info.productionDay));
    line(QStringLiteral("SN: %1").arg(cfg.serialNumber()));

    if (info.deviceType == 1) {
        line(QStringLiteral("The standard ad value: "));
        // 29 sensors per reply; the count comes from a 16-bit field.
        const int needed = (int(info.physicalMaxY) + 1 + 28) / 29;
        // A reply has 3 leading bytes and 29 values, 32 in all; a shorter payload would cut off
        // the last sensors.
        if (cfg.inputPayloadLength.load() < 32) {
            qCritical("Critical: Input payload of %d bytes cannot carry sensor values", cfg.inputPayloadLength.load());
        } else {
            QList<QByteArray> on;
            QList<QByteArray> off;
            on.reserve(needed);
            off.reserve(needed);
            int received = dumpSensors(DeviceCommandSensorDumpOn, needed, &on);
            // The off values are requested only after a complete on dump, as neither is of use
            // alone. From here received belongs to whichever dump ran last, so one test covers
            // both.
            if (received == needed)
                received = dumpSensors(DeviceCommandSensorDumpOff, needed, &off);
            if (received < needed)
                qCritical("Critical: Only receive %d packts less than %d", received, needed);
            else
                text += sensorLines(on, off, info.physicalMaxX, info.physicalMinY, info.physicalMaxY);
        }
    }

    const QString dir = Paths::settingsDir();
    // The settings directory may not exist yet, and the file could not be created without it.
    QDir().mkpath(dir);
    if (!Paths::replaceFile(dir + QStringLiteral("/AD.txt"), text))
        qCritical("Critical: Write AD.txt failed");
}

// Sends command and waits for a payload that begins with head, passing over others until waitMs is
// up. On failure reply keeps its old value, so callers check the result before using it. reply may
// be null when the answer itself is of no interest.
bool Port::request(const QByteArray &command, const QByteArray &head, qint64 waitMs, QByteArray *reply)
{
    return exchange(
        reinterpret_cast<const quint8 *>(command.constData()), command.size(),
        [&head, reply](const quint8 *p, int n) {
            if (n < head.size() || std::memcmp(p, head.constData(), size_t(head.size())) != 0)
                return false;
            // A deep copy, because p points into the shared reply buffer that the next wait
            // clears.
            if (reply)
                *reply = QByteArray(reinterpret_cast<const char *>(p), n);
            return true;
        },
        waitMs);
}
