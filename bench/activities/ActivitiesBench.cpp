// Cost of posting activities to the activity center and letting each show and expire, on the
// manual scheduler, so only the center's own work is measured. The "per_activity" column is
// the time one activity costs from its post to its expiry.
#include <NotchKit/State/ActivityCenter.h>

#include <TestSupport/ManualScheduler.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <benchmark/benchmark.h>

#include <QStringList>

using NotchKit::ActivityCenter;
using NotchKit::NotchActivity;

namespace {

NotchActivity activity(const QString& moduleID, NotchActivity::Priority priority)
{
    return NotchActivity(QUuid::createUuid(), moduleID, priority, NotchActivity::Lifetime::automatic(),
                         NotchActivity::Style::standard, QStringLiteral("Title"), QStringLiteral("Message"),
                         std::nullopt, false, false, {}, {});
}

void reportPerActivity(benchmark::State& state, std::int64_t perIteration)
{
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.counters["per_activity"] = benchmark::Counter(
        static_cast<double>(perIteration), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every activity arrives at once from its own module, so nothing merges and the queue holds
// them all; then each shows in turn until it expires.
void postBurstThenExpire(benchmark::State& state)
{
    const auto count = state.range(0);
    QStringList modules;
    for (std::int64_t i = 0; i < count; ++i)
        modules << QStringLiteral("module.%1").arg(i);
    const NotchActivity::Priority priorities[] = {NotchActivity::Priority::low, NotchActivity::Priority::normal,
                                                  NotchActivity::Priority::high};
    for (auto _ : state) {
        TestSupport::ManualScheduler scheduler;
        ActivityCenter center(scheduler, HubDesign::HubTiming::peekMergeWindow);
        for (std::int64_t i = 0; i < count; ++i)
            center.post(activity(modules[i], priorities[i % 3]));
        scheduler.advance(static_cast<double>(count) * HubDesign::HubTiming::peekDurationHigh + 1);
        if (center.pendingCount() != 0)
            state.SkipWithError("activities left over");
    }
    reportPerActivity(state, count);
}

// A few busy modules posting in turn every 0.25 s: each post merges away its module's previous
// one, so the queue stays short and the activity on screen keeps being replaced.
void postSteadyStream(benchmark::State& state)
{
    const auto count = state.range(0);
    QStringList modules;
    for (int i = 0; i < 3; ++i)
        modules << QStringLiteral("module.%1").arg(i);
    for (auto _ : state) {
        TestSupport::ManualScheduler scheduler;
        ActivityCenter center(scheduler, HubDesign::HubTiming::peekMergeWindow);
        for (std::int64_t i = 0; i < count; ++i) {
            center.post(activity(modules[i % 3], NotchActivity::Priority::normal));
            scheduler.advance(0.25);
        }
        scheduler.advance(static_cast<double>(count) * HubDesign::HubTiming::peekDurationNormal + 1);
        if (center.pendingCount() != 0)
            state.SkipWithError("activities left over");
    }
    reportPerActivity(state, count);
}

} // namespace

BENCHMARK(postBurstThenExpire)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(postSteadyStream)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
