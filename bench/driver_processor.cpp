// Cost per packet of the processing thread's pipeline: one dispatch with
// mouse emulation (a drag, a two-finger scroll) and
// with touch injection, plus the uinput translation of one mouse tuple.
#include "settings/config.h"
#include "device/deviceinfo.h"
#include "pipeline/inputsink.h"
#include "platform/uinput/uinputinputsink.h"
#include "platform/uinput/uinputtouchgeometry.h"
#include "pipeline/processor.h"
#include "touchoutput/touchinjector.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

// The pipeline's debug lines would measure the terminal.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}
const QtMessageHandler previousHandler = qInstallMessageHandler(dropMessage);

class NullSink : public InputSink
{
public:
    void mouseEvent(quint32 flags, qint32 x, qint32 y, qint32 wheel) override
    {
        benchmark::DoNotOptimize(flags + quint32(x + y + wheel));
        ++events;
    }
    void keyEvent(quint8 vk, quint8 scan, quint32 flags) override
    {
        benchmark::DoNotOptimize(vk + scan + flags);
        ++events;
    }
    qint64 events = 0;
};

class NullInjector : public TouchInjector
{
public:
    bool init() override { return true; }
    bool inject(const TouchPacket *packet) override
    {
        benchmark::DoNotOptimize(packet->points[0].x);
        return true;
    }
};

// A settings record with a plain 4-point calibration and the shortcut
// strips switched on, published as the process-wide record while it lives.
struct Setup
{
    Setup()
    {
        LocatorCoefficients c;
        c.v[0] = 1.02f;
        c.v[1] = 0.01f;
        c.v[2] = -0.01f;
        c.v[3] = 0.98f;
        c.v[4] = 12.0f;
        c.v[5] = -7.0f;
        config.setLocatorData(c);
        ShortcutStrips s;
        const double left[4] = {100, 1000, 600, 17000};
        std::copy(left, left + 4, s.left);
        config.setShortcutRects(s);
        config.enable_shortcut = true;
        config.screenWidth = 1920;
        config.screenHeight = 1080;
        config.clickMistakeX = 10;
        config.clickMistakeY = 10;
        config.doubleClickMistakeX = 80;
        config.doubleClickMistakeY = 80;
        config.rightClickMistakeX = 80;
        config.rightClickMistakeY = 80;
        g_config = &config;
        g_deviceInfo = DeviceInfo();
        g_deviceInfo.deviceType = 33;
        g_deviceInfo.micronsPerUnitX = 10;
        g_deviceInfo.micronsPerUnitY = 10;
    }
    ~Setup() { g_config = nullptr; }
    Config config;
};

TouchPacket contacts(int n, double offset)
{
    TouchPacket p{};
    p.count = n;
    for (int i = 0; i < n; ++i) {
        p.points[i].state = ContactStateDown;
        p.points[i].x = 8000 + 60 * i + offset;
        p.points[i].y = 9000 + offset;
        p.points[i].width = 300;
        p.points[i].height = 300;
    }
    return p;
}

// One contact dragged 40 units a packet, back and forth.
void BM_DispatchMouse(benchmark::State &state)
{
    Setup setup;
    NullSink sink;
    Processor processor;
    processor.setInputSink(&sink);
    int i = 0;
    for (auto _ : state) {
        TouchPacket p = contacts(1, 40.0 * (i++ & 15));
        processor.dispatchPacket(&p);
    }
    state.counters["events/packet"] = double(sink.events) / double(state.iterations());
}
BENCHMARK(BM_DispatchMouse);

// Two fingers scrolling: every packet is one gesture step and, from the
// second on, a wheel event.
void BM_DispatchScroll(benchmark::State &state)
{
    Setup setup;
    NullSink sink;
    Processor processor;
    processor.setInputSink(&sink);
    int i = 0;
    for (auto _ : state) {
        TouchPacket p = contacts(2, 0);
        p.points[1].x = p.points[0].x + 800; // about 47 px apart: roaming distance
        p.points[0].y = p.points[1].y = 9000 + 100 * (i++ & 63);
        processor.dispatchPacket(&p);
    }
    state.counters["events/packet"] = double(sink.events) / double(state.iterations());
}
BENCHMARK(BM_DispatchScroll);

void BM_DispatchInjection(benchmark::State &state)
{
    Setup setup;
    NullInjector injector;
    Processor processor;
    std::atomic<bool> mouseMode{true};
    processor.initInjection(&injector, mouseMode);
    setup.config.enable_screen_touch = true;
    const int n = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        TouchPacket p = contacts(n, 40.0 * (i++ & 15));
        processor.dispatchPacket(&p);
    }
}
BENCHMARK(BM_DispatchInjection)->Arg(1)->Arg(10)->ArgName("contacts");

void BM_UinputMouseTranslate(benchmark::State &state)
{
    const UinputTouchGeometry g{QRect(1280, 100, 1920, 1080), QRect(0, 0, 3200, 1180)};
    QVector<UinputMtEvent> out;
    out.reserve(8);
    qint32 remainder = 0;
    qint32 x = 0;
    for (auto _ : state) {
        out.clear();
        UinputInputSink::translateMouse(0x8003, x, 65534 - x, 0, g, remainder, out);
        x = (x + 977) & 0xFFFF;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_UinputMouseTranslate);

} // namespace

BENCHMARK_MAIN();
