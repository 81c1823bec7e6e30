// What the board shows: a full repaint through the View of a page holding
// 1,000 finished pen strokes, and one zoom in and out of that page (the
// frames shown at once, and those frames with every stroke's exact picture
// made after them), at
// several view sizes and with Qt's default or the board's pixmap cache;
// the strokes have QPen's square caps and bevel joins, or (pen 1) the
// round caps and joins the pen tools write with.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "ink/customwritingitem.h"
#include "ink/inksettle.h"

#include <QApplication>
#include <QPixmapCache>
#include <QTest>
#include <QtMath>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Strokes = 1000;
// Qt's default cache and the one the example board sets.
constexpr int DefaultCacheKb = 10 * 1024;
constexpr int BoardCacheKb = 256 * 1024;

// A shown View of width x height with a page of finished strokes spread
// evenly over it, each stroke a wavy line of 30 points.
struct ShownPage
{
    ShownPage(int width, int height, bool round)
    {
        const Qt::PenCapStyle cap = round ? Qt::RoundCap : Qt::SquareCap;
        const Qt::PenJoinStyle join = round ? Qt::RoundJoin : Qt::BevelJoin;
        view.setFrameShape(QFrame::NoFrame);
        view.resize(width, height);
        view.setWorkspace(&page);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the View was never shown; the figures measure nothing");
        const int columns = 40;
        const int rows = Strokes / columns;
        const double cellW = width / double(columns);
        const double cellH = height / double(rows);
        for (int s = 0; s < Strokes; ++s) {
            auto *item = new CustomWritingItem(page.parentItem());
            item->setPen(QPen(QColor::fromHsv(s % 360, 200, 160), 3, Qt::SolidLine, cap, join));
            const QPointF origin((s % columns) * cellW + 4, (s / columns) * cellH + cellH / 2);
            for (int i = 0; i < 30; ++i)
                item->addPoint(origin + QPointF(i * (cellW - 8) / 29, cellH * 0.3 * qSin(i * 0.5 + s)));
            item->redraw();
        }
        // The first paint and the settle pass after it fill the item caches;
        // the figures are for the paints a user sees afterwards.
        view.viewport()->repaint();
        InkSettle::settleAll();
        view.viewport()->repaint();
    }
    WorkSpace page;
    View view;
};

void setCache(benchmark::State &state)
{
    const int kb = int(state.range(2));
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(kb);
    state.counters["cache_mb"] = kb / 1024;
}

void BM_ViewFullRepaint(benchmark::State &state)
{
    setCache(state);
    ShownPage shown(int(state.range(0)), int(state.range(1)), state.range(3) != 0);
    for (auto _ : state)
        shown.view.viewport()->repaint();
    state.SetLabel("1000 strokes, full viewport repaint");
}

void BM_ViewZoomInOut(benchmark::State &state)
{
    setCache(state);
    ShownPage shown(int(state.range(0)), int(state.range(1)), state.range(3) != 0);
    for (auto _ : state) {
        // One zoom step in and the same step out, each shown.
        shown.page.partScale(1.25);
        shown.view.viewport()->repaint();
        shown.page.partScale(0.8);
        shown.view.viewport()->repaint();
    }
    state.SetLabel("1000 strokes, zoom in + repaint + zoom out + repaint");
}

void BM_ViewZoomSettled(benchmark::State &state)
{
    setCache(state);
    ShownPage shown(int(state.range(0)), int(state.range(1)), state.range(3) != 0);
    for (auto _ : state) {
        // The same steps, each followed by the pass that makes the exact
        // pictures and the repaint that shows them.
        for (qreal step : {1.25, 0.8}) {
            shown.page.partScale(step);
            shown.view.viewport()->repaint();
            InkSettle::settleAll();
            shown.view.viewport()->repaint();
        }
    }
    state.SetLabel("1000 strokes, zoom in + out, each shown and settled");
}

void viewSizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"width", "height", "cache_kb", "pen"});
    for (int cache : {DefaultCacheKb, BoardCacheKb}) {
        b->Args({1280, 720, cache, 0});
        b->Args({1920, 1080, cache, 0});
        b->Args({3840, 2160, cache, 0});
    }
    for (int width : {1280, 1920, 3840})
        b->Args({width, width * 9 / 16, BoardCacheKb, 1});
}

BENCHMARK(BM_ViewFullRepaint)->Apply(viewSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewZoomInOut)->Apply(viewSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewZoomSettled)->Apply(viewSizes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pages and items log their destruction; keep the figures readable.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
