// How fast a heavy page opens: a page of pen strokes saved as a page stream
// is loaded (loadTemp) and rendered to an A4 picture at 150 dpi, separately
// and together; the same in a fresh process that writes the picture as a PNG
// file, with its peak memory; the steps of an opening apart, in CPU time;
// and a page opened into a shown View: its first paint, the longest event
// pass in the seconds after it, and the repaints that follow.
//
// The strokes come from a JSON file named by QB_STROKE_FILE:
//   {"page":{"width":W,"height":H,"background":"#RRGGBBAA"},
//    "strokes":[{"color":"#RRGGBBAA","width":w,"points":[x0,y0,x1,y1,...]}]}
// in points (1/72 inch), origin top left. Without one, a seeded file of
// 10,000 handwriting-like strokes of 50 to 150 points on A4 is generated.
// The page is built at 150 dpi (x * 150 / 72): A4 is 1240 x 1754 scene
// units. Reading the JSON and building the page are not timed.
#include "canvas/page/pagestream.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "ink/customwritingitem.h"
#include "platform/coreplatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QTimer>
#include <QTest>
#include <QtMath>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

namespace {
constexpr double Scale = 150.0 / 72.0;

QColor parseColor(const QString &text)
{
    // #RRGGBBAA; QColor reads #AARRGGBB.
    if (text.size() == 9 && text.startsWith(QLatin1Char('#')))
        return QColor(QLatin1Char('#') + text.mid(7, 2) + text.mid(1, 6));
    return QColor(text);
}

QString colorText(const QColor &c)
{
    return QString::asprintf("#%02x%02x%02x%02x", c.red(), c.green(), c.blue(), c.alpha());
}

// Handwriting-like strokes: short wavy runs along lines of text.
QByteArray generatedStrokes(int count)
{
    QRandomGenerator random(20261217);
    const double width = 595, height = 842;
    QJsonArray strokes;
    for (int i = 0; i < count; ++i) {
        const int n = 50 + int(random.bounded(101));
        const int line = int(random.bounded(40));
        double x = 30 + random.bounded(480.0);
        double y = 40 + line * 19 + random.bounded(6.0);
        const double step = 0.3 + random.bounded(0.4);
        const double wave = 2 + random.bounded(5.0);
        const double phase = random.bounded(6.28);
        QJsonArray points;
        for (int k = 0; k < n; ++k) {
            points.append(qRound((x + k * step) * 100) / 100.0);
            points.append(qRound((y + wave * qSin(phase + k * 0.45)) * 100) / 100.0);
        }
        QJsonObject stroke;
        stroke[QStringLiteral("color")] = colorText(QColor::fromHsv(int(random.bounded(360)), 200, 120));
        stroke[QStringLiteral("width")] = 0.8 + random.bounded(1.6);
        stroke[QStringLiteral("points")] = points;
        strokes.append(stroke);
        Q_UNUSED(height);
    }
    QJsonObject page;
    page[QStringLiteral("width")] = width;
    page[QStringLiteral("height")] = height;
    page[QStringLiteral("background")] = QStringLiteral("#ffffffff");
    QJsonObject root;
    root[QStringLiteral("page")] = page;
    root[QStringLiteral("strokes")] = strokes;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

struct StrokeFile
{
    QSizeF size;
    QColor background;
    QJsonArray strokes;
};

StrokeFile &strokeFile()
{
    static StrokeFile file = [] {
        QByteArray json;
        const QString path = qEnvironmentVariable("QB_STROKE_FILE");
        if (!path.isEmpty()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                json = f.readAll();
        }
        if (json.isEmpty())
            json = generatedStrokes(10000);
        const QJsonObject root = QJsonDocument::fromJson(json).object();
        const QJsonObject page = root.value(QStringLiteral("page")).toObject();
        StrokeFile result;
        result.size = QSizeF(page.value(QStringLiteral("width")).toDouble(595),
                             page.value(QStringLiteral("height")).toDouble(842));
        result.background = parseColor(page.value(QStringLiteral("background")).toString(QStringLiteral("#ffffffff")));
        result.strokes = root.value(QStringLiteral("strokes")).toArray();
        return result;
    }();
    return file;
}

// The page stream of the first `count` strokes (0: all), saved once.
struct SavedPage
{
    QString path;
    int strokes = 0;
    QSize pixels;
};

SavedPage savedPage(int count)
{
    static QMap<int, SavedPage> saved;
    if (saved.contains(count))
        return saved.value(count);
    const StrokeFile &file = strokeFile();
    const int n = count > 0 ? qMin(count, int(file.strokes.size())) : int(file.strokes.size());
    const QSizeF size = file.size * Scale;
    WorkSpace page(0, 0, qFloor(size.width()), qFloor(size.height()));
    page.setBackgroundColor(file.background);
    for (int i = 0; i < n; ++i) {
        const QJsonObject s = file.strokes.at(i).toObject();
        auto *stroke = new CustomWritingItem(page.parentItem());
        stroke->setPen(QPen(parseColor(s.value(QStringLiteral("color")).toString()),
                            s.value(QStringLiteral("width")).toDouble(1) * Scale, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        const QJsonArray points = s.value(QStringLiteral("points")).toArray();
        for (int k = 0; k + 1 < points.size(); k += 2)
            stroke->addItemPoint(QPointF(points.at(k).toDouble() * Scale, points.at(k + 1).toDouble() * Scale));
    }
    SavedPage result;
    result.path = CoreTempDir::filePath(QStringLiteral("heavy-%1.page").arg(n));
    result.strokes = n;
    result.pixels = page.sceneRect().size().toSize();
    QFile f(result.path);
    f.open(QIODevice::WriteOnly);
    PageStream::savePage(page, *makeCoreStream(&f));
    saved.insert(count, result);
    return result;
}

std::unique_ptr<WorkSpace> openPage(const SavedPage &saved)
{
    auto page = std::make_unique<WorkSpace>();
    QFile f(saved.path);
    f.open(QIODevice::ReadOnly);
    if (!page->loadTemp(*makeCoreStream(&f)))
        return nullptr;
    return page;
}

void renderPage(WorkSpace &page, QImage &image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    page.render(&painter, QRectF(QPointF(), image.size()), page.sceneRect());
}

void setCounters(benchmark::State &state, const SavedPage &saved)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["strokes"] = saved.strokes;
    state.counters["file_bytes"] = double(QFileInfo(saved.path).size());
    // Seconds per stroke.
    state.counters["per_stroke"] = benchmark::Counter(
        double(saved.strokes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

// The process's CPU time so far, in seconds.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_LoadTemp(benchmark::State &state)
{
    const SavedPage saved = savedPage(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<WorkSpace> page = openPage(saved);
        if (!page) {
            state.SkipWithError("loadTemp failed");
            break;
        }
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    setCounters(state, saved);
}

void BM_Render(benchmark::State &state)
{
    const SavedPage saved = savedPage(int(state.range(0)));
    std::unique_ptr<WorkSpace> page = openPage(saved);
    QImage image(saved.pixels, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        renderPage(*page, image);
    setCounters(state, saved);
}

void BM_OpenAndRender(benchmark::State &state)
{
    const SavedPage saved = savedPage(int(state.range(0)));
    QImage image(saved.pixels, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<WorkSpace> page = openPage(saved);
        renderPage(*page, image);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    setCounters(state, saved);
}

// The peak resident memory of this process's own address space (VmHWM),
// in KiB; 0 when it cannot be read. getrusage() is no use here: a process
// started by posix_spawn shares its parent's memory until it runs, and
// the kernel keeps that high-water mark as the child's.
long ownPeakKb()
{
    FILE *status = fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    long kb = 0;
    char line[256];
    while (fgets(line, sizeof line, status)) {
        if (sscanf(line, "VmHWM: %ld", &kb) == 1)
            break;
    }
    fclose(status);
    return kb;
}

// What the fresh process of BM_OpenToPngFreshProcess does: opens the page
// stream, paints the page at the size the stream gives onto a white
// picture (opaque, as the page is: the PNG carries no alpha channel) and
// writes it as a PNG file at the given quality (-1: the
// default deflate level, as a page exporter writes; 80: deflate level 1,
// as the board keeps its own pictures), then its peak memory (KiB) as
// text to peakPath. 0 on success.
int openToPng(const QString &pagePath, const QString &pngPath, const QString &peakPath, int quality)
{
    {
        WorkSpace page;
        QFile f(pagePath);
        if (!f.open(QIODevice::ReadOnly) || !page.loadTemp(*makeCoreStream(&f)))
            return 1;
        QImage image(page.sceneRect().size().toSize(), QImage::Format_RGB32);
        renderPage(page, image);
        if (!image.save(pngPath, "PNG", quality))
            return 2;
    }
    QFile peak(peakPath);
    if (!peak.open(QIODevice::WriteOnly))
        return 3;
    peak.write(QByteArray::number(qlonglong(ownPeakKb())));
    return 0;
}

// Open and first paint as a user meets them: a fresh process (start-up
// included) opens the page, paints it and writes the PNG file. Real time;
// the counters give the process's CPU time and its peak memory.
void BM_OpenToPngFreshProcess(benchmark::State &state)
{
    const SavedPage saved = savedPage(int(state.range(0)));
    QByteArray exe = QFile::encodeName(QCoreApplication::applicationFilePath());
    QByteArray mode("--open-to-png");
    QByteArray page = QFile::encodeName(saved.path);
    QByteArray png = QFile::encodeName(CoreTempDir::filePath(QStringLiteral("heavy.png")));
    const QString peakPath = CoreTempDir::filePath(QStringLiteral("heavy.peak"));
    QByteArray peak = QFile::encodeName(peakPath);
    QByteArray quality = QByteArray::number(qlonglong(state.range(1)));
    double cpu = 0;
    long peakKb = 0;
    for (auto _ : state) {
        char *argv[] = {exe.data(), mode.data(), page.data(), png.data(), peak.data(), quality.data(), nullptr};
        QElapsedTimer wall;
        wall.start();
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.constData(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("the page process did not start");
            break;
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the page process failed");
            break;
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) * 1e-9);
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        QFile peakFile(peakPath);
        if (!peakFile.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the page process told no peak memory");
            break;
        }
        peakKb = std::max(peakKb, peakFile.readAll().toLong());
    }
    state.counters["strokes"] = saved.strokes;
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_mib"] = double(peakKb) / 1024.0;
    state.SetLabel(state.range(1) < 0
                       ? "fresh process: start, open, first paint, PNG file; real time"
                       : "fresh process: start, open, first paint, PNG file at deflate level 1; real time");
}

// The steps of an opening in CPU time: reading the page stream, the gather
// that follows from the event loop, the first render and a second one.
void BM_OpenSteps(benchmark::State &state)
{
    const SavedPage saved = savedPage(int(state.range(0)));
    QImage image(saved.pixels, QImage::Format_ARGB32_Premultiplied);
    double read = 0, gather = 0, first = 0, second = 0;
    for (auto _ : state) {
        const double t0 = cpuSeconds();
        std::unique_ptr<WorkSpace> page = openPage(saved);
        const double t1 = cpuSeconds();
        QCoreApplication::processEvents();
        const double t2 = cpuSeconds();
        renderPage(*page, image);
        const double t3 = cpuSeconds();
        renderPage(*page, image);
        const double t4 = cpuSeconds();
        read += t1 - t0;
        gather += t2 - t1;
        first += t3 - t2;
        second += t4 - t3;
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["read_s"] = benchmark::Counter(read, average);
    state.counters["gather_s"] = benchmark::Counter(gather, average);
    state.counters["first_render_s"] = benchmark::Counter(first, average);
    state.counters["second_render_s"] = benchmark::Counter(second, average);
    setCounters(state, saved);
    state.SetLabel("CPU time of each step of an opening");
}

// A page of n short written words (30 points, pen 3) spread over a
// 1920 x 1080 view, saved once.
SavedPage savedWords(int count)
{
    static QMap<int, SavedPage> saved;
    if (saved.contains(count))
        return saved.value(count);
    WorkSpace page(0, 0, 1920, 1080);
    for (int s = 0; s < count; ++s) {
        auto *stroke = new CustomWritingItem(page.parentItem());
        stroke->setPen(QPen(QColor::fromHsv(s % 360, 200, 160), 3));
        const QPointF origin((s % 10) * 190.0, ((s / 10) % 25) * 42.0 + 20);
        for (int i = 0; i < 30; ++i)
            stroke->addItemPoint(origin + QPointF(i * 6.0, 20 * qSin(i * 0.5 + s)));
    }
    SavedPage result;
    result.path = CoreTempDir::filePath(QStringLiteral("words-%1.page").arg(count));
    result.strokes = count;
    result.pixels = QSize(1920, 1080);
    QFile f(result.path);
    f.open(QIODevice::WriteOnly);
    PageStream::savePage(page, *makeCoreStream(&f));
    saved.insert(count, result);
    return result;
}

// Times the paints of a View's viewport, and the longest event pass: a
// zero-interval timer ticks once per pass of the event loop, so the
// longest gap between two ticks is the longest pass.
class PaintClock : public QObject
{
public:
    explicit PaintClock(View *view)
        : m_view(view)
    {
        view->viewport()->installEventFilter(this);
        connect(view, &View::viewportChanged, this, [this] {
            if (m_painting) {
                m_painting = false;
                lastPaint = double(m_paint.nsecsElapsed()) * 1e-9;
                ++paints;
            }
        });
        m_tick.setInterval(0);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            if (m_pass.isValid())
                longestPass = std::max(longestPass, double(m_pass.nsecsElapsed()) * 1e-9);
            m_pass.start();
        });
    }
    ~PaintClock() override { m_view->viewport()->removeEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            m_painting = true;
            m_paint.start();
        }
        return false;
    }

    // Runs the event loop for ms milliseconds, the longest pass counted.
    void run(int ms)
    {
        longestPass = 0;
        m_pass.invalidate();
        m_tick.start();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        m_tick.stop();
    }

    int paints = 0;
    double lastPaint = 0;
    double longestPass = 0;

private:
    View *m_view;
    bool m_painting = false;
    QElapsedTimer m_paint;
    QTimer m_tick;
    QElapsedTimer m_pass;
};

// A page of n strokes, never shown before, opened into a shown 1920 x 1080
// View: its first paint (the figure), the longest event pass in the 2.5 s
// after it, and a whole repaint of the View afterwards (the median of
// five). Source 0: written words; 1: the strokes of the stroke file.
void BM_OpenedPageShown(benchmark::State &state)
{
    const int count = int(state.range(1));
    const SavedPage saved = state.range(0) == 0 ? savedWords(count) : savedPage(count);
    // The board's picture cache: Qt's 10 MB default would drop the pictures
    // of 1,000 strokes before the next repaint.
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(256 * 1024);
    View view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(1920, 1080);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the View was never shown");
        return;
    }
    double longest = 0, repaint = 0;
    for (auto _ : state) {
        std::unique_ptr<WorkSpace> page = openPage(saved);
        PaintClock clock(&view);
        view.setWorkspace(page.get());
        QElapsedTimer bound;
        bound.start();
        while (clock.paints == 0 && bound.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(clock.lastPaint);
        clock.run(2500);
        longest = std::max(longest, clock.longestPass);
        std::vector<double> repaints;
        for (int k = 0; k < 5; ++k) {
            view.viewport()->repaint();
            repaints.push_back(clock.lastPaint);
        }
        std::sort(repaints.begin(), repaints.end());
        repaint += repaints.at(2);
        view.setWorkspace(nullptr);
        page.reset();
        QCoreApplication::processEvents();
    }
    state.counters["strokes"] = saved.strokes;
    state.counters["longest_pass_s"] = longest;
    state.counters["later_repaint_s"] = benchmark::Counter(repaint, benchmark::Counter::kAvgIterations);
    state.SetLabel(std::string(state.range(0) == 0 ? "written words" : "stroke file")
                   + ", opened into a shown View: first paint (time), longest event pass after it, later repaint");
}

// 1,000 strokes, 10,000 strokes (or the whole given file: 0).
BENCHMARK(BM_LoadTemp)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAndRender)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenToPngFreshProcess)
    ->Args({10000, -1})
    ->Args({10000, 80})
    ->ArgNames({"strokes", "png_quality"})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSteps)->Arg(10000)->ArgName("strokes")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenedPageShown)
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->ArgNames({"source", "strokes"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    if ((argc == 5 || argc == 6) && qstrcmp(argv[1], "--open-to-png") == 0)
        return openToPng(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), QFile::decodeName(argv[4]),
                         argc == 6 ? atoi(argv[5]) : -1);
    // Keeps the page stream of the first n strokes, to profile the fresh
    // process by hand: --save-page n FILE, then --open-to-png FILE OUT PEAK
    // [QUALITY].
    if (argc == 4 && qstrcmp(argv[1], "--save-page") == 0) {
        QFile::remove(QFile::decodeName(argv[3]));
        return QFile::copy(savedPage(atoi(argv[2])).path, QFile::decodeName(argv[3])) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
