// Ink figures of the writing stroke: the cost of each point added to a long
// stroke (filter, smoothing, chunks), and a full offscreen repaint of a page
// holding 1,000 finished strokes shown from their pictures.
#include "canvas/page/workspace.h"
#include "ink/customwritingitem.h"

#include <QApplication>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <benchmark/benchmark.h>

namespace {

// A wavy track with a point every 6 units, so the filter keeps each one.
QPointF trackPoint(int i)
{
    return QPointF(20 + (i % 300) * 6.0, 200 + 120 * qSin(i * 0.05) + (i / 300) * 10.0);
}

void BM_WritingAddPoint(benchmark::State &state)
{
    const int points = int(state.range(0));
    WorkSpace page(0, 0, 1920, 1080);
    QList<QPointF> track;
    for (int i = 0; i < points; ++i)
        track << trackPoint(i);
    for (auto _ : state) {
        auto *item = new CustomWritingItem(page.parentItem());
        item->setPen(QPen(Qt::black, 3));
        for (const QPointF &p : qAsConst(track))
            item->addPoint(p);
        benchmark::DoNotOptimize(item->path().elementCount());
        state.PauseTiming();
        delete item;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * points);
    state.SetLabel("per added point");
}
BENCHMARK(BM_WritingAddPoint)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RepaintFinishedStrokes(benchmark::State &state)
{
    const int strokes = int(state.range(0));
    WorkSpace page(0, 0, 1920, 1080);
    QGraphicsView view(&page);
    for (int s = 0; s < strokes; ++s) {
        auto *item = new CustomWritingItem(page.parentItem());
        item->setPen(QPen(QColor::fromHsv(s % 360, 200, 160), 3));
        const QPointF origin((s % 40) * 46.0, (s / 40) * 42.0);
        for (int i = 0; i < 12; ++i)
            item->addPoint(origin + QPointF(i * 4.0, 20 * qSin(i * 0.7 + s)));
        item->redraw();
    }
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        page.render(&painter, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("full page repaint");
}
BENCHMARK(BM_RepaintFinishedStrokes)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Items log their destruction; keep the figures readable.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
