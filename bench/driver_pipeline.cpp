// The touch pipeline as users feel it.
//
// Cost per packet by stage, with heap allocations per packet: the reader
// side (unscramble, parse, queue append and take), one processing step for
// each output (mouse emulation, touch injection, the virtual digitizer) and
// the touch-points message of multi-write mode. The remaining stages
// (mapping, injection transform, digitizer reports) have their own programs.
//
// Latency from report to output over the real threads: the port stamps the
// moment it hands a report to the reader, the output stamps the moment the
// processing thread has written it; p50, p99 and max over 10 000 moved
// ten-contact reports at 100, 250 and 1000 reports per second, with the
// queue's high-water mark. The output is the real uinput touch injector
// writing into /dev/null in place of the uinput node, so the system calls
// of the output are part of the figure.
//
// The output write alone: one moved ten-contact packet through the uinput
// touch injector into /dev/null (one write per packet), against the same
// events written one system call each.
#include "link/appmessagebuilder.h"
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "device/driver.h"
#include "fakeframeport.h"
#include "pipeline/inputsink.h"
#include "device/packetqueue.h"
#include "device/port.h"
#include "pipeline/processor.h"
#include "simulatedframe.h"
#include "platform/uinput/uinputmultitouch.h"
#include "platform/uinput/uinputtouchgeometry.h"
#include "platform/uinput/uinputtouchinjector.h"
#include "touchoutput/touchinjector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

// Every heap allocation of the process, to count them per packet.
static std::atomic<long> g_allocations{0};

void *operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using SteadyTime = std::chrono::steady_clock;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyTime::now().time_since_epoch()).count();
}

// Hands out the same raw report on every read.
class RepeatPort : public Port
{
public:
    QByteArray report;
    bool open() override
    {
        setOpen(true);
        return true;
    }
    bool closeHandles() override
    {
        setOpen(false);
        return true;
    }
    bool readRaw(quint8 *buffer, int n) override
    {
        const int copied = std::min(n, int(report.size()));
        std::memcpy(buffer, report.constData(), size_t(copied));
        std::memset(buffer + copied, 0, size_t(n - copied));
        return true;
    }
    bool writeRaw(const quint8 *, int) override { return true; }
};

class NullInputSink : public InputSink
{
public:
    void mouseEvent(quint32, qint32, qint32, qint32) override { ++events; }
    void keyEvent(quint8, quint8, quint32) override { ++events; }
    long events = 0;
};

class NullInjector : public TouchInjector
{
public:
    bool init() override { return true; }
    bool inject(const TouchPacket *) override { return true; }
};

// A settings record with a plain linear calibration over a 1920 x 1080
// screen and a 32767 x 32767 frame.
struct BenchConfig
{
    BenchConfig()
    {
        g_config = &config;
        config.inputPayloadLength = 64;
        config.screenWidth = 1920;
        config.screenHeight = 1080;
        LocatorCoefficients linear;
        linear.v[0] = 1;
        linear.v[3] = 1;
        config.setLocatorData(linear);
        g_deviceInfo = DeviceInfo();
        g_deviceInfo.deviceType = 2;
        g_deviceInfo.logicalMaxX = 32767;
        g_deviceInfo.logicalMaxY = 32767;
        g_deviceInfo.micronsPerCountX = 5000;
        g_deviceInfo.micronsPerCountY = 5000;
        g_deviceInfo.computeDerived();
    }
    ~BenchConfig() { g_config = nullptr; }
    Config config;
};

QByteArray rReport(quint8 state, quint16 x, quint16 y)
{
    QByteArray p(64, '\0');
    p[0] = 0x52;
    p[1] = char(state);
    p[3] = 0;
    p[4] = char(x & 0xFF);
    p[5] = char(x >> 8);
    p[6] = char(y & 0xFF);
    p[7] = char(y >> 8);
    return p;
}

TouchPacket movePacket(int i, int contacts)
{
    TouchPacket packet{};
    packet.count = quint8(contacts);
    for (int k = 0; k < contacts; ++k) {
        packet.points[k].state = 5;
        packet.points[k].x = 8000 + 3000 * k + (i % 200) * 20;
        packet.points[k].y = 9000 + 1000 * k + (i % 100) * 20;
    }
    return packet;
}

void setAllocationsPerPacket(benchmark::State &state, long before)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_packet"] = benchmark::Counter(double(g_allocations.load() - before)
                                                             / double(std::max<int64_t>(1, state.iterations())));
}

// --- cost per packet by stage

