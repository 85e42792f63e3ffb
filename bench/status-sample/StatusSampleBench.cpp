// Cost of one sample of the strip's status over the running machine: the processor, memory,
// battery, disk and network readings, and publishing what moved. The strip takes one every
// islandStatusInterval while it shows, so the CPU column is what showing it costs per interval;
// it should stay well under 200 µs.
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Status/LinuxSystemStatusReader.h>

#include <HubCore/Platform/SystemClock.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

void refreshLive(benchmark::State& state)
{
    HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler(clock);
    const auto status = NotchKit::IslandStatus::live(scheduler);
    // The first sample has no earlier readings to compare with; measure the steady ones.
    status->refresh();
    for (auto _ : state) {
        status->refresh();
        benchmark::DoNotOptimize(status->processorLoad());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(refreshLive)->Unit(benchmark::kMicrosecond);

// Each reading on its own, to see where a sample's time goes.
template <auto reading>
void readLive(benchmark::State& state)
{
    NotchKit::LinuxSystemStatusReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize((reader.*reading)());
}
BENCHMARK(readLive<&NotchKit::LinuxSystemStatusReader::processorTicks>)
    ->Name("processorTicks")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(readLive<&NotchKit::LinuxSystemStatusReader::memory>)->Name("memory")->Unit(benchmark::kMicrosecond);
BENCHMARK(readLive<&NotchKit::LinuxSystemStatusReader::battery>)->Name("battery")->Unit(benchmark::kMicrosecond);
BENCHMARK(readLive<&NotchKit::LinuxSystemStatusReader::diskFreeBytes>)
    ->Name("diskFreeBytes")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(readLive<&NotchKit::LinuxSystemStatusReader::networkCounters>)
    ->Name("networkCounters")
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The scheduler's timer wants an event loop's thread, even though no sample is scheduled here.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
