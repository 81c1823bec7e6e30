/*
 * Creates a virtual input device through libevdev, or takes a descriptor given to attach(), and
 * writes batches of events to it. create() and attach() both begin with destroy(), so one object
 * stands for at most one device at a time. Failures of create() and write() are reported as false
 * with the reason in errno.
 */
#include "platform/uinput/uinputdevice.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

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
        // Cleared so that destroy() frees only m_dev; errno is set after it because the cleanup
        // may change it.
        m_uinput = nullptr;
        destroy();
        errno = -rc;
        return false;
    }
    m_fd = libevdev_uinput_get_fd(m_uinput);
    return true;
}

void UinputDevice::attach(int fd)
{
    destroy();
    // destroy() only forgets this descriptor, so closing it stays with the caller.
    m_fd = fd;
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
    m_fd = -1;
}

bool UinputDevice::write(const QVector<UinputMtEvent> &events)
{
    if (m_fd < 0) {
        errno = ENODEV;
        return false;
    }
    if (events.isEmpty())
        return true;
    const size_t n = size_t(events.size());
    // The buffer only grows, so the byte count below comes from n and not from its size.
    if (m_buffer.size() < n)
        m_buffer.resize(n);
    for (size_t i = 0; i < n; ++i) {
        input_event &e = m_buffer[i];
        std::memset(&e, 0, sizeof e); // the kernel stamps the time
        e.type = events[int(i)].type;
        e.code = events[int(i)].code;
        e.value = events[int(i)].value;
    }
    // uinput takes whole events; a short write leaves the rest for the next
    // call.
    const char *p = reinterpret_cast<const char *>(m_buffer.data());
    // With 24-byte events, three make 72; if write() takes 48, left becomes 24 and p points at the
    // third event.
    size_t left = n * sizeof(input_event);
    while (left > 0) {
        const ssize_t written = ::write(m_fd, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        p += written;
        left -= size_t(written);
    }
    return true;
}
