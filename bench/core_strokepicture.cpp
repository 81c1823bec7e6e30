// What a finished stroke costs on pages of different sizes: the pen-up
// (the stroke's picture is made), one renderItem of a stroke, and loading
// pages of stored strokes. Each figure should follow the stroke, not the
// page it sits on.
#include "canvas/page/workspace.h"
#include "ink/customwritingitem.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A short handwritten word: 30 points over about 170 x 40 units.
void writeStroke(CustomWritingItem *item, const QPointF &origin, int seed)
{
    // The 30 points are 6 units apart, so x runs from 0 to 174 while the sine swings 20 units
    // either side of the origin. The seed only shifts the phase, so strokes differ in shape but
    // hardly in extent.
    for (int i = 0; i < 30; ++i)
        item->addPoint(origin + QPointF(i * 6.0, 20 * qSin(i * 0.5 + seed)));
}

// Ten columns by 25 rows, after which the grid starts over: stroke 257 gets column 7 and row 25 %
// 25 = 0, so it lands on stroke 7 at (1330, 0). Larger counts therefore make the page denser, not
// bigger.
QPointF placeOf(int s)
{
    return QPointF((s % 10) * 190.0, ((s / 10) % 25) * 42.0);
}

// A page with a view holding n finished strokes.
struct Page
{
    explicit Page(int strokes)
        : page(0, 0, 1920, 1080)
        , view(&page)
    {
        for (int s = 0; s < strokes; ++s) {
            auto *item = new CustomWritingItem(page.parentItem());
            item->setPen(QPen(QColor::fromHsv(s % 360, 200, 160), 3));
            writeStroke(item, placeOf(s), s);
            item->redraw();
        }
    }
    // Must stay declared before the view: the view is built on the page's address, and reverse
    // destruction takes the view down first.
    WorkSpace page;
    QGraphicsView view;
};

// Each iteration adds one fresh stroke and deletes it again, so the page holds range(0) finished
// strokes at every timed redraw.
void BM_PenUp(benchmark::State &state)
{
    Page host(int(state.range(0)));
    int s = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *item = new CustomWritingItem(host.page.parentItem());
        item->setPen(QPen(Qt::black, 3));
        writeStroke(item, QPointF(400, 500), ++s);
        state.ResumeTiming();
        item->redraw();
        benchmark::DoNotOptimize(item->isCacheValid());
        state.PauseTiming();
        delete item;
        state.ResumeTiming();
    }
    state.SetLabel("per pen-up, page of " + std::to_string(state.range(0)) + " strokes");
}
BENCHMARK(BM_PenUp)->Arg(0)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_RenderItem(benchmark::State &state)
{
    Page host(int(state.range(0)));
    auto *item = new CustomWritingItem(host.page.parentItem());
    item->setPen(QPen(Qt::black, 3));
    writeStroke(item, QPointF(400, 500), 7);
    const QRect size = qt4ToRect(item->sceneBoundingRect());
    QPixmap picture(size.size());
    for (auto _ : state) {
        // Clears the previous iteration's drawing, as the pixmap is reused; this fill is part of
        // the measured time.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        host.page.renderItem(&painter, item);
        painter.end();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
    state.SetLabel("per renderItem, page of " + std::to_string(state.range(0)) + " strokes");
}
BENCHMARK(BM_RenderItem)->Arg(0)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_LoadStrokes(benchmark::State &state)
{
    const int strokes = int(state.range(0));
    QByteArray bytes;
    {
        // The source page and its stream live only in this block, so just the stored bytes remain
        // for the timed loop.
        WorkSpace source(0, 0, 1920, 1080);
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        for (int s = 0; s < strokes; ++s) {
            auto *item = new CustomWritingItem(source.parentItem());
            item->setPen(QPen(QColor::fromHsv(s % 360, 200, 160), 3));
            writeStroke(item, placeOf(s), s);
            writeCustomItem(*out, item);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<WorkSpace>(0, 0, 1920, 1080);
        QGraphicsView view(page.get());
        // A new stream per iteration starts reading at the first stored stroke again.
        auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
        state.ResumeTiming();
        int read = 0;
        // Stops at the end of the data or at the first stroke that fails to read; the count below
        // tells the two apart.
        while (!in->atEnd() && readCustomItem(*in, page->parentItem()))
            ++read;
        if (read != strokes)
            state.SkipWithError("a stored stroke did not read");
        // The page gathers its strokes into bins from its event loop.
        QCoreApplication::processEvents();
        // Tearing down a full page is left out of the load time.
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * strokes);
    state.SetLabel("whole load of " + std::to_string(strokes) + " strokes, gathering included; items/s per stroke");
}
BENCHMARK(BM_LoadStrokes)->Arg(500)->Arg(1000)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A platform already chosen in the environment is kept. Both variables have to be set before
    // the QApplication is constructed, because Qt reads them during start-up.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Items log their destruction; keep the figures readable.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
