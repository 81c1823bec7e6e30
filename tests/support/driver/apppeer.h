#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Plays the whiteboard application on the driver's two local sockets: it
// writes requests into "mynamedpipe2" and reads messages from
// "mynamedpipe1". Plain blocking-free POSIX client code, so tests see the
// bytes exactly as the application would.
class AppPeer
{
public:
    // The folder holding the sockets; empty means the driver's folder under
    // the current runtime folder.
    explicit AppPeer(const QString &socketFolder = QString());
    ~AppPeer();
    AppPeer(const AppPeer &) = delete;
    AppPeer &operator=(const AppPeer &) = delete;

    QString socketFolder() const { return m_folder; }

    // Connect, retrying until the driver listens or the time is up.
    bool connectRequests(int timeoutMs = 5000);
    bool connectMessages(int timeoutMs = 5000);
    // Messages first, and requests only once the driver took that side: the
    // driver sends the device state at the start of a pass only when its
    // write side is already connected, so this order never misses it. Until
    // the requests side connects, every pass sends one more device state.
    bool connectBoth(int timeoutMs = 5000);

    // Waits until the driver has taken the connections this peer made (it
    // removes a socket's name once its one client is accepted). A connect
    // returns as soon as the system queues it, before that.
    bool waitAccepted(int timeoutMs = 5000);

    void closeRequests();
    void closeMessages();
    void closeBoth();
    bool requestsOpen() const { return m_requestFd >= 0; }
    bool messagesOpen() const { return m_messageFd >= 0; }

    // How long a send waits for room on a full socket before it fails.
    static constexpr int SendTimeoutMs = 10000;

    bool sendRequest(quint8 code, quint8 argument = 0);
    bool sendBytes(const QByteArray &bytes);

    // The next whole message, or an empty array when none arrived in time or
    // the stream is broken (framingError()).
    QByteArray nextMessage(int timeoutMs = 5000);
    // The next message other than a device state; device states that come
    // first are skipped.
    QByteArray nextReply(int timeoutMs = 5000);
    // Whether no bytes at all arrive within the time.
    bool noMessageWithin(int timeoutMs);
    // Whether the driver closed the given side within the time (end of
    // stream, or a reset). Bytes that arrive meanwhile are kept.
    bool messagesClosedByDriver(int timeoutMs = 5000);
    bool requestsClosedByDriver(int timeoutMs = 5000);

    // Bytes received but not yet returned as a message.
    QByteArray pending() const { return m_buffer; }
    // A message code the protocol does not know: the stream is out of step.
    bool framingError() const { return m_framingError; }

    // Length of the message that starts at data: > 0 when whole, 0 when more
    // bytes are needed, -1 for an unknown code.
    static int messageLength(const char *data, int size);

private:
    bool connectTo(const char *name, int *fd, int timeoutMs);
    // Reads what is there, waiting up to timeoutMs for the first byte.
    // False at end of stream or on an error.
    bool receive(int timeoutMs);
    bool closedByDriver(int fd, int timeoutMs, bool keepBytes);

    QString m_folder;
    int m_requestFd = -1;
    int m_messageFd = -1;
    QByteArray m_buffer;
    bool m_framingError = false;
};
