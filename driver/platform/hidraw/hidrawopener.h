#pragma once

#include <QByteArray>
#include <QString>

// The few calls HidrawPort makes on a device node, as a seam: tests hand in
// a socket in place of /dev/hidrawN.
class HidrawOpener
{
public:
    virtual ~HidrawOpener() = default;
    // A descriptor open for reading and writing, or -1 with errno set.
    virtual int openDevice(const QString &devicePath);
    // Vendor and product as the kernel reports them (HIDIOCGRAWINFO).
    virtual bool rawInfo(int fd, quint16 *vendor, quint16 *product);
    // The report descriptor through the ioctl, when sysfs has none.
    virtual QByteArray reportDescriptor(int fd);
};
