// Calligraphy strokes: the cost of each point added while writing (segment,
// track, geometry notice and repaint request) and of one full vector paint
// of the stamped stroke, for a stroke of the given number of points.
#include "canvas/page/workspace.h"
#include "ink/customchinesebrushlineitem.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

#include <benchmark/benchmark.h>

namespace {

// Points lie 4 units apart in rows of 400, each row starting again at the left and 30 units lower:
// point 399 has x 1636, point 400 has x 40. With 1,000 points y stays between 150 and 510, so the
// stroke fits the 1920 x 1080 page.
QList<QPointF> track(int points)
{
    QList<QPointF> result;
    for (int i = 0; i < points; ++i)
        result << QPointF(40 + (i % 400) * 4.0, 300 + 150 * qSin(i * 0.03) + (i / 400) * 30.0);
    return result;
}

void BM_CalligraphyAddPoint(benchmark::State &state)
{
    const int points = int(state.range(0));
    // Computed before the loop, so the sines are not part of the figure.
    const QList<QPointF> input = track(points);
    WorkSpace page(0, 0, 1920, 1080);
    for (auto _ : state) {
        auto *item = new CustomChineseBrushLineItem(page.parentItem());
        item->setPen(QPen(Qt::black, 30));
        // Time restarts with every stroke and rises by 8 per point, so each pass feeds identical
        // input.
        qint64 t = 0;
        for (const QPointF &p : input)
            item->addPoint(p, t += 8);
        benchmark::DoNotOptimize(item->segments().size());
        // Deleting the item keeps strokes from piling up on the page between passes; the pause
        // leaves that out of the figure. Creating the item and setting its pen are timed.
        state.PauseTiming();
        delete item;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * points);
    state.SetLabel("per added point");
}
BENCHMARK(BM_CalligraphyAddPoint)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CalligraphyPaint(benchmark::State &state)
{
    const int points = int(state.range(0));
    WorkSpace page(0, 0, 1920, 1080);
    auto *item = new CustomChineseBrushLineItem(page.parentItem());
    item->setPen(QPen(Qt::black, 30));
    qint64 t = 0;
    for (const QPointF &p : track(points))
        item->addPoint(p, t += 8);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionGraphicsItem option;
    for (auto _ : state) {
        // Beginning and ending the painter count towards each pass. The item is painted directly,
        // without a view choosing what to draw.
        QPainter painter(&image);
        item->paint(&painter, &option);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * points);
    state.SetLabel("vector paint, per point");
}
BENCHMARK(BM_CalligraphyPaint)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A platform chosen by the caller is kept. This has to come before QApplication, which picks
    // its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Items log their destruction; keep the figures readable.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
