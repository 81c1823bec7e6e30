#pragma once

#include "fakeclock.h"
#include "simulatedframe.h"

#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <memory>

struct Config;
class FakeFramePort;

// What a device-link test needs around a SimulatedFrame: a fresh settings
// record with the frame's key, a FakeClock, a private home folder, and a
// parent object that records the driver events posted to it.
class SimulatedFrameRig : public QObject
{
    Q_OBJECT
public:
    SimulatedFrameRig();
    ~SimulatedFrameRig() override;

    SimulatedFrame frame;
    FakeClock clock;
    QTemporaryDir home;
    Config *config = nullptr;

    // A port over the frame (owned by whoever takes it).
    FakeFramePort *newPort();
    // Driver event types received so far (1001 ...).
    QList<int> events() const { return m_events; }
    void clearEvents() { m_events.clear(); }
    // ~/.quorinboard of the private home.
    QString settingsDir() const;

protected:
    bool event(QEvent *e) override;

private:
    QList<int> m_events;
};
