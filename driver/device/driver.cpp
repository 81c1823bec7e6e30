/*
 * Runs the thread that reads the frame: it opens the port, turns touch reports into packets for
 * the queue, and records setting data and log text from the device. Commands go through
 * runCommand, which stops the reader, talks to the port on the caller's thread and starts the
 * reader again. A stop request is carried by m_running together with the port's interrupt. Opening
 * and loss of the device are posted as events to the parent, and after a loss the thread ends, so
 * reading resumes only with another start.
 */
#include "device/driver.h"

#include "platform/eventhandoff.h"
#include "settings/config.h"
#include "device/devicecommand.h"
#include "device/deviceinfo.h"
#include "device/packetqueue.h"
#include "platform/hidraw/hidrawport.h"
#include "platform/paths.h"
#include "device/port.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Driver::Driver(QObject *parent)
    : Driver(new HidrawPort, parent)
{
}

Driver::Driver(Port *port, QObject *parent)
    : QThread(parent)
    , m_port(port)
{
}

Driver::~Driver()
{
    // stopReading gives up after StopWaitMs, so the unbounded wait below it is what guarantees
    // that run has ended before the members it uses are destroyed.
    stopReading();
    wait();
    m_runFence.join();
}

void Driver::setPacketQueue(PacketQueue *queue)
{
    m_queue = queue;
}

void Driver::start()
{
    m_port->resetInterrupt();
    // Set before the thread starts, because run leaves its loop as soon as it finds this false.
    m_running = true;
    QThread::start(QThread::InheritPriority);
}

bool Driver::stopReading()
{
    // Lowered before the interrupt, so a reader woken from its read takes the stop path and does
    // not report a lost device.
    m_running = false;
    m_port->interruptRead();
    // Returns true at once when no thread runs; false means that the reader is still busy after
    // the limit.
    const bool finished = wait(StopWaitMs);
    if (finished)
        m_runFence.join();
    // The interrupt is withdrawn again because runCommand uses the port right after a stop.
    m_port->resetInterrupt();
    return finished;
}

bool Driver::stop()
{
    const bool finished = stopReading();
    // Emptied after the reader's stop, so its last packets go too. runCommand calls stopReading
    // instead, and packets still waiting survive a command.
    if (m_queue)
        m_queue->clear();
    return finished;
}

bool Driver::closeDevice()
{
    // The reader has to be stopped first, as the port may have only one user at a time.
    return m_port->closeDevice();
}

void Driver::post(int type)
{
    // Without a parent the event is not created and nobody is told.
    if (QObject *target = parent())
        EventHandoff::post(target, new QEvent(QEvent::Type(type)));
}

bool Driver::openDevice()
{
    return tryOpen() == Opened;
}

Driver::OpenResult Driver::tryOpen()
{
    if (g_config) {
        const QByteArray key = g_config->reportKey();
        // A key of any other length is not passed on, and the port keeps what it had.
        if (key.size() == Port::ReportKeyLength)
            m_port->setReportKey(key);
    }
    if (!m_port->open()) {
        post(DriverEventDeviceLost);
        return Failed;
    }
    qDebug("open device success!");
    // initDevice is not tried when the information query fails. Either failure closes the port, so
    // the next run opens it from the beginning.
    if (!m_port->queryDeviceInfo() || !m_port->initDevice()) {
        m_port->closeDevice();
        // A stop cut the start-up short: the frame is there and nothing was
        // lost; the next start opens it afresh.
        if (m_port->isInterrupted())
            return Stopped;
        post(DriverEventDeviceLost);
        return Failed;
    }
    post(DriverEventDeviceOpened);
    return Opened;
}

