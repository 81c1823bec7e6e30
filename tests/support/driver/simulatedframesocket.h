#pragma once

#include "platform/hidraw/hidrawopener.h"

#include <QString>
#include <atomic>
#include <thread>

class SimulatedFrame;

// The simulated frame behind a SOCK_SEQPACKET socketpair, which keeps report
// boundaries as a hidraw node does, so HidrawPort's own I/O runs without
// /dev/hidraw. A pump thread forwards the frame's queued reports to the host
// end and hands every report the host writes to the frame.
class SimulatedFrameSocket
{
public:
    explicit SimulatedFrameSocket(SimulatedFrame *frame);
    ~SimulatedFrameSocket();

    // An opener that gives HidrawPort the host end (once) and reports the
    // frame's vendor and product.
    class Opener : public HidrawOpener
    {
    public:
        explicit Opener(SimulatedFrameSocket *socket)
            : m_socket(socket)
        {
        }
        int openDevice(const QString &devicePath) override;
        bool rawInfo(int fd, quint16 *vendor, quint16 *product) override;
        QByteArray reportDescriptor(int fd) override;
        QString lastPath;

    private:
        SimulatedFrameSocket *m_socket;
    };

    // Writes <root>/class/hidraw/<name>/device/{uevent,report_descriptor}.
    static bool addSysfsDevice(const QString &root, const QString &name, quint16 vendor, quint16 product,
                               const QByteArray &descriptor);

    // Closes the device end: the host sees the device vanish.
    void unplug();

private:
    void pump();

    SimulatedFrame *m_frame;
    int m_hostFd = -1;
    int m_deviceFd = -1;
    std::atomic<bool> m_hostTaken {false};
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_unplug {false};
    std::thread m_thread;
};
