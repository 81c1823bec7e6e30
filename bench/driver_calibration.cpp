// Cost of mapping one device point to the screen, as the processing thread
// does for every contact of every packet: 4-point projective, and 16-point
// piecewise in a cell's interior, in an edge band (two cells) and in a
// corner zone (three cells).
#include "calibration/calibration.h"
#include "calibration/calibrationgrid.h"
#include "settings/config.h"

#include <benchmark/benchmark.h>

namespace {

const double kMax = Calibration::kCalibratedMax;

// A record calibrated both ways on a 1920 x 1080 screen; the piecewise
// cells on the default targets, device units = calibrated units.
Config &calibrated()
{
    static Config *config = [] {
        auto *c = new Config;
        c->screenWidth = 1920;
        c->screenHeight = 1080;
        LocatorCoefficients set;
        const float v[8] = {8.0017f, 0.01f, -0.02f, 7.998f, 12.5f, -3.25f, 1e-6f, -2e-6f};
        std::copy(v, v + 8, set.v);
        c->setLocatorData(set);
        QVector<LocatorCell> cells;
        for (int k = 0; k < 9; ++k) {
            LocatorCell cell;
            for (int i = 0; i < 4; ++i) {
                const int t = CalibrationGrid::kCellTargets[k][i] - 1;
                cell.corners[2 * i] = c->locate16Points[t][0] * kMax;
                cell.corners[2 * i + 1] = c->locate16Points[t][1] * kMax;
            }
            const float co[8] = {1, 0, 0, 1, 0, 0, 0, 0};
            std::copy(co, co + 8, cell.coefficients);
            cells << cell;
        }
        c->setLocatorCells(cells);
        CalibrationGrid::buildCellGeometry(*c, cells);
        return c;
    }();
    return *config;
}

void mapPoint(benchmark::State &state, int way, double px, double py)
{
    Config &config = calibrated();
    config.location_way = way;
    for (auto _ : state) {
        double x = px, y = py;
        Calibration::mapDeviceToScreen(config, x, y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MapDeviceToScreen_FourPoint(benchmark::State &state)
{
    mapPoint(state, 0, 2048, 1500);
}

void BM_MapDeviceToScreen_SixteenPoint_Interior(benchmark::State &state)
{
    mapPoint(state, 1, 16383, 16383);
}

void BM_MapDeviceToScreen_SixteenPoint_EdgeBand(benchmark::State &state)
{
    mapPoint(state, 1, 0.3 * kMax, 4000);
}

void BM_MapDeviceToScreen_SixteenPoint_CornerZone(benchmark::State &state)
{
    mapPoint(state, 1, 0.3 * kMax, 0.25 * kMax);
}

// One full 10-contact packet.
void BM_MapDeviceToScreen_SixteenPoint_Packet10(benchmark::State &state)
{
    Config &config = calibrated();
    config.location_way = 1;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            double x = 1000 + 3000 * i, y = 32000 - 3100 * i;
            Calibration::mapDeviceToScreen(config, x, y);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10);
}

} // namespace

BENCHMARK(BM_MapDeviceToScreen_FourPoint);
BENCHMARK(BM_MapDeviceToScreen_SixteenPoint_Interior);
BENCHMARK(BM_MapDeviceToScreen_SixteenPoint_EdgeBand);
BENCHMARK(BM_MapDeviceToScreen_SixteenPoint_CornerZone);
BENCHMARK(BM_MapDeviceToScreen_SixteenPoint_Packet10);

BENCHMARK_MAIN();