void BM_Stage_ReaderParseQueueTake(benchmark::State &state)
{
    BenchConfig bench;
    SimulatedFrame frame;
    auto *port = new RepeatPort;
    port->setReportKey(frame.key());
    port->report = frame.report(rReport(1, 16384, 16384));
    PacketQueue queue;
    Driver driver(port);
    driver.setPacketQueue(&queue);
    quint8 buffer[64];
    const long before = g_allocations.load();
    for (auto _ : state) {
        port->readPacket(buffer, 64);
        driver.parsePacket(buffer, 64);
        delete queue.take();
    }
    setAllocationsPerPacket(state, before);
}
BENCHMARK(BM_Stage_ReaderParseQueueTake);

void dispatchSteps(benchmark::State &state, bool screenTouch)
{
    BenchConfig bench;
    bench.config.enable_screen_touch = screenTouch;
    NullInputSink sink;
    NullInjector injector;
    Processor processor;
    processor.setInputSink(&sink);
    std::atomic<bool> mouseMode{true};
    if (screenTouch)
        processor.initInjection(&injector, mouseMode);
    const int contacts = int(state.range(0));
    std::vector<TouchPacket> packets;
    for (int i = 0; i < 256; ++i)
        packets.push_back(movePacket(i, contacts));
    size_t i = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        TouchPacket packet = packets[i++ & 255];
        processor.dispatchPacket(&packet);
    }
    setAllocationsPerPacket(state, before);
}

void BM_Stage_DispatchMouseEmulation(benchmark::State &state)
{
    dispatchSteps(state, false);
}
BENCHMARK(BM_Stage_DispatchMouseEmulation)->Arg(1)->Arg(2);

void BM_Stage_DispatchInjection(benchmark::State &state)
{
    dispatchSteps(state, true);
}
BENCHMARK(BM_Stage_DispatchInjection)->Arg(2)->Arg(10);

void BM_Stage_TouchPointsMessage(benchmark::State &state)
{
    const TouchPacket packet = movePacket(1, int(state.range(0)));
    const long before = g_allocations.load();
    for (auto _ : state) {
        AppMessageBuilder message = AppMessageBuilder::touchPoints(packet);
        benchmark::DoNotOptimize(message.data());
    }
    setAllocationsPerPacket(state, before);
}
BENCHMARK(BM_Stage_TouchPointsMessage)->Arg(2)->Arg(10);

// --- latency from report to output

constexpr int LatencyReports = 10000;

// Stamps each report as the reader takes it, once armed.
class StampingPort : public FakeFramePort
{
public:
    StampingPort(SimulatedFrame *frame, std::vector<qint64> *stamps)
        : FakeFramePort(frame)
        , m_stamps(stamps)
    {
    }
    bool readRaw(quint8 *buffer, int n) override
    {
        const bool ok = FakeFramePort::readRaw(buffer, n);
        if (ok && armed.load()) {
            const int i = m_next++;
            if (i < int(m_stamps->size()))
                (*m_stamps)[size_t(i)] = nowNs();
        }
        return ok;
    }
    std::atomic<bool> armed{false};

private:
    std::vector<qint64> *m_stamps;
    int m_next = 0;
};

UinputTouchGeometry fullHd()
{
    return {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)};
}

// Stamps each packet once the processing thread has written it through the
// uinput injector (into /dev/null), and the queue's backlog at that moment.
class StampingInjector : public TouchInjector
{
public:
    StampingInjector(std::vector<qint64> *stamps, PacketQueue *queue, int fd)
        : m_stamps(stamps)
        , m_queue(queue)
        , m_output(fullHd())
    {
        m_output.attach(fd);
    }
    bool init() override { return true; }
    bool inject(const TouchPacket *packet) override
    {
        m_output.inject(packet);
        const int i = delivered.load();
        if (i < int(m_stamps->size()))
            (*m_stamps)[size_t(i)] = nowNs();
        highWater = std::max(highWater.load(), m_queue->size());
        delivered.store(i + 1);
        return true;
    }
    std::atomic<int> delivered{0};
    std::atomic<int> highWater{0};

private:
    std::vector<qint64> *m_stamps;
    PacketQueue *m_queue;
    UinputTouchInjector m_output;
};

// Ten contacts moving together.
QVector<SimulatedFrame::Contact> tenContacts(int i, quint8 state)
{
    QVector<SimulatedFrame::Contact> contacts;
    for (int k = 0; k < 10; ++k)
        contacts.append({state, quint16(2000 + 2800 * k + (i % 500) * 4), quint16(3000 + 2000 * k + (i % 300) * 4)});
    return contacts;
}

