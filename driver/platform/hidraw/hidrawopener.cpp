/*
 * Wraps the system calls on a hidraw node and reports failure through the return value alone: -1,
 * false or an empty array, leaving the logging to the caller.
 */
#include "platform/hidraw/hidrawopener.h"

#include <QFile>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>

int HidrawOpener::openDevice(const QString &devicePath)
{
    return ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_CLOEXEC);
}

bool HidrawOpener::rawInfo(int fd, quint16 *vendor, quint16 *product)
{
    hidraw_devinfo info {};
    if (ioctl(fd, HIDIOCGRAWINFO, &info) < 0)
        return false;
    *vendor = quint16(info.vendor);
    *product = quint16(info.product);
    return true;
}

QByteArray HidrawOpener::reportDescriptor(int fd)
{
    int size = 0;
    if (ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 || size > HID_MAX_DESCRIPTOR_SIZE)
        return QByteArray();
    hidraw_report_descriptor descriptor {};
    // HIDIOCGRDESC reads from this field how many bytes to copy, so the size has to be asked for
    // first.
    descriptor.size = quint32(size);
    if (ioctl(fd, HIDIOCGRDESC, &descriptor) < 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(descriptor.value), size);
}
