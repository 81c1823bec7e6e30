// Recognition time per smart-pen stroke of 200 points, for each path through
// the recogniser: straight line, arc (circle fit), square (polyline fit of
// the outline), ellipse fitting and the fall-back to the stroke itself.
#include "ink/recognizeshape.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QPointF>
#include <QtMath>

#include <cmath>

namespace {

constexpr int StrokePoints = 200;

// StrokePoints points spread evenly along the corners.
QList<QPointF> along(const QList<QPointF> &corners)
{
    QList<double> lengths{0};
    for (int i = 1; i < corners.size(); ++i) {
        const QPointF d = corners[i] - corners[i - 1];
        lengths << lengths.last() + std::hypot(d.x(), d.y());
    }
    QList<QPointF> out;
    int segment = 1;
    for (int k = 0; k < StrokePoints; ++k) {
        const double at = lengths.last() * k / (StrokePoints - 1);
        while (segment < corners.size() - 1 && lengths[segment] < at)
            ++segment;
        const double t = (at - lengths[segment - 1]) / (lengths[segment] - lengths[segment - 1]);
        out << corners[segment - 1] + (corners[segment] - corners[segment - 1]) * t;
    }
    return out;
}

QList<QPointF> onEllipse(double rx, double ry, double fromDegrees, double sweepDegrees)
{
    QList<QPointF> out;
    for (int k = 0; k < StrokePoints; ++k) {
        const double a = qDegreesToRadians(fromDegrees + sweepDegrees * k / (StrokePoints - 1));
        out << QPointF(500 + rx * std::cos(a), 400 + ry * std::sin(a));
    }
    return out;
}

void run(benchmark::State &state, const QList<QPointF> &points, int expectedKind)
{
    int kind = -1;
    for (auto _ : state) {
        QPainterPath path = recognizeShape(points, kind);
        benchmark::DoNotOptimize(path);
    }
    if (kind != expectedKind)
        state.SkipWithError("stroke recognised as another kind");
}

void BM_Line(benchmark::State &state)
{
    run(state, along({{0, 0}, {300, 40}}), RecognizedOpenPath);
}

void BM_Arc(benchmark::State &state)
{
    run(state, onEllipse(state.range(0), state.range(0), 180, 180), RecognizedOpenPath);
}

void BM_Square(benchmark::State &state)
{
    run(state, along({{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 0}}), RecognizedPolygon);
}

void BM_Ellipse(benchmark::State &state)
{
    run(state, onEllipse(200, 120, 0, 360), RecognizedEllipse);
}

void BM_Scribble(benchmark::State &state)
{
    run(state, along({{0, 0}, {40, 80}, {80, 0}, {120, 80}, {160, 0}, {200, 80}, {240, 0}}), RecognizedOpenPath);
}

} // namespace

BENCHMARK(BM_Line);
// Arcs of growing radius: the fit costs the same whatever the arc's size.
BENCHMARK(BM_Arc)->Arg(100)->Arg(400)->Arg(1000);
BENCHMARK(BM_Square);
BENCHMARK(BM_Ellipse);
BENCHMARK(BM_Scribble);

BENCHMARK_MAIN();
