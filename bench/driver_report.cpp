// Cost per input report on the reader thread: unscramble + parse into a
// packet + append, for an 'R' report and a 'U' report with ten contacts;
// and the queue hand-off (append and take under the mutex).
#include "settings/config.h"
#include "device/driver.h"
#include "device/packetqueue.h"
#include "device/port.h"
#include "simulatedframe.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Hands out the same raw report on every read.
class RepeatPort : public Port
{
public:
    QByteArray report;
    // clang-format off
    bool open() override { setOpen(true); return true; }
    bool closeHandles() override { setOpen(false); return true; }
    // clang-format on
    bool readRaw(quint8 *buffer, int n) override
    {
        const int copied = std::min(n, int(report.size()));
        std::memcpy(buffer, report.constData(), size_t(copied));
        std::memset(buffer + copied, 0, size_t(n - copied));
        return true;
    }
    bool writeRaw(const quint8 *, int) override { return true; }
};

QByteArray uTen()
{
    QByteArray p(64, '\0');
    p[0] = 0x55;
    p[4] = 9;
    for (int k = 0; k < 10; ++k) {
        p[5 + 5 * k] = 1;
        p[6 + 5 * k] = char(k * 7);
        p[8 + 5 * k] = char(k * 3);
    }
    return p;
}

QByteArray rReport()
{
    QByteArray p(64, '\0');
    p[0] = 0x52;
    p[1] = 1;
    p[4] = char(0xE8);
    p[5] = 3;
    return p;
}

void readAndParse(benchmark::State &state, const QByteArray &payload)
{
    Config config;
    g_config = &config;
    config.inputPayloadLength = 64;
    SimulatedFrame frame;
    auto *port = new RepeatPort;
    port->setReportKey(frame.key());
    port->report = frame.report(payload);
    PacketQueue queue;
    Driver driver(port);
    driver.setPacketQueue(&queue);
    quint8 buffer[64];
    for (auto _ : state) {
        port->readPacket(buffer, 64);
        driver.parsePacket(buffer, 64);
        delete queue.take();
    }
    state.SetItemsProcessed(state.iterations());
    g_config = nullptr;
}

void BM_ReportR(benchmark::State &state)
{
    readAndParse(state, rReport());
}
BENCHMARK(BM_ReportR);

void BM_ReportU10(benchmark::State &state)
{
    readAndParse(state, uTen());
}
BENCHMARK(BM_ReportU10);

void BM_QueueAppendTake(benchmark::State &state)
{
    PacketQueue queue;
    TouchPacket *packet = new TouchPacket();
    for (auto _ : state) {
        queue.append(packet);
        packet = queue.take();
        benchmark::DoNotOptimize(packet);
    }
    delete packet;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueAppendTake);

} // namespace

BENCHMARK_MAIN();
