#pragma once

#include <QEvent>

// The custom events the worker threads post to the main widget. Each worker
// posts to its parent object, so all of them arrive on the GUI thread in the
// order they were posted.
enum DriverEvent {
    // The reader thread opened, queried and initialised the device.
    DriverEventDeviceOpened = 1001,
    // Opening the device or a read failed, or re-initialising after a save
    // command failed.
    DriverEventDeviceLost = 1002,
    // The processing thread took one calibration sample.
    DriverEventSampleProgress = 1003,
    // The processing thread finished sampling one calibration target.
    DriverEventSamplingComplete = 1004,
    // The application asked for multi-write mode on / off.
    DriverEventMultiWriteOn = 1005,
    DriverEventMultiWriteOff = 1006,
    // The locate shortcut of the edge strips was released.
    DriverEventToggleLocateScreen = 1007,
};

inline QEvent::Type driverEventType(DriverEvent event)
{
    return QEvent::Type(int(event));
}
