#pragma once

#include "device/port.h"

#include <QString>
#include <memory>

class HidrawOpener;

// The port over Linux hidraw: finds the frame under <sysfs root>/class/hidraw
// by its vendor and product, takes the report lengths from its report
// descriptor, and moves one whole report per read or write. Reads wait in
// poll() for at most the read time-out.
class HidrawPort : public Port
{
public:
    explicit HidrawPort(const QString &sysRoot = QStringLiteral("/sys"), HidrawOpener *opener = nullptr);
    ~HidrawPort() override;

    bool open() override;
    bool closeHandles() override;
    bool readRaw(quint8 *buffer, int n) override;
    bool writeRaw(const quint8 *buffer, int n) override;
    // An unplugged node reports POLLHUP or ENODEV, so a quiet frame is only
    // a frame nobody touches.
    bool readTimeoutIsLoss() const override { return false; }

    // The two frames this driver serves.
    static bool matches(quint16 vendor, quint16 product);
    // HID_ID=0003:000004D8:0000003F from a uevent file.
    static bool parseHidId(const QByteArray &uevent, quint16 *vendor, quint16 *product);

    void setReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }
    QString devicePath() const { return m_devicePath; }

protected:
    void wakeReader() override;
    void clearWake() override;

private:
    bool tryDevice(const QString &name);
    void deviceGone(int error);

    QString m_sysRoot;
    std::unique_ptr<HidrawOpener> m_opener;
    QString m_devicePath;
    int m_fd = -1;
    int m_wakeFd = -1;
    int m_readTimeoutMs = ReadTimeoutMs;
    // The node that last refused to open, and why; logged once.
    QString m_refusedPath;
    int m_refusedError = 0;
};
