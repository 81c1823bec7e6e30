// What a teacher feels while writing: the cost of each point of a stroke on
// a shown 1920 x 1080 view, with the events (and so the repaints) processed
// after every point, for pen, brush and calligraphy strokes of 100, 1,000
// and 10,000 points, on a straight track and on rows that sweep back across
// the page. The figure "per_point" is seconds per point.
//
// The same cost, and the pen-up that finishes a stroke, on pages that already
// hold 0, 1,000 or 5,000 finished strokes shown through the board's View:
// neither may follow the size of the page.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/customwritingitem.h"
#include "ink/inksettle.h"
#include "ink/inkstrokebuilder.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPixmapCache>
#include <QTest>
#include <QtMath>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

enum Ink { Pen3, Brush6, Brush12, Calligraphy };
enum Track { Straight, Rows };

const char *const InkNames[] = {"pen width 3", "brush width 6", "brush width 12", "calligraphy"};
const char *const TrackNames[] = {"straight track", "rows sweeping back"};

// A point every 6 units. The straight track runs on to the right; the rows
// run 300 points left to right, then start again at the left 30 units
// lower, wrapping at the bottom of the page.
QPointF trackPoint(int track, int i)
{
    if (track == Straight)
        return QPointF(20 + i * 6.0, 540 + 3 * qSin(i * 0.3));
    const int row = i / 300;
    return QPointF(20 + (i % 300) * 6.0, 40 + (row * 30) % 1000 + 8 * qSin(i * 0.3));
}

struct Stroke
{
    virtual ~Stroke() = default;
    virtual void add(const QPointF &p, qint64 time) = 0;
};

template<class Item>
struct PathStroke : Stroke
{
    PathStroke(QGraphicsItem *parent, const QPen &pen)
        : item(new Item(parent))
    {
        item->setPen(pen);
    }
    void add(const QPointF &p, qint64) override { item->addPoint(p); }
    Item *item;
};

struct CalligraphyStroke : Stroke
{
    explicit CalligraphyStroke(QGraphicsItem *parent)
        : item(new CustomChineseBrushLineItem(parent))
    {
        item->setPen(QPen(Qt::black, 30));
    }
    void add(const QPointF &p, qint64 time) override { item->addPoint(p, time); }
    CustomChineseBrushLineItem *item;
};

std::unique_ptr<Stroke> makeStroke(int ink, QGraphicsItem *parent)
{
    switch (ink) {
    case Pen3:
        return std::make_unique<PathStroke<CustomWritingItem>>(parent, QPen(Qt::black, 3));
    case Brush6:
        return std::make_unique<PathStroke<CustomBrushLineItem>>(parent, QPen(Qt::black, 6));
    case Brush12:
        return std::make_unique<PathStroke<CustomBrushLineItem>>(parent, QPen(Qt::black, 12));
    default:
        return std::make_unique<CalligraphyStroke>(parent);
    }
}

