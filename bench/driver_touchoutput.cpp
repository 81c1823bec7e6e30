// Cost per packet of the touch output stages: the injection transitions (with
// a tap's second pass), the digitizer reports and the uinput translations.
#include "touchoutput/digitizerdevice.h"
#include "platform/uinput/uinputdigitizer.h"
#include "platform/uinput/uinputmultitouch.h"
#include "platform/uinput/uinputtouchinjector.h"
#include "scaledtouchmapping.h"
#include "touchoutput/touchinjection.h"
#include "touchoutput/touchinjector.h"
#include "touchoutput/virtualdrivercommunicator.h"

#include <benchmark/benchmark.h>

namespace {

// Accepts each packet at once and reports success, so the benchmarks time the injection logic and
// no real output. The read passed to DoNotOptimize() keeps the compiler from dropping the work
// that led to the packet.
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

// The digitizer counterpart: a write costs one kept read of the report and cannot fail, so no
// error path is measured.
class NullDigitizer : public DigitizerDevice
{
public:
    bool open() override { return true; }
    bool writeReport(const uint8_t report[ReportLength]) override
    {
        benchmark::DoNotOptimize(report[1]);
        return true;
    }
};

// Builds n contacts 500 apart in x, all in the same state. The braces zero the rest of the packet.
// With n = 2 and offset 3 the points are (1003, 2003) and (1503, 2003). n must not exceed the
// packet's point array, as nothing checks it here.
TouchPacket contacts(int n, uint8_t state, double offset)
{
    TouchPacket p{};
    p.count = n;
    for (int i = 0; i < n; ++i) {
        p.points[i].state = state;
        p.points[i].x = 1000 + 500 * i + offset;
        p.points[i].y = 2000 + offset;
    }
    return p;
}

void BM_InjectTouch(benchmark::State &state)
{
    const int n = int(state.range(0));
    NullInjector injector;
    ScaledTouchMapping mapping(1.0, 0.06);
    TouchInjection injection(&injector, &mapping);
    int i = 0;
    for (auto _ : state) {
        // The offset runs through 0 to 7 and starts again, so consecutive packets differ in
        // position. Building the packet is part of the measured time.
        TouchPacket p = contacts(n, ContactStateDown, i++ & 7);
        benchmark::DoNotOptimize(injection.injectTouch(&p));
    }
    state.SetLabel("contacts per packet");
}
BENCHMARK(BM_InjectTouch)->Arg(2)->Arg(10);

void BM_InjectTouchTap(benchmark::State &state)
{
    NullInjector injector;
    ScaledTouchMapping mapping(1.0, 0.06);
    TouchInjection injection(&injector, &mapping);
    for (auto _ : state) {
        TouchPacket p = contacts(2, ContactStateTap, 0);
        benchmark::DoNotOptimize(injection.injectTouch(&p));
    }
}
BENCHMARK(BM_InjectTouchTap);

void BM_DigitizerWrite(benchmark::State &state)
{
    const int n = int(state.range(0));
    NullDigitizer device;
    ScaledTouchMapping mapping(1.0, 0.06);
    VirtualDriverCommunicator digitizer(&device, &mapping);
    // Opened once before the loop, so that the timed passes hold writes only.
    digitizer.open();
    int i = 0;
    for (auto _ : state)
        digitizer.write(contacts(n, ContactStateDown, i++ & 7));
    state.SetLabel("contacts per packet");
}
BENCHMARK(BM_DigitizerWrite)->Arg(2)->Arg(10);

void BM_UinputTranslate(benchmark::State &state)
{
    const UinputTouchGeometry geometry{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)};
    UinputMultiTouch mt;
    QVector<UinputMtEvent> out;
    // Reserved ahead so that growing the buffer stays out of the timed passes, as long as one pass
    // yields at most 64 events.
    out.reserve(64);
    const TouchPacket down = contacts(10, ContactStateDown, 0);
    const TouchPacket moved = contacts(10, ContactStateMoved, 3);
    bool first = true;
    for (auto _ : state) {
        out.clear();
        // Only the first pass puts the ten contacts down. All later ones translate the same moved
        // packet with the same mt, so the figure is in effect that of repeated moves.
        UinputTouchInjector::translate(first ? down : moved, geometry, mt, out);
        first = false;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("10 contacts");
}
BENCHMARK(BM_UinputTranslate);

void BM_DigitizerDecode(benchmark::State &state)
{
    const UinputTouchGeometry geometry{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)};
    UinputMultiTouch mt;
    QVector<UinputMtEvent> out;
    out.reserve(64);
    // clang-format off
    const uint8_t report[DigitizerDevice::ReportLength] = {
        0x01, 0x03, 0x00, 0x64, 0x00, 0xc8, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x00,
        0x03, 0x00, 0x2c, 0x01, 0x90, 0x01, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x02};
    // clang-format on
    for (auto _ : state) {
        out.clear();
        // The same report meets the same mt in each pass, so only the first pass starts from a
        // fresh one.
        UinputDigitizer::decode(report, geometry, mt, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("one report, two contacts");
}
BENCHMARK(BM_DigitizerDecode);

} // namespace

BENCHMARK_MAIN();
