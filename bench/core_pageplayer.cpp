// What a replay costs: the whole recording of a lesson of range(0) pen
// strokes of range(1) points each, replayed step by step at the fastest
// speed (16 steps per tick) into the player's own page, the ticks driven
// back to back. The recording is made once, untimed; each iteration replays
// it from the start.
#include "canvas/recording/pageplayer.h"
#include "canvas/recording/pagerecorder.h"
#include "replayrig.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <benchmark/benchmark.h>

namespace {
void BM_ReplayStrokes(benchmark::State &state)
{
    const int strokes = int(state.range(0));
    const int points = int(state.range(1));
    ReplayRig rig;
    for (int s = 0; s < strokes; ++s) {
        QList<QPointF> track;
        const double y = 20 + (s * 7) % 560;
        for (int i = 0; i < points; ++i)
            track << QPointF(20 + i * 700.0 / points, y + (i % 5));
        rig.writePen(track, QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    int steps = 0;
    for (auto _ : state) {
        rig.player.play(rig.page);
        for (int i = 0; i < 4; ++i)
            rig.player.speedUp();
        // The ticks are driven here, not by the timer.
        rig.player.playPause();
        while (rig.player.state() != PagePlayer::PlayerStateStopped) {
            steps = qMax(steps, rig.player.currentStep());
            QMetaObject::invokeMethod(&rig.player, "parseFile");
        }
    }
    state.SetItemsProcessed(state.iterations() * steps);
    state.counters["steps"] = steps;
    state.counters["points"] = double(strokes) * points;
}
BENCHMARK(BM_ReplayStrokes)->Args({10, 100})->Args({100, 100})->Args({1000, 50})->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
