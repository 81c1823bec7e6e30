#pragma once

#include "link/pipe.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>

// A Pipe over a POSIX local stream socket in the user's private folder
// <runtime folder>/tacvane (0700).
//
// open() creates the listening socket, connect() accepts exactly one client
// of the same user and then closes the listener, so a second client is
// refused by the system. Waits in connect() and read() sit in poll() beside
// a wake descriptor, so interrupt() and close() end them from any thread.
// Writes never block for long: what the client does not take within the
// write bound is dropped, the client is cut off and the pipe stops being
// connected. One lock covers write() and every change of the client socket,
// so a close never cuts a message and messages never interleave.
class PipeLocal : public Pipe
{
public:
    // How long a write may wait for a client that does not read.
    static constexpr int DefaultWriteBoundMs = 20;
    // Name of the folder inside the runtime folder that holds the sockets.
    static const char *const SocketFolderName;

    // Reads the user id of the process at the other end of a connected
    // socket; false when it cannot be told.
    using PeerUidReader = std::function<bool(int fd, uid_t *uid)>;

    PipeLocal();
    ~PipeLocal() override;
    PipeLocal(const PipeLocal &) = delete;
    PipeLocal &operator=(const PipeLocal &) = delete;

    bool open(int direction, const QString &name) override;
    bool connect() override;
    void close() override;
    int read(char *buffer, int n) override;
    int write(const char *buffer, int n) override;
    void interrupt() override;

    // The socket's path while open, else empty.
    QString path() const;

    void setWriteBound(int ms) { m_writeBoundMs = ms; }
    int writeBound() const { return m_writeBoundMs; }

    // Replaces how the peer's user id is read (SO_PEERCRED by default).
    // Set it before open().
    void setPeerUidReader(PeerUidReader reader);

    // <runtime folder>/tacvane, created 0700 when missing. Empty, with a log
    // line, when there is no runtime folder or the folder is not private.
    static QString socketFolder();
    // Whether a folder with these attributes may hold the sockets: a real
    // directory owned by `uid` that no one else can enter, read or write.
    static bool folderIsPrivate(const struct stat &st, uid_t uid);
    // Whether a client may be served: its id is known and is our own.
    static bool peerAllowed(bool known, uid_t peer, uid_t own);
    // The SO_PEERCRED reader.
    static bool readPeerUid(int fd, uid_t *uid);

private:
    const char *directionName() const;
    void ringWake();
    void drainWake();
    // Closes the client and the listener; the lock is held and no one waits.
    void closeSocketsLocked();
    void closeListenerLocked();
    // Leaves a wait in connect() or read(); wakes a close() waiting for it.
    void leaveWait();

    int m_direction = -1;
    QString m_name;
    QByteArray m_path;
    int m_listenFd = -1;
    int m_clientFd = -1;
    int m_wakeFd = -1;
    int m_writeBoundMs = DefaultWriteBoundMs;
    PeerUidReader m_peerUidReader;

    // The write lock: held by write() for the whole message and by every
    // change of the sockets. Standard types, so thread checkers see it.
    mutable std::mutex m_lock;
    std::condition_variable m_waitersGone;
    int m_waiters = 0; // threads in connect() or read()
    std::atomic<bool> m_interrupted {false};
    std::atomic<quint32> m_generation {0}; // bumped by open() and close()
};
