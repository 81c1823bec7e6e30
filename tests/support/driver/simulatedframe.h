#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <deque>

// The device side of the frame's protocol, for tests: it scrambles what it
// sends under report id 3, unscrambles what it receives (report id 4), logs
// every command payload and answers the command set from its own state.
// Ports (FakeFramePort, or HidrawPort over SimulatedFrameSocket) take the
// queued input reports one by one. Thread-safe: the test thread scripts
// while the reader thread reads.
class SimulatedFrame
{
public:
    // What the information reply (5E 63) describes.
    struct Info
    {
        quint8 type = 2;
        quint16 physicalMinX = 0;
        quint16 physicalMaxX = 200;
        quint16 physicalMinY = 0;
        quint16 physicalMaxY = 120;
        quint16 logicalMaxX = 32767;
        quint16 logicalMaxY = 32767;
        quint16 micronsPerCountX = 5000;
        quint16 micronsPerCountY = 5000;
        quint16 softwareVersion = 0x0302; // shown "3-2"
        quint16 hardwareVersion = 0x0105; // shown "1-5"
        quint8 year = 14, month = 10, day = 17;
        quint8 abilities = 0; // bit 0, 1, 6, 7
    };

    // One queued thing for a port to take.
    struct Entry
    {
        enum Kind { Report, Silence, Disconnect };
        Kind kind = Report;
        QByteArray bytes; // the whole report, id first
        int ms = 0;
    };

    struct Contact
    {
        quint8 state = 1;
        quint16 x = 0;
        quint16 y = 0;
    };

    SimulatedFrame();

    // --- configuration
    void setKey(const QByteArray &key);
    QByteArray key() const;
    // Report lengths with the id byte (payload + 1).
    void setReportLengths(int inputLength, int outputLength);
    int inputReportLength() const;
    int outputReportLength() const;
    void setVendorProduct(quint16 vendor, quint16 product);
    quint16 vendor() const;
    quint16 product() const;
    void setInfo(const Info &info);
    Info info() const;
    void setSerial(const QByteArray &serial);
    // Flash contents.
    void setLocator(const float values[8]);
    void locator(float values[8]) const;
    void setCellImage(int index, const QByteArray &image48);
    QByteArray cellImage(int index) const;
    // Click settings as stored on the device (interval ms, raw value).
    void setDoubleClick(quint16 interval, quint32 value);
    void setRightClick(quint16 interval, quint32 value);
    quint16 doubleClickInterval() const;
    quint32 doubleClickValue() const;
    quint16 rightClickInterval() const;
    quint32 rightClickValue() const;
    void setSmoothLevel(quint8 level);
    quint8 smoothLevel() const;
    void setLocateMode(quint8 mode);
    void setCameraFlip(quint8 flip);
    quint8 cameraFlip() const;
    bool multiWrite() const;
    // Sensor values for the dump replies (one byte per sensor).
    void setSensorValues(const QByteArray &on, const QByteArray &off);

    // --- scripting
    void pushPayload(const QByteArray &payload);
    void pushR(quint8 state0, quint8 state1, QPoint p0, QPoint p1 = QPoint(), quint8 flags = 0, QPoint size0 = QPoint(),
               QPoint size1 = QPoint());
    // n is byte 4 (contacts - 1); by default contacts.size() - 1.
    void pushU(const QVector<Contact> &contacts, int n = -1);
    void pushN(quint8 kind, const QByteArray &data, quint8 magic = 5);
    void pushText(const QByteArray &text);
    void pushForeignId(quint8 id, const QByteArray &bytes);
    // A touch report with 0xFF in payload byte `which` (1 or 2).
    void pushBadCheck(int which = 1);
    // No report for ms (on the reading port's clock).
    void silence(int ms);
    // The next read fails and the device stays away until reconnect().
    void disconnect();
    void reconnect();
    bool isConnected() const;

    // --- command replies
    // No reply to the command (only when its byte 2 is argument, if given).
    void dropReply(quint16 command, int argument = -1);
    // The reply keeps its first three bytes, byte 3 becomes 1.
    void replyWrong(quint16 command);
    // The reply comes after a silence of ms.
    void delayReply(quint16 command, int ms);
    // Replace the replies to a command by these payloads.
    void overrideReply(quint16 command, const QList<QByteArray> &payloads);
    // Answer the initialisation with a touch report instead of 5E 65.
    void answerInitWithTouch(bool on = true);
    // Writes fail while set (the port closes, as on a real write error).
    void setFailWrites(bool fail);
    bool failWrites() const;
    void clearHooks();

    // Every command payload received, unscrambled, in order.
    QList<QByteArray> commandLog() const;
    // Only the first four bytes of each, as hex ("5d6301c1"), for quick checks.
    QStringList commandHeads() const;
    void clearCommandLog();
    int pendingCount() const;

    // --- the port side
    // The next entry, waiting up to waitMs real time for one to be pushed.
    // False when none came or wake() was called.
    bool take(Entry *entry, int waitMs);
    void unshiftSilence(int ms);
    void wake();
    void clearWake();
    // One output report from the host (id 4 first).
    void receive(const QByteArray &report);

    // Scrambled report of a payload (id 3 first, padded to the input length).
    QByteArray report(const QByteArray &payload) const;
    // A report descriptor with input report 3 and output report 4 of the
    // given lengths (id byte included).
    static QByteArray reportDescriptor(int inputLength, int outputLength);
    // A key with 68 different bytes, so index mistakes show.
    static QByteArray distinctKey();

private:
    QList<QByteArray> answer(const QByteArray &command);
    QByteArray infoReply() const;
    QByteArray payloadOf(const QByteArray &head) const;
    void enqueueLocked(const Entry &entry);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Entry> m_queue;
    bool m_woken = false;

    QByteArray m_key;
    int m_inputLength = 65;
    int m_outputLength = 65;
    quint16 m_vendor = 0x04D8;
    quint16 m_product = 0x003F;
    Info m_info;
    QByteArray m_serial;
    float m_locator[8] = {};
    QByteArray m_cells[9];
    quint16 m_doubleInterval = 800;
    quint32 m_doubleValue = 6400;
    quint16 m_rightInterval = 2000;
    quint32 m_rightValue = 6400;
    quint8 m_smooth = 5;
    quint8 m_locateMode = 1;
    quint8 m_flip = 0;
    bool m_multiWrite = false;
    QByteArray m_sensorOn;
    QByteArray m_sensorOff;
    bool m_connected = true;
    bool m_failWrites = false;
    bool m_initWithTouch = false;
    QHash<quint32, int> m_dropped;
    QHash<quint16, int> m_wrong;
    QHash<quint16, int> m_delay;
    QHash<quint16, QList<QByteArray>> m_override;
    QList<QByteArray> m_log;
};