void Driver::run()
{
    // Declared first, so it is released last, after the other locals of run are gone.
    RunFence::Scope runScope(m_runFence);
    // Raised here because setPriority has no effect on a thread that is not running yet.
    setPriority(QThread::TimeCriticalPriority);
    // The port is still open when runCommand restarts the reader, and the frame is then not
    // queried again.
    if (!m_port->isOpen()) {
        // Said when the search starts, not at each retry of an absence.
        if (!m_lastOpenFailed.load())
            qDebug("Debug: Prepare open device");
        const OpenResult result = tryOpen();
        // A stopped attempt clears the flag, so the next search is announced in the log again.
        m_lastOpenFailed.store(result == Failed);
        if (result == Stopped)
            qDebug("Debug: Driver has been stopped");
        // One attempt per start: after a failure the lost event is already posted, and trying
        // again is up to its receiver.
        if (result != Opened)
            return;
    }

    // Read once, so a changed length takes effect at the next start of the reader.
    const int length = g_config->inputPayloadLength.load();
    // Room for the check bytes even when the payload is shorter.
    std::vector<quint8> payload(size_t(qMax(length, 3)), 0);
    while (m_running.load()) {
        const Port::ReadResult result = m_port->readPacket(payload.data(), length);
        if (result == Port::ReadFailed) {
            // A frame that is not touched may send nothing at all; where the
            // port reports an unplug on its own, silence is not a loss.
            if (!m_port->readTimeoutIsLoss() && m_port->lastReadTimedOut() && m_port->isOpen())
                continue;
            break;
        }
        if (result == Port::ReadIgnored)
            continue;
        // Such a packet is dropped before its type is looked at, and reading goes on.
        if (payload[1] == 0xFF || payload[2] == 0xFF) {
            qCritical("Critical: The packet check sum is incorrect or be interfered");
            continue;
        }
        parsePacket(payload.data(), length);
    }

    // Still true means that the port failed, false that a stop was asked for. On failure the port
    // is closed before the event is posted, so a start made in answer to it opens the device
    // afresh.
    if (m_running.load()) {
        qCritical("Critical: Receive data error, close device and reconnect.");
        m_port->closeDevice();
        post(DriverEventDeviceLost);
    } else {
        qDebug("Debug: Driver has been stopped");
    }
}

void Driver::parsePacket(const quint8 *payload, int length)
{
    if (!payload || length < 1)
        return;
    const auto at = [payload, length](int i) -> quint8 { return i < length ? payload[i] : 0; };
    // Low byte first: 34 12 gives 4660.
    const auto u16 = [&at](int i) -> double { return double(quint16(at(i) | (at(i + 1) << 8))); };

    TouchPacket *packet = nullptr;
    switch (payload[0]) {
    // Two fixed slots of eight bytes from 4 and 12, with their states at 1 and 2. The count is 2
    // whatever the states say.
    case 0x52: {
        packet = new TouchPacket();
        TouchPoint *pt = packet->points;
        pt[0].state = at(1);
        pt[1].state = at(2);
        pt[0].x = u16(4);
        pt[0].y = u16(6);
        pt[0].width = u16(8);
        pt[0].height = u16(10);
        pt[1].x = u16(12);
        pt[1].y = u16(14);
        pt[1].width = u16(16);
        pt[1].height = u16(18);
        packet->flags = at(31);
        packet->count = 2;
        break;
    }
    case 0x55: {
        packet = new TouchPacket();
        const int n = at(4);
        // Byte 4 holds one less than the number of contacts: 2 means three. The cap at 10 bounds
        // the loop over points.
        packet->count = n < 10 ? n + 1 : 10;
        // Five bytes per contact: for k = 2 the state is at 15, x at 16 and y at 18. Width and
        // height are not part of this report.
        for (int k = 0; k < packet->count; ++k) {
            TouchPoint &pt = packet->points[k];
            pt.state = at(5 + 5 * k);
            pt.x = u16(6 + 5 * k);
            pt.y = u16(8 + 5 * k);
        }
        break;
    }
    case 0x4E:
        recordSettingData(payload, length);
        return;
    case 0x99:
        logText(payload, length);
        return;
    default:
        return;
    }

    // Contacts that vanished are carried once more, as lifted.
    const int count = packet->count;
    // After three contacts, a packet with one gets points 1 and 2 marked as lifted and its count
    // raised to 3.
    if (count < m_previousCount) {
        for (int k = count; k < m_previousCount; ++k)
            packet->points[k].state = ContactStateNone;
        packet->count = m_previousCount;
    }
    // Keeps the reported count, not the raised one; otherwise the lifted contacts would be
    // repeated in every later packet.
    m_previousCount = count;

    // The queue takes over the packet; without a queue it is deleted here.
    if (m_queue)
        m_queue->append(packet);
    else
        delete packet;
}

