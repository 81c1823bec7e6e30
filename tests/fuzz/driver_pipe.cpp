// Feeds arbitrary bytes to the link as the application's requests, through
// the real serving pass over scripted pipes, and checks that every reply is
// one whole message and that each query gets exactly one answer.
#include "link/appmessage.h"
#include "link/connect2app.h"
#include "link/pipe.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Hands out the input as the client's bytes, then reports the client gone.
class ScriptedReadPipe : public Pipe
{
public:
    ScriptedReadPipe(const uint8_t *data, size_t size)
        : m_data(reinterpret_cast<const char *>(data))
        , m_size(size)
    {
        m_connected = true;
    }
    bool open(int, const QString &) override { return false; }
    bool connect() override { return false; }
    void close() override { m_connected = false; }
    int read(char *buffer, int n) override
    {
        if (n <= 0 || !m_connected || m_size - m_pos < size_t(n))
            return 0;
        std::memcpy(buffer, m_data + m_pos, size_t(n));
        m_pos += size_t(n);
        return n;
    }
    int write(const char *, int) override { return 0; }
    void interrupt() override {}

private:
    const char *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Keeps every message written to it.
class RecordingWritePipe : public Pipe
{
public:
    RecordingWritePipe() { m_connected = true; }
    bool open(int, const QString &) override { return false; }
    bool connect() override { return false; }
    void close() override { m_connected = false; }
    int read(char *, int) override { return 0; }
    int write(const char *buffer, int n) override
    {
        if (n <= 0 || !m_connected)
            return 0;
        messages.append(QByteArray(buffer, n));
        return n;
    }
    void interrupt() override {}

    QList<QByteArray> messages;
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;

    // The decoder alone, on every length.
    const AppRequestAction whole = decodeAppRequest(data, int(size > 64 ? 64 : size));
    check(size >= size_t(AppRequestSize) || whole.kind == AppRequestAction::Incomplete);

    auto writePipe = std::make_unique<RecordingWritePipe>();
    RecordingWritePipe *recorded = writePipe.get();
    Connect2App link(std::make_unique<ScriptedReadPipe>(data, size), std::move(writePipe));
    link.setEventReceiver(nullptr);
    link.servePass();

    int switchQueries = 0;
    int touchQueries = 0;
    for (size_t i = 0; i + AppRequestSize <= size; i += AppRequestSize) {
        if (data[i] == AppRequestQuerySwitchAbility)
            ++switchQueries;
        else if (data[i] == AppRequestQueryTouchMode)
            ++touchQueries;
    }

    // The pass begins with the device state, then one reply per query, in
    // order, each a whole message of its own length.
    check(!recorded->messages.isEmpty());
    check(recorded->messages.first().size() == 6 && uchar(recorded->messages.first().at(0)) == AppMessageDeviceState);
    int switchReplies = 0;
    int touchReplies = 0;
    for (int i = 1; i < recorded->messages.size(); ++i) {
        const QByteArray &m = recorded->messages.at(i);
        check(m.size() == 5);
        check(m.at(1) == 0 && m.at(2) == 0 && m.at(3) == 0);
        check(m.at(4) == 1 || m.at(4) == 2);
        if (uchar(m.at(0)) == AppMessageSwitchAbility)
            ++switchReplies;
        else if (uchar(m.at(0)) == AppMessageTouchMode)
            ++touchReplies;
        else
            check(false);
    }
    check(switchReplies == switchQueries);
    check(touchReplies == touchQueries);
    // The application is gone at the end of the input: no multi-write left.
    check(!link.isMultiWriteMode());
    check(!link.isConnected());
    return 0;
}
