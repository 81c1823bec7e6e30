#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <vector>

struct LocatorCell;

// The device link: framing, the report scramble and the device commands over
// one HID port. Subclasses move whole reports; everything above that is here.
// Only one thread uses a port at a time (the reader, or the GUI thread after
// it stopped the reader), so nothing here locks.
class Port
{
public:
    // What one readPacket produced. Reports with an id other than 3 carry no
    // payload of ours and are reported as ignored, so nobody re-reads the
    // previous payload.
    enum ReadResult {
        ReadFailed,
        ReadPayload,
        ReadIgnored,
    };

    static constexpr int ReportKeyLength = 68;
    static constexpr quint8 InputReportId = 3;
    // The wait of one raw read before it counts as a time-out.
    static constexpr int ReadTimeoutMs = 1000;

    Port();
    virtual ~Port();
    Port(const Port &) = delete;
    Port &operator=(const Port &) = delete;

    // Finds and opens the frame; sets the payload lengths in the settings.
    virtual bool open() = 0;
    // Closes whatever is open and clears the open flag; always true.
    virtual bool closeHandles() = 0;
    // One whole report of at most n bytes into buffer, zero-padded to n.
    virtual bool readRaw(quint8 *buffer, int n) = 0;
    // Exactly n bytes as one report; a failure closes the handles.
    virtual bool writeRaw(const quint8 *buffer, int n) = 0;
    // Makes a read that is waiting, and every read and reply wait after it,
    // fail at once, so a stop does not sit out time-outs; resetInterrupt()
    // lets reading go on.
    void interruptRead();
    void resetInterrupt();
    bool isInterrupted() const { return m_interrupted.load(); }

    bool isOpen() const { return m_open.load(); }
    // Whether the last failed raw read was a time-out (not an I/O error).
    bool lastReadTimedOut() const { return m_readTimedOut; }
    // Whether the reader must take a read time-out for a lost device. A
    // port that reports an unplug as an error of its own says false.
    virtual bool readTimeoutIsLoss() const { return true; }

    // The 68-byte scramble key; anything else is refused.
    bool setReportKey(const QByteArray &key);
    QByteArray reportKey() const;

    // Scrambles payload[0..length) into one output report (id first).
    bool writePacket(const quint8 *payload, int length);
    // Reads one input report; a payload of id 3 is unscrambled into payload.
    ReadResult readPacket(quint8 *payload, int length);

    // The scramble itself: out[i] = in[i] XOR key[i]. Its own inverse.
    static void scramble(const quint8 *key, const quint8 *in, quint8 *out, int length);

    // --- device commands (run while the reader thread is not reading)
    bool initDevice();
    bool closeDevice();
    bool queryDeviceInfo();
    // The 4-point coefficients and the nine cells from the frame's flash;
    // stored only when the whole set arrived and every value is finite.
    bool loadLocatorData();
    bool loadComplexLocatorData();
    // Writes "AD.txt" (with the per-sensor values of type-1 frames).
    void dumpSensorInfo();

    // Sends one command payload and reads until accept() takes a reply or
    // waitMs passed on the clock; payloads accept() refuses go to skipped().
    // A failed write skips the wait. Each read may overrun the wait by up
    // to one read time-out.
    using ReplyFilter = std::function<bool(const quint8 *payload, int length)>;
    bool exchange(const quint8 *command, int commandLength, const ReplyFilter &accept, qint64 waitMs,
                  const ReplyFilter &skipped = nullptr);
    // Reads only (the command was already sent), same rules as exchange.
    bool awaitReply(const ReplyFilter &accept, qint64 waitMs, const ReplyFilter &skipped = nullptr);

    // The sensor walk of "AD.txt": replies of 0x5D67 (on) and 0x5D72 (off),
    // values at payload bytes 3..31.
    static QByteArray sensorLines(const QList<QByteArray> &on, const QList<QByteArray> &off, int maxX, int minY,
                                  int maxY);

protected:
    void setOpen(bool open) { m_open.store(open); }
    void setReadTimedOut(bool timedOut) { m_readTimedOut = timedOut; }
    // Wakes a read blocked in the subclass, and re-arms it.
    virtual void wakeReader() {}
    virtual void clearWake() {}

private:
    // Sends a command and keeps the first reply that starts with head.
    bool request(const QByteArray &command, const QByteArray &head, qint64 waitMs, QByteArray *reply);
    bool readClick(bool doubleClick);
    int dumpSensors(quint16 command, int needed, QList<QByteArray> *replies);

    std::atomic<bool> m_open {false};
    std::atomic<bool> m_interrupted {false};
    bool m_readTimedOut = false;
    quint8 m_key[ReportKeyLength] = {};
    // Scratch buffers: reused across reports, grown only when a longer
    // report is asked for.
    std::vector<quint8> m_readScratch;
    std::vector<quint8> m_writeScratch;
    std::vector<quint8> m_replyBuffer;
};
