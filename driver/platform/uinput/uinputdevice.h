#pragma once

#include "platform/uinput/uinputmtevent.h"

#include <QByteArray>
#include <QVector>

#include <functional>
#include <vector>

#include <linux/input.h>

struct libevdev;
struct libevdev_uinput;

// The lifetime of one uinput device: a libevdev description on the virtual
// bus whose event codes the owner enables, the uinput node made from it, and
// raw writes to that node. What the device is (mouse, touch) is up to the
// owner. Used from one thread.
class UinputDevice
{
public:
    UinputDevice() = default;
    ~UinputDevice();
    UinputDevice(const UinputDevice &) = delete;
    UinputDevice &operator=(const UinputDevice &) = delete;

    // Replaces any device with a new one named name; enable turns on the
    // properties, types and codes it has. False with errno set when uinput
    // cannot be used; then no device is left.
    bool create(const QByteArray &name, const std::function<void(libevdev *)> &enable);
    // Writes go to fd, which stays the caller's, in place of a uinput node:
    // a pipe, a socket or /dev/null for tests and benchmarks.
    void attach(int fd);
    void destroy();
    bool isOpen() const { return m_fd >= 0; }

    // For enable callbacks: an absolute axis from 0 to maximum.
    static void enableAxis(libevdev *dev, unsigned code, int maximum);

    // Writes the events in order with one system call (a packet's events
    // cost one write, not one each). False with errno set (ENODEV without a
    // device); what the node took before a failure stays written.
    bool write(const QVector<UinputMtEvent> &events);

private:
    libevdev *m_dev = nullptr;
    libevdev_uinput *m_uinput = nullptr;
    int m_fd = -1;
    // Reused from write to write; grows to the longest packet once.
    std::vector<input_event> m_buffer;
};
