/*
 * Finds a matching frame through sysfs, opens its node and moves whole reports over that one
 * descriptor. open() publishes the payload lengths in g_config before it marks the port open. A
 * failed read or write closes the node, so open() has to be called again, while a time-out or a
 * wake-up leaves it open. An eventfd polled beside the node lets wakeReader() end a waiting read.
 */
#include "platform/hidraw/hidrawport.h"

#include "settings/config.h"
#include "platform/hidraw/hidrawdescriptor.h"
#include "platform/hidraw/hidrawopener.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A missing file and an empty one both give an empty array; callers treat them alike.
QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(64 * 1024);
}

} // namespace

// Takes ownership of opener; null selects the real system calls.
HidrawPort::HidrawPort(const QString &sysRoot, HidrawOpener *opener)
    : m_sysRoot(sysRoot)
    , m_opener(opener ? opener : new HidrawOpener)
{
    // Non-blocking, so clearWake() returns at once when no wake-up is pending.
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

HidrawPort::~HidrawPort()
{
    closeHandles();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool HidrawPort::matches(quint16 vendor, quint16 product)
{
    return (vendor == 0x04D8 && product == 0x003F) || (vendor == 0x0B57 && product == 0x8508);
}

// The three fields are bus, vendor and product in hex; the bus is ignored. For
// HID_ID=0003:000004D8:0000003F the results are 0x04D8 and 0x003F. The first HID_ID line decides,
// and the outputs are written only on success.
bool HidrawPort::parseHidId(const QByteArray &uevent, quint16 *vendor, quint16 *product)
{
    for (const QByteArray &line : uevent.split('\n')) {
        if (!line.startsWith("HID_ID="))
            continue;
        const QList<QByteArray> parts = line.mid(7).trimmed().split(':');
        if (parts.size() != 3)
            return false;
        bool okV = false;
        bool okP = false;
        const uint v = parts[1].toUInt(&okV, 16);
        const uint p = parts[2].toUInt(&okP, 16);
        if (!okV || !okP || v > 0xFFFF || p > 0xFFFF)
            return false;
        *vendor = quint16(v);
        *product = quint16(p);
        return true;
    }
    return false;
}

// Drops any node held before, then tries the entries in name order, where hidraw10 comes before
// hidraw2. The first one that passes every check is kept.
bool HidrawPort::open()
{
    closeHandles();
    const QDir classDir(m_sysRoot + QStringLiteral("/class/hidraw"));
    const QStringList names = classDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (tryDevice(name))
            break;
    }
    return isOpen();
}

bool HidrawPort::tryDevice(const QString &name)
{
    const QString deviceDir = m_sysRoot + QStringLiteral("/class/hidraw/") + name + QStringLiteral("/device");
    quint16 vendor = 0;
    quint16 product = 0;
    if (!parseHidId(readSmallFile(deviceDir + QStringLiteral("/uevent")), &vendor, &product)
        || !matches(vendor, product))
        return false;

    const QString path = QStringLiteral("/dev/") + name;
    const int fd = m_opener->openDevice(path);
    if (fd < 0) {
        // Saved at once, because later calls may overwrite errno.
        const int error = errno;
        // Said once while the same node keeps refusing the same way: the
        // driver retries every second.
        if (path == m_refusedPath && error == m_refusedError)
            return false;
        m_refusedPath = path;
        m_refusedError = error;
        qCritical("Critical: Create write file handle failed , error code: %d", error);
        if (error == EACCES || error == EPERM)
            qCritical("Critical: No permission to open %s: the udev rules of tacvane are not installed",
                      qPrintable(path));
        return false;
    }
    // The node opened, so a later refusal is news again and gets logged.
    m_refusedPath.clear();
    // The node may have been replaced since sysfs was read.
    quint16 kernelVendor = 0;
    quint16 kernelProduct = 0;
    if (!m_opener->rawInfo(fd, &kernelVendor, &kernelProduct) || !matches(kernelVendor, kernelProduct)) {
        ::close(fd);
        return false;
    }

    QByteArray descriptor = readSmallFile(deviceDir + QStringLiteral("/report_descriptor"));
    if (descriptor.isEmpty())
        descriptor = m_opener->reportDescriptor(fd);
    // An empty descriptor gives lengths of 0, which the length check below refuses.
    const HidrawDescriptor reports(descriptor);
    const int inputLength = reports.inputReportLength(InputReportId);
    const int outputLength = reports.outputReportLength(g_config->outputReportId.load());

    qDebug("Debug: VendorId: %d", kernelVendor);
    qDebug("Debug: ProductID: %d", kernelProduct);
    // The multiplication repeats a one-byte page in both bytes: 0x0D prints as 0d0d.
    qDebug("Debug: DeviceUsage: %04x", unsigned(reports.usagePage()) * 0x101u);
    qDebug("Debug: OutputReportByteLength: %d", outputLength);
    qDebug("Debug: InputReportByteLength: %d", inputLength);
    // Payloads beyond the key cannot be scrambled.
    if (inputLength < 2 || outputLength < 2 || inputLength - 1 > ReportKeyLength
        || outputLength - 1 > ReportKeyLength) {
        qCritical("Critical: Device %s has unusable report lengths (input %d, output %d), skipped", qPrintable(path),
                  inputLength, outputLength);
        ::close(fd);
        return false;
    }
    // The payload is the report without its id byte, so a length of 2 is stored as 1.
    g_config->inputPayloadLength = inputLength - 1;
    g_config->outputPayloadLength = outputLength - 1;

    qDebug("Debug: DevicePath: %s", qPrintable(path));
    qDebug("Debug: Create write file handle success");
    qDebug("Debug: Create read file handle success");
    m_fd = fd;
    m_devicePath = path;
    // Comes last, once the descriptor, the path and the payload lengths are in place.
    setOpen(true);
    return true;
}

// May be called repeatedly, since m_fd goes back to -1 after the close. The wake descriptor is
// kept, as it has to outlive a reopen.
bool HidrawPort::closeHandles()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    setOpen(false);
    return true;
}