double percentile(std::vector<qint64> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return double(values[i]);
}

void BM_Latency_ReportToOutput(benchmark::State &state)
{
    const int hz = int(state.range(0));
    for (auto _ : state) {
        BenchConfig bench;
        bench.config.enable_screen_touch = true;
        SimulatedFrame frame;
        bench.config.setReportKey(frame.key());
        std::vector<qint64> in(LatencyReports, 0);
        std::vector<qint64> out(LatencyReports, 0);
        PacketQueue queue;
        auto *port = new StampingPort(&frame, &in);
        port->setReportKey(frame.key());
        port->setRealWaitMs(60000);
        NullInputSink sink;
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        StampingInjector injector(&out, &queue, devNull);
        Driver driver(port);
        driver.setPacketQueue(&queue);
        Processor processor;
        processor.setPacketQueue(&queue);
        processor.setInputSink(&sink);
        std::atomic<bool> mouseMode{true};
        processor.initInjection(&injector, mouseMode);
        driver.start();
        processor.start();
        // The open exchange first: one touch that comes out at the other end
        // shows that every reply has been read, so from here on each read
        // is a touch report.
        // A touch that arrives during the exchange is dropped, so repeat it.
        while (!port->isOpen())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (injector.delivered.load() < 1) {
            frame.pushU(tenContacts(0, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        injector.delivered = 0;
        port->armed = true;

        const auto period = std::chrono::nanoseconds(1000000000LL / hz);
        auto next = SteadyTime::now();
        for (int i = 0; i < LatencyReports; ++i) {
            std::this_thread::sleep_until(next);
            next += period;
            frame.pushU(tenContacts(i, 5));
        }
        const auto deadline = SteadyTime::now() + std::chrono::seconds(5);
        while (injector.delivered.load() < LatencyReports && SteadyTime::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        processor.stop();
        driver.stop();
        driver.closeDevice();
        ::close(devNull);

        std::vector<qint64> latency;
        latency.reserve(LatencyReports);
        for (int i = 0; i < std::min(injector.delivered.load(), LatencyReports); ++i) {
            if (in[size_t(i)] && out[size_t(i)])
                latency.push_back(out[size_t(i)] - in[size_t(i)]);
        }
        state.counters["reports"] = double(latency.size());
        state.counters["p50_us"] = percentile(latency, 0.50) / 1000.0;
        state.counters["p99_us"] = percentile(latency, 0.99) / 1000.0;
        state.counters["max_us"] = percentile(latency, 1.0) / 1000.0;
        state.counters["queue_high_water"] = injector.highWater.load();
    }
}
// --- the output write of one packet

TouchPacket movedTenContacts(int i)
{
    TouchPacket packet = movePacket(i, 10);
    return packet;
}

void BM_Output_TenContactsOneWrite(benchmark::State &state)
{
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    UinputTouchInjector injector(fullHd());
    injector.attach(devNull);
    TouchPacket down = movedTenContacts(0);
    for (TouchPoint &p : down.points)
        p.state = 1;
    injector.inject(&down);
    int i = 0;
    for (auto _ : state) {
        const TouchPacket packet = movedTenContacts(++i);
        benchmark::DoNotOptimize(injector.inject(&packet));
    }
    state.SetItemsProcessed(state.iterations());
    ::close(devNull);
}
BENCHMARK(BM_Output_TenContactsOneWrite);

// The same events as before the batching: one system call per event.
void BM_Output_TenContactsWritePerEvent(benchmark::State &state)
{
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const UinputTouchGeometry geometry = fullHd();
    UinputMultiTouch mt;
    QVector<UinputMtEvent> events;
    events.reserve(64);
    TouchPacket down = movedTenContacts(0);
    for (TouchPoint &p : down.points)
        p.state = 1;
    UinputTouchInjector::translate(down, geometry, mt, events);
    int i = 0;
    long writes = 0;
    for (auto _ : state) {
        const TouchPacket packet = movedTenContacts(++i);
        events.clear();
        UinputTouchInjector::translate(packet, geometry, mt, events);
        for (const UinputMtEvent &e : events) {
            input_event raw{};
            raw.type = e.type;
            raw.code = e.code;
            raw.value = e.value;
            benchmark::DoNotOptimize(::write(devNull, &raw, sizeof raw));
            ++writes;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["writes_per_packet"] = double(writes) / double(std::max<int64_t>(1, state.iterations()));
    ::close(devNull);
}
BENCHMARK(BM_Output_TenContactsWritePerEvent);

BENCHMARK(BM_Latency_ReportToOutput)->Arg(100)->Arg(250)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
