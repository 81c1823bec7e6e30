#include "platform/uinput/uinputdevice.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cerrno>

UinputDevice::~UinputDevice()
{
    destroy();
}

bool UinputDevice::create(const QByteArray &name, const std::function<void(libevdev *)> &enable)
{
    destroy();
    m_dev = libevdev_new();
    if (!m_dev) {
        errno = ENOMEM;
        return false;
    }
    libevdev_set_name(m_dev, name.constData());
    libevdev_set_id_bustype(m_dev, BUS_VIRTUAL);
    enable(m_dev);

    const int rc = libevdev_uinput_create_from_device(m_dev, LIBEVDEV_UINPUT_OPEN_MANAGED, &m_uinput);
    if (rc != 0) {
        m_uinput = nullptr;
        destroy();
        errno = -rc;
        return false;
    }
    return true;
}

void UinputDevice::enableAxis(libevdev *dev, unsigned code, int maximum)
{
    input_absinfo info {};
    info.maximum = maximum;
    libevdev_enable_event_code(dev, EV_ABS, code, &info);
}

void UinputDevice::destroy()
{
    if (m_uinput) {
        libevdev_uinput_destroy(m_uinput);
        m_uinput = nullptr;
    }
    if (m_dev) {
        libevdev_free(m_dev);
        m_dev = nullptr;
    }
}

bool UinputDevice::write(const QVector<UinputMtEvent> &events)
{
    if (!m_uinput) {
        errno = ENODEV;
        return false;
    }
    for (const UinputMtEvent &e : events) {
        const int rc = libevdev_uinput_write_event(m_uinput, e.type, e.code, e.value);
        if (rc != 0) {
            errno = -rc;
            return false;
        }
    }
    return true;
}
