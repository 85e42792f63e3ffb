// The shelf page with 30 items built and painted while an injected resolver takes a second per
// item, as a stale network mount would: drawing must not wait for it. Target: under 50 ms.
#include <ModuleShelf/Storage/ShelfStore.h>
#include <ModuleShelf/Views/ShelfExpandedView.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSemaphore>
#include <QThreadPool>

namespace {

QSemaphore hang;

ModuleShelf::ShelfLocation slowResolve(const ModuleShelf::ShelfItem& item)
{
    hang.tryAcquire(1, 1000);
    return {QFile::encodeName(item.path), true, false};
}

void buildAndPaintShelfPage(benchmark::State& state)
{
    HubCore::InMemoryDefaults defaults;
    ModuleShelf::ShelfStore store(defaults, [](const QByteArray&) { return true; });
    QList<QUrl> urls;
    for (int index = 0; index < 30; ++index)
        urls.append(QUrl::fromLocalFile(QStringLiteral("/stale/mount/file%1.pdf").arg(index)));
    store.add(urls, QDateTime::currentDateTimeUtc());
    ModuleShelf::ShelfActions actions;
    for (auto _ : state) {
        ModuleShelf::ShelfExpandedView page(store, actions, slowResolve);
        page.resize(640, 400);
        page.show();
        benchmark::DoNotOptimize(page.grab());
    }
    state.counters["target_ms"] = 50;
}

BENCHMARK(buildAndPaintShelfPage)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Let the hanging resolutions end before the pool goes.
    hang.release(1000);
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
