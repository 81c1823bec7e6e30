/*
 * Carries reports between a SimulatedFrame and a host that reads and writes a plain file
 * descriptor. One thread owns the device end and alternates between host writes, passed to
 * receive(), and queued entries, sent in order. The SimulatedFrame must outlive this object,
 * because that thread uses it until the destructor joins it.
 */
#include "simulatedframesocket.h"

#include "simulatedframe.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SimulatedFrameSocket::SimulatedFrameSocket(SimulatedFrame *frame)
    : m_frame(frame)
{
    int fds[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) == 0) {
        m_hostFd = fds[0];
        m_deviceFd = fds[1];
    }
    m_thread = std::thread([this] { pump(); });
}

SimulatedFrameSocket::~SimulatedFrameSocket()
{
    // The join comes before the close because the pump still uses m_deviceFd; a Silence entry in
    // progress delays it by the rest of its sleep.
    m_stop = true;
    m_thread.join();
    if (m_deviceFd >= 0)
        ::close(m_deviceFd);
    // The host end belongs to the port once taken.
    if (!m_hostTaken && m_hostFd >= 0)
        ::close(m_hostFd);
}

void SimulatedFrameSocket::unplug()
{
    // Only a flag is set: the pump closes the descriptor itself, so no other thread touches
    // m_deviceFd while it runs.
    m_unplug = true;
}

void SimulatedFrameSocket::pump()
{
    QByteArray buffer(4096, '\0');
    while (!m_stop.load()) {
        if (m_unplug.load() && m_deviceFd >= 0) {
            ::close(m_deviceFd);
            m_deviceFd = -1;
        }
        if (m_deviceFd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        pollfd p {m_deviceFd, POLLIN, 0};
        // The 2 ms limit lets the loop get back to the flags and the queue when the host writes
        // nothing.
        if (poll(&p, 1, 2) > 0 && (p.revents & POLLIN)) {
            const ssize_t got = recv(m_deviceFd, buffer.data(), size_t(buffer.size()), 0);
            if (got > 0)
                m_frame->receive(buffer.left(int(got)));
        }
        SimulatedFrame::Entry entry;
        while (!m_stop.load() && m_frame->take(&entry, 0)) {
            if (entry.kind == SimulatedFrame::Entry::Report) {
                send(m_deviceFd, entry.bytes.constData(), size_t(entry.bytes.size()), MSG_NOSIGNAL);
            } else if (entry.kind == SimulatedFrame::Entry::Silence) {
                std::this_thread::sleep_for(std::chrono::milliseconds(entry.ms));
            } else {
                ::close(m_deviceFd);
                // With -1 the pump idles and the destructor does not close the descriptor again;
                // entries still queued stay there.
                m_deviceFd = -1;
                break;
            }
        }
    }
}

int SimulatedFrameSocket::Opener::openDevice(const QString &devicePath)
{
    lastPath = devicePath;
    // The exchange lets one caller win; from then on the destructor leaves the host end to that
    // caller.
    if (m_socket->m_hostTaken.exchange(true)) {
        errno = EBUSY;
        return -1;
    }
    return m_socket->m_hostFd;
}

bool SimulatedFrameSocket::Opener::rawInfo(int, quint16 *vendor, quint16 *product)
{
    *vendor = m_socket->m_frame->vendor();
    *product = m_socket->m_frame->product();
    return true;
}

QByteArray SimulatedFrameSocket::Opener::reportDescriptor(int)
{
    return SimulatedFrame::reportDescriptor(m_socket->m_frame->inputReportLength(),
                                            m_socket->m_frame->outputReportLength());
}

bool SimulatedFrameSocket::addSysfsDevice(const QString &root, const QString &name, quint16 vendor, quint16 product,
                                          const QByteArray &descriptor)
{
    const QString dir = root + QStringLiteral("/class/hidraw/") + name + QStringLiteral("/device");
    if (!QDir().mkpath(dir))
        return false;
    QFile uevent(dir + QStringLiteral("/uevent"));
    if (!uevent.open(QIODevice::WriteOnly))
        return false;
    // Each id is padded to eight hex digits: 0x04D8 and 0x003F give 000004D8:0000003F.
    const QString id =
        QStringLiteral("%1:%2").arg(vendor, 8, 16, QLatin1Char('0')).arg(product, 8, 16, QLatin1Char('0')).toUpper();
    uevent.write(QStringLiteral("DRIVER=hid-generic\nHID_ID=0003:%1\nHID_NAME=Touch Frame\n").arg(id).toLatin1());
    // A null descriptor leaves the file out, while an empty one that is not null creates an empty
    // file.
    if (descriptor.isNull())
        return true;
    QFile rd(dir + QStringLiteral("/report_descriptor"));
    if (!rd.open(QIODevice::WriteOnly))
        return false;
    rd.write(descriptor);
    return true;
}
