/*
 * Reads input reports on a time-critical thread and turns them into touch packets, log lines or a
 * recorded settings file. start() launches run(), which opens the device if needed and then loops
 * over readPacket(), handing payloads that pass the check bytes to parsePacket(). Touch packets go
 * to the queue, while opening and loss of the device are posted to the parent object.
 * closeDevice() belongs after a stop that returned true, because the port has no locks.
 */
#include "driver.h"

#include "config.h"
#include "devicecommand.h"
#include "packetqueue.h"
#include "platform/hidrawport.h"
#include "platform/paths.h"
#include "port.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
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
    stopReading();
    // The wait in stopReading() is bounded, so one without limit follows: destroying a QThread
    // that still runs is fatal.
    wait();
}

void Driver::setPacketQueue(PacketQueue *queue)
{
    m_queue = queue;
}

void Driver::start()
{
    // A leftover interrupt would make the first read fail, and run() ends its loop when m_running
    // is false, so both are set before the thread starts.
    m_port->resetInterrupt();
    m_running = true;
    QThread::start(QThread::InheritPriority);
}

bool Driver::stopReading()
{
    // Cleared before the interrupt, so run() takes the read that fails because of it for a stop
    // and not for a lost device.
    m_running = false;
    m_port->interruptRead();
    const bool finished = wait(StopWaitMs);
    // Reply waits fail while the interrupt is set, so it is lifted for commands sent after the
    // stop.
    m_port->resetInterrupt();
    return finished;
}

bool Driver::stop()
{
    const bool finished = stopReading();
    if (m_queue)
        m_queue->clear();
    return finished;
}

bool Driver::closeDevice()
{
    return m_port->closeDevice();
}

void Driver::post(int type)
{
    // The event crosses from the reader thread to the parent's event loop, which deletes it; a
    // driver without a parent posts nothing.
    if (QObject *target = parent())
        QCoreApplication::postEvent(target, new QEvent(QEvent::Type(type)));
}

bool Driver::openDevice()
{
    if (g_config && g_config->reportKey.size() == Port::ReportKeyLength)
        m_port->setReportKey(g_config->reportKey);
    bool ok = m_port->open();
    if (ok) {
        qDebug("open device success!");
        ok = m_port->queryDeviceInfo() && m_port->initDevice();
    }
    if (!ok) {
        m_port->closeDevice();
        post(DeviceLostEvent);
        return false;
    }
    post(DeviceOpenedEvent);
    return true;
}

void Driver::run()
{
    setPriority(QThread::TimeCriticalPriority);
    if (!m_port->isOpen()) {
        qDebug("Debug: Prepare open device");
        if (!openDevice())
            return;
    }

    // Read only now, since open() sets the payload lengths in the settings.
    const int length = g_config->inputPayloadLength.load();
    // Room for the check bytes even when the payload is shorter.
    std::vector<quint8> payload(size_t(qMax(length, 3)), 0);
    while (m_running.load()) {
        const Port::ReadResult result = m_port->readPacket(payload.data(), length);
        if (result == Port::ReadFailed) {
            if (!ReadTimeoutIsLoss && m_port->lastReadTimedOut() && m_port->isOpen())
                continue;
            break;
        }
        if (result == Port::ReadIgnored)
            continue;
        if (payload[1] == 0xFF || payload[2] == 0xFF) {
            qCritical("Critical: The packet check sum is incorrect or be interfered");
            continue;
        }
        parsePacket(payload.data(), length);
    }

    // Still true means a read failed by itself: close and report the loss. After a stop the port
    // is left open for the caller.
    if (m_running.load()) {
        qCritical("Critical: Receive data error, close device and reconnect.");
        m_port->closeDevice();
        post(DeviceLostEvent);
    } else {
        qDebug("Debug: Driver has been stopped");
    }
}

void Driver::parsePacket(const quint8 *payload, int length)
{
    if (!payload || length < 1)
        return;
    // Bytes past the end read as 0, so a short payload gives zero fields. u16 takes the low byte
    // first: 0x34, 0x12 become 0x1234, or 4660.
    const auto at = [payload, length](int i) -> quint8 { return i < length ? payload[i] : 0; };
    const auto u16 = [&at](int i) -> double { return double(quint16(at(i) | (at(i + 1) << 8))); };

    TouchPacket *packet = nullptr;
    switch (payload[0]) {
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
        // Byte 4 is one less than the number of contacts: 0 gives 1 and 2 gives 3, while 9 or more
        // gives 10, the size of the array.
        packet->count = n < 10 ? n + 1 : 10;
        for (int k = 0; k < packet->count; ++k) {
            // Records of 5 bytes start at byte 5: for k = 2 the state is byte 15, x bytes 16 and
            // 17, y bytes 18 and 19. Width and height stay 0.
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
    // After 3 contacts, a report with 1 goes out with count 3 and slots 1 and 2 lifted. The
    // unpadded 1 is remembered, so the next report does not lift them again.
    if (count < m_previousCount) {
        for (int k = count; k < m_previousCount; ++k)
            packet->points[k].state = ContactStateNone;
        packet->count = m_previousCount;
    }
    m_previousCount = count;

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
        if (b >= 0x20 && b < 0x7F && b != '\\')
            text.append(char(b));
        else
            text.append(QByteArray("\\x") + QByteArray::number(b, 16).rightJustified(2, '0'));
    }
    qDebug("Debug: %s", text.constData());
}

void Driver::recordSettingData(const quint8 *payload, int length)
{
    // Byte 2 is 1 to begin a recording, 0 to continue and 2 to end it, and each piece may carry
    // data from byte 3 on. A piece that arrives with no file open is dropped by
    // writeSettingData().
    if (length < 3 || payload[1] != 5)
        return;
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

bool Driver::openSettingDataFile()
{
    m_settingData.close();
    m_settingDataWritten = 0;
    m_settingDataCapped = false;
    const QString dir = Paths::settingsDir();
    QDir().mkpath(dir);
    const QString serial = g_config ? g_config->serialNumber : QString();
    const QString path = dir + QLatin1Char('/') + DeviceCommands::settingDataFileName(serial);
    // The name comes from the device: never follow a link planted there, and
    // write only into a plain file.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        qCritical("Critical: Open setting data file failed, error code: %d", errno);
        return false;
    }
    struct stat st {};
    // Checks the opened descriptor rather than the path, which could name another file by now.
    // O_NONBLOCK above keeps the open from hanging on a FIFO with no reader.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        qCritical("Critical: Setting data path is not a plain file");
        return false;
    }
    return m_settingData.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
}

void Driver::writeSettingData(const quint8 *payload, int length)
{
    if (!m_settingData.isOpen() || length <= 3)
        return;
    qint64 bytes = length - 3;
    const qint64 room = SettingDataLimit - m_settingDataWritten;
    // Cuts the piece to what still fits: with 10 bytes of room, 61 become 10 and later pieces 0.
    // The message is logged once per file.
    if (bytes > room) {
        if (!m_settingDataCapped)
            qCritical("Critical: Setting data larger than %lld bytes, the rest is dropped",
                      static_cast<long long>(SettingDataLimit));
        m_settingDataCapped = true;
        bytes = room;
    }
    if (bytes > 0) {
        m_settingData.write(reinterpret_cast<const char *>(payload + 3), bytes);
        m_settingData.flush();
        m_settingDataWritten += bytes;
    }
}