void Driver::logText(const quint8 *payload, int length)
{
    // The device's text, bounded by the payload (its last byte is the
    // terminator) and with anything unprintable escaped.
    QByteArray text;
    for (int i = 0; i < length - 1 && payload[i] != 0; ++i) {
        const quint8 b = payload[i];
        // The backslash is escaped as well, so an escape written here cannot be confused with the
        // same characters sent by the device.
        if (b >= 0x20 && b < 0x7F && b != '\\')
            text.append(char(b));
        else
            text.append(QByteArray("\\x") + QByteArray::number(b, 16).rightJustified(2, '0'));
    }
    qDebug("Debug: %s", text.constData());
}

void Driver::recordSettingData(const quint8 *payload, int length)
{
    if (length < 3 || payload[1] != 5)
        return;
    // Byte 2 is the phase: 1 begins a recording, 0 continues it, 2 ends it. Parts that arrive with
    // no open file are dropped by writeSettingData, which also covers a begin whose file could not
    // be opened.
    switch (payload[2]) {
    case 1:
        qDebug("Debug: Begin record Lucern setting data");
        if (openSettingDataFile())
            writeSettingData(payload, length);
        break;
    case 0:
        writeSettingData(payload, length);
        break;
    case 2:
        qDebug("Debug: End record Lucern setting data");
        writeSettingData(payload, length);
        m_settingData.close();
        break;
    default:
        break;
    }
}

bool Driver::runCommand(const std::function<bool()> &exchange, bool reinitialise)
{
    if (!m_port->isOpen()) {
        qCritical("Critical: The device has not been opened");
        return false;
    }
    // The port is never used by two threads: the reader stops first.
    const bool wasReading = isRunning();
    // Only a reader that was running is stopped, and only such a reader is started again below.
    if (wasReading && !stopReading()) {
        qCritical("Critical: The reader did not stop, command not sent");
        // stopReading lowered the flag; raising it lets the reader that is still alive carry on
        // instead of ending later on its own.
        m_running = true;
        return false;
    }
    // The result is held back, because the device is reinitialised and the reader restarted even
    // when the exchange failed.
    bool ok = exchange();
    if (reinitialise) {
        // A failure here outweighs a successful exchange: the port is closed, the reader stays
        // stopped and the caller gets false.
        if (!m_port->initDevice()) {
            m_port->closeDevice();
            post(DriverEventDeviceLost);
            return false;
        }
    }
    // A reader the user stopped stays stopped.
    if (wasReading)
        start();
    return ok;
}

bool Driver::sendForSave(const QByteArray &command, const QByteArray &replyHead)
{
    if (!m_port->writePacket(reinterpret_cast<const quint8 *>(command.constData()), command.size())) {
        qCritical("Critical: Save locator data to hardware failed");
        return false;
    }
    const bool got = m_port->awaitReply(
        [&replyHead](const quint8 *p, int n) {
            // The length is compared first, so a reply shorter than the expected head is not read
            // past its end.
            return n >= replyHead.size() && std::memcmp(p, replyHead.constData(), size_t(replyHead.size())) == 0;
        },
        g_config->read_packet_delay.load(),
        [](const quint8 *p, int n) {
            qCritical("Critical: Received wrong packet for save locator data: %02x, %02x",
                      DeviceCommands::byteAt(p, n, 0), DeviceCommands::byteAt(p, n, 1));
            return false;
        });
    if (!got) {
        qCritical("Critical: Save locator data to hardware failed, time out");
        return false;
    }
    qDebug("Debug: Received right packet for save locator data");
    return true;
}

