// What recording costs while a page is used: one pen point (for one or more
// fingers at once), the item operations the page reports, and the time and
// record-file size of whole lessons of strokes.
#include "canvas/recording/pagerecorder.h"
#include "ink/customwritingitem.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTransform>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
// A recorder that starts over (untimed) once its file holds about 64 MiB, so
// long runs do not fill the temporary folder.
class RollingRecorder
{
public:
    explicit RollingRecorder(benchmark::State &state, qint64 bytesPerIteration)
        : m_state(state)
        , m_limit(qMax<qint64>(1, (qint64(64) << 20) / bytesPerIteration))
    {
    }
    PageRecorder &next()
    {
        if (++m_count > m_limit) {
            m_state.PauseTiming();
            m_recorder = std::make_unique<PageRecorder>(QUuid::createUuid());
            m_count = 1;
            m_state.ResumeTiming();
        }
        return *m_recorder;
    }

private:
    benchmark::State &m_state;
    qint64 m_limit;
    qint64 m_count = 0;
    std::unique_ptr<PageRecorder> m_recorder = std::make_unique<PageRecorder>(QUuid::createUuid());
};

// One writing record per finger and move event; range(0) fingers at once.
void BM_RecordPenPoint(benchmark::State &state)
{
    const int fingers = int(state.range(0));
    RollingRecorder recorder(state, 8 + 32 * fingers);
    QList<QUuid> ids;
    QList<QPointF> points;
    for (int i = 0; i < fingers; ++i) {
        ids << QUuid::createUuid();
        points << QPointF(100 + i * 40, 200);
    }
    double x = 0;
    for (auto _ : state) {
        x += 0.5;
        for (QPointF &p : points)
            p.setX(x);
        recorder.next().writingWithHardPen(ids, points);
    }
    state.SetItemsProcessed(state.iterations() * fingers);
    state.counters["bytes_per_point"] = double(8 + 32 * fingers) / fingers;
}
BENCHMARK(BM_RecordPenPoint)->Arg(1)->Arg(2)->Arg(10);

// A move group for range(0) items, as a drag of a selection reports it.
void BM_RecordMoveGroup(benchmark::State &state)
{
    const int items = int(state.range(0));
    RollingRecorder rolling(state, 8 + 36 * items);
    std::vector<QUuid> ids(static_cast<size_t>(items));
    for (QUuid &id : ids)
        id = QUuid::createUuid();
    double x = 0;
    for (auto _ : state) {
        x += 1;
        PageRecorder &recorder = rolling.next();
        recorder.beginMoveItem();
        for (const QUuid &id : ids)
            recorder.moveItem(id, QPointF(x, -x));
        recorder.endMoveItem();
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_RecordMoveGroup)->Arg(1)->Arg(10)->Arg(100);

void BM_RecordTransform(benchmark::State &state)
{
    RollingRecorder recorder(state, 4 + 16 + 72);
    const QUuid id = QUuid::createUuid();
    QTransform t;
    for (auto _ : state) {
        t.rotate(1);
        recorder.next().transformChanged(id, t);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordTransform);

// The creation record of a pen stroke (head, pen, effect flag).
void BM_RecordCreateStroke(benchmark::State &state)
{
    RollingRecorder recorder(state, 4 + 4 + 16 + 16 + 8 + 115 + 1);
    CustomWritingItem stroke;
    stroke.setPen(QPen(Qt::blue, 3));
    for (auto _ : state)
        recorder.next().createItem(&stroke);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordCreateStroke);

// range(0) strokes of range(1) points each, recorded as the pen tool does
// (creation, one writing record per point, end) and flushed to the file.
void BM_RecordStrokes(benchmark::State &state)
{
    const int strokes = int(state.range(0));
    const int pointsPerStroke = int(state.range(1));
    std::vector<std::unique_ptr<CustomWritingItem>> items;
    for (int i = 0; i < strokes; ++i) {
        items.push_back(std::make_unique<CustomWritingItem>());
        items.back()->setPen(QPen(Qt::black, 3));
    }
    QRandomGenerator random(7);
    std::vector<QPointF> track(static_cast<size_t>(pointsPerStroke));
    for (QPointF &p : track)
        p = QPointF(random.bounded(1240.0), random.bounded(1754.0));
    qint64 fileBytes = 0;
    for (auto _ : state) {
        PageRecorder recorder(QUuid::createUuid());
        recorder.createWorkSpace();
        for (const auto &item : items) {
            recorder.createItem(item.get());
            const QList<QUuid> ids{item->id()};
            for (const QPointF &p : track)
                recorder.writingWithHardPen(ids, {p});
            recorder.endWritingWithHardPen(item->id());
        }
        recorder.flushBuffer();
        state.PauseTiming();
        fileBytes = QFileInfo(recorder.recorderFilePath()).size();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * strokes);
    state.counters["file_bytes"] = double(fileBytes);
    state.counters["bytes_per_stroke"] = double(fileBytes) / strokes;
}
BENCHMARK(BM_RecordStrokes)
    ->Args({100, 100})
    ->Args({1000, 50})
    ->Args({1000, 100})
    ->Args({1000, 150})
    ->Unit(benchmark::kMillisecond);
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
