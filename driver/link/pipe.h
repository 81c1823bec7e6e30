#pragma once

#include <QString>
#include <atomic>

// One side of the link to the whiteboard application: a server end that
// waits for one client and then moves bytes in one direction.
//
// A pipe is opened by the link thread, waited on by its connect thread and
// read by the link thread; writes may come from any thread. Implementations
// serialise writes and close with one lock, so a message is never cut by a
// close and never interleaved with another.
class Pipe
{
public:
    enum Direction {
        DirectionRead = 0,  // the application writes requests into it
        DirectionWrite = 1, // the application reads messages from it
    };

    virtual ~Pipe();

    // Creates the server end named `name` for the given direction (0 read,
    // 1 write), closing what the pipe had before. Any other direction fails.
    virtual bool open(int direction, const QString &name) = 0;
    // Waits for a client. True and connected when one arrived; false when
    // creating failed, the wait failed or interrupt() was called.
    virtual bool connect() = 0;
    // Drops the client and the server end; not connected afterwards.
    virtual void close() = 0;
    // Reads exactly n bytes. Returns n, or 0 when there is no client, n is
    // not positive, the client went away or interrupt() was called.
    virtual int read(char *buffer, int n) = 0;
    // Writes exactly n bytes as one message. Returns n, or 0 on failure. When
    // the client is found gone or stalled the pipe stops being connected.
    virtual int write(const char *buffer, int n) = 0;
    // Wakes connect() and read() and makes them fail until the next open()
    // or close(). Safe from any thread.
    virtual void interrupt() = 0;

    bool isConnected() const { return m_connected.load(); }

protected:
    std::atomic<bool> m_connected {false};
};