bool Driver::writeCameraFlip()
{
    // The expected reply repeats this value as its third byte, so an answer for the other setting
    // does not count.
    const quint8 flip = g_config->camera_flipv.load() ? 1 : 0;
    return sendForSave(DeviceCommands::plain(DeviceCommandWriteCameraFlip, flip, g_config->outputPayloadLength),
                       QByteArray("\xAE\x0B", 2) + char(flip));
}

bool Driver::saveLocatorData(const float coefficients[8])
{
    // The parameter is really a pointer; a true array lets the lambda capture the eight values
    // themselves.
    float values[8];
    std::memcpy(values, coefficients, sizeof values);
    return runCommand(
        [this, values] {
            const int out = g_config->outputPayloadLength.load();
            // A value ends at byte 7 of the command.
            if (out < 8) {
                qCritical("Critical: Output payload of %d bytes cannot carry locator data", out);
                return false;
            }
            // Sent ahead of the coefficients and only to this device type; if it fails, no
            // coefficient is written.
            if (g_deviceInfo.deviceType == 64 && !writeCameraFlip())
                return false;
            // Each reply must repeat the index, so an answer to value 2 cannot pass for value 3.
            // The first failure ends the loop, and false can therefore mean that part of the set
            // was written.
            for (int i = 0; i < 8; ++i) {
                if (!sendForSave(DeviceCommands::writeLocator(i, values[i], out), QByteArray("\x5E\x57", 2) + char(i)))
                    return false;
            }
            return true;
        },
        true);
}

bool Driver::saveComplexLocatorData(const QVector<LocatorCell> &cells)
{
    const QVector<LocatorCell> copies = cells;
    return runCommand(
        [this, copies] {
            const int out = g_config->outputPayloadLength.load();
            // A cell runs to byte 51; a shorter report would cut it and
            // corrupt the frame's flash.
            if (out < DeviceCommands::CellEnd) {
                qCritical("Critical: Output payload of %d bytes cannot carry a locator cell", out);
                return false;
            }
            if (g_deviceInfo.deviceType == 64 && !writeCameraFlip())
                return false;
            // The index travels in one byte, so a set may hold at most 256 cells. As with the
            // plain coefficients, cells before a failed one have already been sent.
            for (int i = 0; i < copies.size(); ++i) {
                if (!sendForSave(DeviceCommands::writeCell(i, copies[i], out), QByteArray("\x4E\x03", 2) + char(i)))
                    return false;
            }
            return true;
        },
        true);
}

bool Driver::saveClickSettings()
{
    // The exchange itself returns true even without replies. False thus comes only from
    // runCommand: port not open, reader not stopping, or reinitialisation failing.
    return runCommand(
        [this] {
            const int out = g_config->outputPayloadLength.load();
            const qint64 wait = g_config->read_packet_delay.load();
            // Waits for 5E and the given second byte, up to the full delay for each setting, so
            // three silent settings take three delays.
            const auto send = [this, wait](const QByteArray &command, quint8 reply) {
                const QByteArray head = QByteArray("\x5E", 1) + char(reply);
                return m_port->exchange(
                    reinterpret_cast<const quint8 *>(command.constData()), command.size(),
                    [&head](const quint8 *p, int n) {
                        return n >= 2 && p[0] == quint8(head[0]) && p[1] == quint8(head[1]);
                    },
                    wait);
            };
            // Time-outs are silent; the next setting goes anyway.
            if (send(DeviceCommands::saveClick(DeviceCommandSaveDoubleClick, g_config->double_click_interval,
                                               g_config->double_click_phy_mistake, out),
                     0x51))
                qDebug("Debug: Save double click data success");
            if (send(DeviceCommands::saveClick(DeviceCommandSaveRightClick, g_config->right_click_interval,
                                               g_config->right_click_phy_mistake, out),
                     0x53))
                qDebug("Debug: Save right click data success");
            if (send(DeviceCommands::saveSmoothLevel(g_config->smooth_level, out), 0x55))
                qDebug("Debug: Save smooth level data success");
            return true;
        },
        true);
}

