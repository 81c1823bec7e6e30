#pragma once

#include "platform/uinputmtevent.h"
#include "platform/uinputtouchgeometry.h"

#include <QByteArray>
#include <QVector>

struct libevdev;
struct libevdev_uinput;

// A direct-touch uinput device with ten multi-touch slots whose axes span the
// desktop. It enables only the codes touch needs (ABS_MT_SLOT,
// ABS_MT_TRACKING_ID, ABS_MT_POSITION_X/Y and BTN_TOUCH), and only writes.
class UinputTouchDevice
{
public:
    explicit UinputTouchDevice(const QByteArray &name);
    ~UinputTouchDevice();
    UinputTouchDevice(const UinputTouchDevice &) = delete;
    UinputTouchDevice &operator=(const UinputTouchDevice &) = delete;

    // Creates the device for a geometry, replacing an existing one. False
    // with errno set when uinput cannot be used.
    bool create(const UinputTouchGeometry &geometry);
    void destroy();
    bool isCreated() const { return m_uinput != nullptr; }

    // The geometry the device was created for.
    const UinputTouchGeometry &geometry() const { return m_geometry; }

    // Writes the events in order. False with errno set at the first failure.
    bool write(const QVector<UinputMtEvent> &events);

private:
    QByteArray m_name;
    UinputTouchGeometry m_geometry;
    libevdev *m_dev = nullptr;
    libevdev_uinput *m_uinput = nullptr;
};