void HidrawPort::deviceGone(int error)
{
    qCritical("Critical: Read data failed, error code: %d", error);
    closeHandles();
}

// False has several causes: the port is closed or interrupted, the wait timed out, a wake-up came,
// or the device is gone. Only the time-out sets the timed-out flag, and only a lost device closes
// the node here.
bool HidrawPort::readRaw(quint8 *buffer, int n)
{
    setReadTimedOut(false);
    if (m_fd < 0 || isInterrupted())
        return false;
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    // Without an eventfd the read still works on the node alone, but nothing can cut the wait
    // short.
    const nfds_t count = m_wakeFd >= 0 ? 2 : 1;
    int ready;
    do {
        ready = poll(fds, count, m_readTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        deviceGone(errno);
        return false;
    }
    if (ready == 0) {
        setReadTimedOut(true);
        qCritical("Critical: Wait time out: %d", ETIMEDOUT);
        return false;
    }
    // Looked at before the node, so a stop wins over a report that is already waiting. The wake-up
    // stays pending until clearWake() drains it.
    if (count == 2 && (fds[1].revents & POLLIN))
        return false; // interrupted by a stop
    // Only error bits are left here. A node that reports POLLHUP together with POLLIN is still
    // read first.
    if (!(fds[0].revents & POLLIN)) {
        deviceGone((fds[0].revents & POLLNVAL) ? EBADF : ENODEV);
        return false;
    }
    ssize_t got;
    do {
        got = ::read(m_fd, buffer, size_t(n));
    } while (got < 0 && errno == EINTR);
    // A read of 0 bytes is an end of file and sets no errno, so ENODEV is reported for it.
    if (got <= 0) {
        deviceGone(got < 0 ? errno : ENODEV);
        return false;
    }
    // One read is one report; a shorter one reads as zeros beyond its end.
    for (ssize_t i = got; i < n; ++i)
        buffer[i] = 0;
    return true;
}

bool HidrawPort::writeRaw(const quint8 *buffer, int n)
{
    // Nothing to send counts as success, even on a closed port.
    if (n == 0)
        return true;
    ssize_t written = -1;
    // The code logged when the port is already closed and no write is tried.
    int error = EBADF;
    if (m_fd >= 0) {
        do {
            // A socket in place of the node must not raise SIGPIPE.
            written = ::send(m_fd, buffer, size_t(n), MSG_NOSIGNAL);
            // A real node is not a socket, so its report goes out through write(), and the loop
            // condition then judges the errno of that call.
            if (written < 0 && errno == ENOTSOCK)
                written = ::write(m_fd, buffer, size_t(n));
        } while (written < 0 && errno == EINTR);
        // A short write sets no errno, so it is logged as EIO.
        error = written < 0 ? errno : EIO;
    }
    // One write must carry one whole report, so a partial one is a failure too.
    if (written != n) {
        qCritical("Critical: Write data failed, error code: %d", error);
        closeHandles();
        return false;
    }
    return true;
}

void HidrawPort::wakeReader()
{
    if (m_wakeFd >= 0) {
        // An eventfd takes an 8-byte value and adds it to its counter, which makes the descriptor
        // readable.
        const quint64 one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
    }
}

// One read sets the counter back to zero, so several wake-ups are cleared together. Until then
// each readRaw() that reaches poll() returns at once.
void HidrawPort::clearWake()
{
    if (m_wakeFd >= 0) {
        quint64 value;
        (void)!::read(m_wakeFd, &value, sizeof value);
    }
}