bool Driver::saveShortcutData()
{
    return true;
}

void Driver::switchMultiWrite(bool on)
{
    // No reinitialisation follows, and the result is not handed on: a failed switch shows only in
    // the log.
    runCommand(
        [this, on] {
            const quint8 b = on ? 1 : 0;
            const QByteArray command = DeviceCommands::plain(DeviceCommandSwitchMultiWrite, b,
                                                             g_config->outputPayloadLength.load());
            // Multiplied in 64 bits so that a large delay cannot overflow, then capped. A delay of
            // 100 asks for 500 ms.
            const qint64 asked = 5 * qint64(g_config->read_packet_delay.load());
            const qint64 wait = qMin(asked, qint64(SwitchMultiWriteMaxWaitMs));
            const bool got = m_port->exchange(
                reinterpret_cast<const quint8 *>(command.constData()), command.size(),
                [b](const quint8 *p, int n) { return DeviceCommands::startsWith(p, n, 0x5E, 0x9B, b); }, wait);
            if (got)
                qDebug("Debug: Received switch multi write return code: %02x", b);
            else
                qCritical("Critical: No reply to the multi write switch within %lld ms, reading goes on",
                          static_cast<long long>(wait));
            return got;
        },
        false);
}

bool Driver::openSettingDataFile()
{
    // A begin that arrives before the previous end closes that recording and starts the count and
    // the cap message anew.
    m_settingData.close();
    m_settingDataWritten = 0;
    m_settingDataCapped = false;
    const QString dir = Paths::settingsDir();
    QDir().mkpath(dir);
    // Without a configuration the serial is empty and the file is named "unknown".
    const QString serial = g_config ? g_config->serialNumber() : QString();
    const QString path = dir + QLatin1Char('/') + DeviceCommands::settingDataFileName(serial);
    // The name comes from the device: never follow a link planted there, and
    // write only into a plain file.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    // O_NOFOLLOW makes a link fail here, and O_NONBLOCK makes a pipe without a reader fail instead
    // of holding up the reader thread. An existing recording of the same name is emptied.
    if (fd < 0) {
        qCritical("Critical: Open setting data file failed, error code: %d", errno);
        return false;
    }
    struct stat st
    {};
    // Asks the open descriptor, not the path, so the file checked is the one that gets written.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        qCritical("Critical: Setting data path is not a plain file");
        return false;
    }
    // AutoCloseHandle passes the descriptor to m_settingData, whose close also closes it.
    return m_settingData.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
}

void Driver::writeSettingData(const quint8 *payload, int length)
{
    if (!m_settingData.isOpen() || length <= 3)
        return;
    // The first three bytes are type, subtype and phase; only what follows them is stored.
    qint64 bytes = length - 3;
    const qint64 room = SettingDataLimit - m_settingDataWritten;
    // The part that crosses the limit is cut to the room left, and later parts find no room and
    // write nothing. The flag keeps the message to one per recording.
    if (bytes > room) {
        if (!m_settingDataCapped)
            qCritical("Critical: Setting data larger than %lld bytes, the rest is dropped",
                      static_cast<long long>(SettingDataLimit));
        m_settingDataCapped = true;
        bytes = room;
    }
    if (bytes > 0) {
        m_settingData.write(reinterpret_cast<const char *>(payload + 3), bytes);
        // Flushed at each part, so a recording that never gets its end still holds what had
        // arrived.
        m_settingData.flush();
        m_settingDataWritten += bytes;
    }
}
