// How fast a heavy page opens: a page of pen strokes saved as a page stream
// is loaded (loadTemp) and rendered to an A4 picture at 150 dpi, separately
// and together.
//
// The strokes come from a JSON file named by QB_STROKE_FILE:
//   {"page":{"width":W,"height":H,"background":"#RRGGBBAA"},
//    "strokes":[{"color":"#RRGGBBAA","width":w,"points":[x0,y0,x1,y1,...]}]}
// in points (1/72 inch), origin top left. Without one, a seeded file of
// 10,000 handwriting-like strokes of 50 to 150 points on A4 is generated.
// The page is built at 150 dpi (x * 150 / 72): A4 is 1240 x 1754 scene
// units. Reading the JSON and building the page are not timed.
#include "canvas/pagestream.h"
#include "canvas/workspace.h"
#include "ink/customwritingitem.h"
#include "platform/coreplatform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>
#include <benchmark/benchmark.h>
#include <memory>

#include <sys/resource.h>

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
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["strokes"] = saved.strokes;
    state.counters["file_bytes"] = double(QFileInfo(saved.path).size());
    // Seconds per stroke.
    state.counters["per_stroke"] = benchmark::Counter(double(saved.strokes),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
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

// 1,000 strokes, 10,000 strokes (or the whole given file: 0).
BENCHMARK(BM_LoadTemp)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAndRender)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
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
