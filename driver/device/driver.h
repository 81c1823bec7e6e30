#pragma once

#include "device/driverevent.h"
#include <QFile>
#include <QVector>
#include "platform/runfence.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

struct LocatorCell;
class PacketQueue;
class Port;

// The reader thread: owns the device port, opens the frame when it is not
// open, reads one report after another and turns touch reports into packets
// for the processing thread. A read failure while running closes the device
// and tells the parent, which starts the thread again later: that is how the
// driver reconnects. Events go to parent() only.
class Driver : public QThread
{
    Q_OBJECT
public:
    // How long a stop waits for the thread.
    static constexpr int StopWaitMs = 3000;
    // The multi-write switch waits for the frame's reply on the GUI thread;
    // five read delays (10 s by default) would freeze the tray that long.
    static constexpr int SwitchMultiWriteMaxWaitMs = 2000;
    // The setting-data file never grows past this.
    static constexpr qint64 SettingDataLimit = 1024 * 1024;

    // Reads from the first frame on the machine.
    explicit Driver(QObject *parent = nullptr);
    // Reads from port (owned).
    explicit Driver(Port *port, QObject *parent = nullptr);
    ~Driver() override;

    void setPacketQueue(PacketQueue *queue);
    Port *port() const { return m_port.get(); }
    bool isReading() const { return m_running.load(); }

    bool closeDevice();
    // Opens, queries and initialises the frame; posts DriverEventDeviceOpened
    // to the parent, or DriverEventDeviceLost when the frame is away or does
    // not answer. A stop during it closes the device again and posts nothing.
    bool openDevice();
    // Interprets one unscrambled payload; bytes beyond length read as zero.
    void parsePacket(const quint8 *payload, int length);
    // An 'N' report: appends its data to the setting-data file.
    void recordSettingData(const quint8 *payload, int length);

    // Commands of the GUI thread, while the device is open. Each stops the
    // reader, exchanges, initialises the frame again and lets the reader go
    // on; a failed re-initialisation closes the device and posts 1002. They
    // block for the exchange (seconds when the frame does not answer).
    // False when the device is not open or a step failed.
    void switchMultiWrite(bool on);
    bool saveLocatorData(const float coefficients[8]);
    bool saveComplexLocatorData(const QVector<LocatorCell> &cells);
    bool saveClickSettings();
    // The strips live on the host only: nothing is sent.
    bool saveShortcutData();

public slots:
    void start();
    // Ends reading, leaves the device open and drops queued packets, so a
    // later start neither reopens the device nor replays old touches.
    bool stop();

protected:
    void run() override;

private:
    enum OpenResult {
        Opened,
        Failed,
        Stopped,
    };
    OpenResult tryOpen();
    void post(int type);
    bool stopReading();
    bool runCommand(const std::function<bool()> &exchange, bool reinitialise);
    bool sendForSave(const QByteArray &command, const QByteArray &replyHead);
    bool writeCameraFlip();
    void logText(const quint8 *payload, int length);
    bool openSettingDataFile();
    void writeSettingData(const quint8 *payload, int length);

    std::unique_ptr<Port> m_port;
    PacketQueue *m_queue = nullptr;
    QFile m_settingData;
    qint64 m_settingDataWritten = 0;
    bool m_settingDataCapped = false;
    std::atomic<bool> m_running {false};
    RunFence m_runFence;
    // Slot count of the previous touch packet; reader thread only.
    int m_previousCount = 2;
    // Whether the last search for the frame found none; reader thread only.
    // Kept from one run of the thread to the next, which the owner may start
    // again without joining the last (it ended on its own).
    std::atomic<bool> m_lastOpenFailed {false};
};