void BM_InkPerPoint(benchmark::State &state)
{
    const int ink = int(state.range(0));
    const int points = int(state.range(1));
    const int track = int(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<WorkSpace>(0, 0, 1920, 1080);
        auto view = std::make_unique<QGraphicsView>(page.get());
        view->resize(1920, 1080);
        view->show();
        QCoreApplication::processEvents();
        std::unique_ptr<Stroke> stroke = makeStroke(ink, page->parentItem());
        state.ResumeTiming();
        qint64 time = 0;
        for (int i = 0; i < points; ++i) {
            stroke->add(trackPoint(track, i), time += 8);
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        stroke.reset();
        view.reset();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["per_point"] = benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate
                                                                         | benchmark::Counter::kInvert);
    state.SetLabel(std::string(InkNames[ink]) + ", " + TrackNames[track] + ", " + std::to_string(points)
                   + " points; per_point is seconds per point");
}

void inkArguments(benchmark::internal::Benchmark *b)
{
    for (int ink : {Pen3, Brush6, Brush12, Calligraphy}) {
        for (int track : {Straight, Rows}) {
            for (int points : {100, 1000, 10000})
                b->Args({ink, points, track});
        }
    }
}
BENCHMARK(BM_InkPerPoint)->Apply(inkArguments)->Iterations(1)->Unit(benchmark::kMillisecond);

// A shown View of 1920 x 1080 on a page of n finished pen strokes (short
// words spread evenly over the given number of view heights, the first of
// them shown, each stroke shown by its picture), with the cache the example
// board sets.
struct FilledPage
{
    explicit FilledPage(int strokes, int screens = 1)
    {
        QPixmapCache::setCacheLimit(256 * 1024);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(1920, 1080);
        view.setWorkspace(&page);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the View was never shown; the figures measure nothing");
        const int columns = 50;
        const int rows = qMax(1, (strokes + columns - 1) / columns);
        for (int s = 0; s < strokes; ++s) {
            auto *item = new CustomWritingItem(page.parentItem());
            item->setPen(QPen(QColor::fromHsv(s % 360, 200, 160), 3));
            const QPointF origin((s % columns) * 38.4 + 2, (s / columns) * (1080.0 * screens / rows) + 10);
            for (int i = 0; i < 8; ++i)
                item->addPoint(origin + QPointF(i * 4.5, 6 * qSin(i * 0.9 + s)));
            item->redraw();
        }
        // The pictures the first paint leaves for later are made before any
        // figure is taken.
        view.viewport()->repaint();
        InkSettle::settleAll();
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    WorkSpace page;
    View view;
};

// Apart, so that an instruction count can be taken of it alone
// (valgrind --tool=callgrind --toggle-collect='*addAndRepaint*').
Q_NEVER_INLINE void addAndRepaint(Stroke &stroke, const QPointF &p, qint64 time)
{
    stroke.add(p, time);
    QCoreApplication::processEvents();
}

void BM_InkPerPointOnPage(benchmark::State &state)
{
    const int ink = int(state.range(0));
    const int strokes = int(state.range(1));
    const int screens = int(state.range(2));
    const int points = 500;
    FilledPage host(strokes, screens);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Stroke> stroke = makeStroke(ink, host.page.parentItem());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        qint64 time = 0;
        for (int i = 0; i < points; ++i)
            addAndRepaint(*stroke, trackPoint(Rows, i), time += 8);
        state.PauseTiming();
        stroke.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["per_point"] = benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate
                                                                         | benchmark::Counter::kInvert);
    state.SetLabel(std::string(InkNames[ink]) + ", rows, " + std::to_string(points) + " points, View on a page of "
                   + std::to_string(strokes) + " strokes over " + std::to_string(screens)
                   + " view height(s); per_point is seconds per point");
}

void pageArguments(benchmark::internal::Benchmark *b)
{
    // The last keeps the view's share of strokes of the second and grows
    // the page beyond the view.
    for (int ink : {Pen3, Brush12}) {
        for (int strokes : {0, 1000, 5000})
            b->Args({ink, strokes, 1});
        b->Args({ink, 4000, 4});
    }
}
BENCHMARK(BM_InkPerPointOnPage)->Apply(pageArguments)->Iterations(1)->Unit(benchmark::kMillisecond);

// Apart, so that an instruction count can be taken of it alone
// (valgrind --tool=callgrind --toggle-collect='*finishAndRepaint*').
Q_NEVER_INLINE void finishAndRepaint(CustomWritingItem *item)
{
    item->redraw();
    QCoreApplication::processEvents();
}

// Finishing a 30-point pen stroke (its picture is made) and the repaint
// that follows, on a shown page of n strokes.
void BM_PenUpWithView(benchmark::State &state)
{
    const int screens = int(state.range(1));
    FilledPage host(int(state.range(0)), screens);
    int s = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *item = new CustomWritingItem(host.page.parentItem());
        item->setPen(QPen(Qt::black, 3));
        ++s;
        for (int i = 0; i < 30; ++i)
            item->addPoint(QPointF(400 + i * 6.0, 500 + 20 * qSin(i * 0.5 + s)));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        finishAndRepaint(item);
        state.PauseTiming();
        InkPaint::dropItem(item);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel("per pen-up and repaint, View on a page of " + std::to_string(state.range(0)) + " strokes over "
                   + std::to_string(screens) + " view height(s)");
}
// The first three grow the page and the strokes on the view alike; the last
// two keep the view's share of the strokes and grow the page beyond it.
BENCHMARK(BM_PenUpWithView)
    ->Args({0, 1})
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Args({4000, 4})
    ->Args({16000, 4})
    ->Unit(benchmark::kMicrosecond);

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
