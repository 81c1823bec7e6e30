// Writing and reading back a page's worth of item records: 1,000 items in
// groups of ten, the way a page stream holds them.
#include "platform/coreplatform.h"
#include "items/customgroupitem.h"
#include "records/itemrecord.h"
#include "recordtestkind.h"
#include "testitem.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QGraphicsRectItem>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
// 100 groups of ten give 1,000 inner items, and 1,100 items once the groups themselves are
// counted.
constexpr int Groups = 100;
constexpr int PerGroup = 10;

std::vector<std::unique_ptr<CustomGroupItem>> makePage()
{
    std::vector<std::unique_ptr<CustomGroupItem>> page;
    for (int g = 0; g < Groups; ++g) {
        auto group = std::make_unique<CustomGroupItem>();
        for (int i = 0; i < PerGroup; ++i) {
            // Position and rotation vary so that the items differ: item 3 of group 5 is set to (9,
            // 10) and turned by 3 degrees, and its group is then moved to (5, 5).
            auto *item = new TestItem(QRectF(0, 0, 40, 20));
            item->setPos(i * 3, g * 2);
            item->setTransform(QTransform().rotate(i));
            group->addToGroup(item);
        }
        group->setPos(g, g);
        page.push_back(std::move(group));
    }
    return page;
}

void BM_WriteRecords(benchmark::State &state)
{
    const auto page = makePage();
    for (auto _ : state) {
        // Each pass starts from an empty array, so growing the buffer is part of the writing cost.
        QByteArray bytes;
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        for (const auto &group : page)
            writeCustomItem(*out, group.get());
        benchmark::DoNotOptimize(bytes.data());
    }
    // The added one is the group itself: 100 * 11 = 1,100 items per pass.
    state.SetItemsProcessed(state.iterations() * Groups * (PerGroup + 1));
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

void BM_ReadRecords(benchmark::State &state)
{
    const auto page = makePage();
    QByteArray bytes;
    {
        // The inner scope destroys the writing stream before the loop opens reading streams on the
        // same bytes.
        auto out = makeCoreStream(&bytes, QIODevice::WriteOnly);
        for (const auto &group : page)
            writeCustomItem(*out, group.get());
    }
    for (auto _ : state) {
        // A new root for every pass keeps items read earlier from adding to its children.
        auto root = std::make_unique<QGraphicsRectItem>();
        auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
        // The status check ends the loop after a failed read, which might otherwise never reach
        // the end of the data.
        while (!in->atEnd() && in->status() == QDataStream::Ok)
            readCustomItem(*in, root.get());
        benchmark::DoNotOptimize(root->childItems().size());
        // Reading is measured; taking the page down again is not.
        state.PauseTiming();
        // Reset by hand inside the pause; left to the end of the loop body, the destruction would
        // be timed.
        root.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Groups * (PerGroup + 1));
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // Done before the benchmarks run, as they write and read records.
    registerRecordTestKind();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
