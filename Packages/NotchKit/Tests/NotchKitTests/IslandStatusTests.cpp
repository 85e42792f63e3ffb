/*
 * Checks how IslandStatus turns raw system samples into the values it publishes, first through the
 * plain calculations on ticks, memory pages and interface counters, then through the model itself.
 * StatusFixture gives the model a fake reader and a manual scheduler, so a test changes the
 * reader's answers, moves virtual time and then calls refresh() or lets the run() loop do it. The
 * order of these steps matters: load and network rates are differences between samples, so a
 * successful reading becomes the base of the next one. A short test of DownloadsFolder closes the
 * file.
 */
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/SystemEvents/DownloadsFolder.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/ManualScheduler.h>

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace NotchKit;
using TestSupport::FakeSystemStatusReader;

namespace {

// The expected rates below depend on this being 2 s: 2000 bytes received over one interval must
// give 1000 bytes per second.
constexpr double interval = HubDesign::HubTiming::islandStatusInterval;
// Six below 2^32, so a next reading of 6 means an increase of 12 and a reading of 2 an increase of
// 8.
constexpr std::uint32_t nearWrap = 4'294'967'290u;

using Counters = QHash<QString, InterfaceCounters>;

// A status over a fake reader the test keeps speaking for, on virtual time.
struct StatusFixture {
    StatusFixture()
    {
        // The raw pointer has to be taken before the move, because the model owns the reader
        // afterwards. It dangles as soon as a test resets `status`.
        auto fake = std::make_unique<FakeSystemStatusReader>();
        reader = fake.get();
        status = std::make_unique<IslandStatus>(std::move(fake), scheduler);
    }
    // Every reading answers, with the network at `received` bytes in on one interface.
    void answerAll(std::uint32_t received = 0)
    {
        reader->batteryState = BatteryState{0.5, false, true, false};
        // The third field is the idle count. Busy ticks are 10 + 10 + 0 of 40 in total, so a first
        // sample gives a load of 0.5.
        reader->ticks = ProcessorTicks{10, 10, 20, 0};
        // 100 pages of 4096 bytes out of 400 such pages of physical memory: a used fraction of
        // 0.25.
        reader->memorySample = MemorySample{100, 0, 0, 0, 4096, 4096 * 400};
        reader->diskFree = 50'000'000;
        setReceived(received);
    }
    // Replaces the whole table, so eth0 is the only interface, and its sent counter stays at 0.
    void setReceived(std::uint32_t received) { reader->counters = Counters{{QStringLiteral("eth0"), {received, 0}}}; }
    // Stands in -1 for "no rates", which no real download rate can equal, so a test can compare
    // plain numbers.
    double download() const { return status->networkRates() ? status->networkRates()->download : -1; }

    // Declared before `status` so that it is destroyed after it: the model and its loops work on
    // this scheduler by reference.
    TestSupport::ManualScheduler scheduler;
    FakeSystemStatusReader* reader = nullptr;
    std::unique_ptr<IslandStatus> status;
};

} // namespace

// Building the model must not touch the reader. Until the first refresh every value is none rather
// than zero.
TEST(IslandStatus, startsEmptyWithoutSampling)
{
    StatusFixture fixture;
    EXPECT_EQ(fixture.reader->readings, 0);
    EXPECT_FALSE(fixture.status->battery().has_value());
    EXPECT_FALSE(fixture.status->processorLoad().has_value());
    EXPECT_FALSE(fixture.status->memoryUsed().has_value());
    EXPECT_FALSE(fixture.status->diskFree().has_value());
    EXPECT_FALSE(fixture.status->networkRates().has_value());
}

// Increases are taken per counter modulo 2^32 and then summed, and the load is everything but idle
// divided by the total. In the second row the increases are 1, 2, 4 and 3, so 6 of 10 are busy. A
// total of 0 has no share to give and yields none instead of a division by zero.
TEST(ProcessorTicks, loadIsTheBusyShareOfTheTicksSinceTheEarlierSample)
{
    struct Row {
        const char* name;
        std::optional<ProcessorTicks> earlier;
        ProcessorTicks current;
        std::optional<double> load;
    };
    // In the wrapped rows nearWrap to 6 is an increase of 12. With 12 idle ticks beside it that
    // makes 12 of 24, and with all four counters wrapped 36 of 48.
    const Row rows[] = {
        {"no earlier sample: since the counters began", std::nullopt, {30, 10, 50, 10}, 0.5},
        {"user, system and nice are busy", ProcessorTicks{10, 10, 10, 10}, {11, 12, 14, 13}, 6.0 / 10.0},
        {"identical samples", ProcessorTicks{5, 6, 7, 8}, {5, 6, 7, 8}, std::nullopt},
        {"nothing ever counted", std::nullopt, {0, 0, 0, 0}, std::nullopt},
        {"a wrapped counter gives its small increase", ProcessorTicks{nearWrap, 0, 100, 0}, {6, 0, 112, 0}, 0.5},
        {"every counter wrapped", ProcessorTicks{nearWrap, nearWrap, nearWrap, nearWrap}, {6, 6, 6, 6}, 0.75},
        {"only idle", ProcessorTicks{1, 1, 1, 1}, {1, 1, 9, 1}, 0.0},
        // Sums beyond 32 bits must not overflow.
        {"huge increases", ProcessorTicks{0, 0, 0, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFFu}, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto load = row.current.load(row.earlier);
        // An ASSERT, because the dereferences below need both sides to hold a value. A mismatch
        // here ends the whole test, not just this row.
        ASSERT_EQ(load.has_value(), row.load.has_value());
        if (load) {
            EXPECT_DOUBLE_EQ(*load, *row.load);
        }
    }
}

// Application pages are the first field less the second, never below 0. The first row gives 300 -
// 100 + 50 + 50 = 300 of 1000 pages, or 0.3; in the second row 100 - 300 counts as 0 and leaves
// 100 pages, or 0.1. The subtraction must not wrap around, or a small use would be clamped to 1.0.
TEST(MemorySample, usedFractionCountsApplicationWiredAndCompressedPages)
{
    struct Row {
        const char* name;
        MemorySample sample;
        std::optional<double> fraction;
    };
    const Row rows[] = {
        {"application less purgeable, wired, compressed", {300, 100, 50, 50, 1024, 1024 * 1000}, 0.3},
        {"purgeable above internal counts as no application pages", {100, 300, 50, 50, 1024, 1024 * 1000}, 0.1},
        {"physical memory 0", {100, 0, 0, 0, 4096, 0}, std::nullopt},
        {"page size 0", {100, 0, 0, 0, 0, 4096 * 100}, std::nullopt},
        {"more than installed is clamped", {2000, 0, 0, 0, 1024, 1024 * 1000}, 1.0},
        {"nothing in use", {0, 0, 0, 0, 1024, 1024 * 1000}, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto fraction = row.sample.usedFraction();
        ASSERT_EQ(fraction.has_value(), row.fraction.has_value());
        if (fraction) {
            EXPECT_DOUBLE_EQ(*fraction, *row.fraction);
        }
    }
}

// Only interfaces present in both samples count, since a counter without an earlier value would
// bring in its whole history as one increase. With no common interface the rate is a real 0, while
// an elapsed time that is zero, negative or not a number gives none.
TEST(NetworkRates, betweenSumsTheCommonInterfacesOverTheElapsedTime)
{
    const QString eth = QStringLiteral("eth0");
    const QString wlan = QStringLiteral("wlan0");
    struct Row {
        const char* name;
        Counters earlier;
        Counters current;
        double seconds;
        std::optional<NetworkRates> rates;
    };
    const Row rows[] = {
        {"2,000,000 bytes in over 2 s",
         {{eth, {1000, 500}}},
         {{eth, {2'001'000, 1500}}},
         2,
         NetworkRates{1'000'000, 500}},
        {"summed over interfaces",
         {{eth, {0, 0}}, {wlan, {0, 0}}},
         {{eth, {100, 10}}, {wlan, {300, 30}}},
         1,
         NetworkRates{400, 40}},
        {"a wrapped counter counts its increase",
         {{eth, {nearWrap, nearWrap}}},
         {{eth, {6, 2}}},
         1,
         NetworkRates{12, 8}},
        {"an interface that came is left out",
         {{eth, {0, 0}}},
         {{eth, {100, 0}}, {wlan, {9000, 9000}}},
         1,
         NetworkRates{100, 0}},
        {"an interface that went is left out",
         {{eth, {0, 0}}, {wlan, {0, 0}}},
         {{eth, {100, 0}}},
         1,
         NetworkRates{100, 0}},
        {"no common interface", {{eth, {0, 0}}}, {{wlan, {100, 100}}}, 1, NetworkRates{0, 0}},
        {"no time passed", {{eth, {0, 0}}}, {{eth, {100, 0}}}, 0, std::nullopt},
        {"time went back", {{eth, {0, 0}}}, {{eth, {100, 0}}}, -2, std::nullopt},
        {"not a number", {{eth, {0, 0}}}, {{eth, {100, 0}}}, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    // Comparing the optionals checks the presence of a rate and both directions at once.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NetworkRates::between(row.earlier, row.current, row.seconds), row.rates);
    }
}

// Load can be given at once because a missing earlier sample means "since the counters began". A
// network rate has no such fallback and needs a second sample.
TEST(IslandStatus, firstRefreshPublishesEveryValueButTheNetworkRates)
{
    StatusFixture fixture;
    fixture.answerAll();
    fixture.reader->diskFree = 123'456'789'012;
    fixture.status->refresh();

    EXPECT_EQ(fixture.status->battery(), (BatteryState{0.5, false, true, false}));
    EXPECT_EQ(fixture.status->processorLoad(), 0.5);
    EXPECT_EQ(fixture.status->memoryUsed(), 0.25);
    // Free space is cut down to a multiple of 10,000,000 bytes: 123,456,789,012 becomes
    // 123,450,000,000. Small writes to the disk therefore don't count as changes.
    EXPECT_EQ(fixture.status->diskFree(), 123'450'000'000);
    EXPECT_FALSE(fixture.status->networkRates().has_value());
    EXPECT_EQ(fixture.reader->readings, 5);
}

// A failed battery, memory or disk reading clears its value, because an old one would pass for
// current. Load and rates stay, and so do the samples they are measured from.
TEST(IslandStatus, failedReadingsClearBatteryMemoryAndDiskButKeepProcessorAndNetwork)
{
    StatusFixture fixture;
    fixture.answerAll(0);
    fixture.status->refresh();
    fixture.scheduler.advance(interval);
    fixture.setReceived(2000);
    fixture.status->refresh();
    ASSERT_EQ(fixture.download(), 1000);

    fixture.reader->batteryState.reset();
    fixture.reader->ticks.reset();
    // The sample itself still answers here. Physical memory of 0 makes its used fraction none,
    // which has to clear the value just like a missing sample.
    fixture.reader->memorySample->physicalMemory = 0;
    fixture.reader->diskFree.reset();
    fixture.reader->counters.reset();
    fixture.scheduler.advance(interval);
    fixture.status->refresh();
    EXPECT_FALSE(fixture.status->battery().has_value());
    EXPECT_EQ(fixture.status->processorLoad(), 0.5);
    EXPECT_FALSE(fixture.status->memoryUsed().has_value());
    EXPECT_FALSE(fixture.status->diskFree().has_value());
    EXPECT_EQ(fixture.download(), 1000);

    // The readings before the failures are still the base: 2 s and 4000 bytes since them.
    fixture.reader->ticks = ProcessorTicks{10, 10, 30, 0};
    fixture.setReceived(6000);
    fixture.status->refresh();
    EXPECT_EQ(fixture.status->processorLoad(), 0.0);
    EXPECT_EQ(fixture.download(), 2000);
}

// The second refresh finds no increase in any counter, so there is no new load to compute and the
// earlier one stands.
TEST(IslandStatus, identicalTicksKeepTheLoad)
{
    StatusFixture fixture;
    fixture.answerAll();
    fixture.status->refresh();
    fixture.status->refresh();
    EXPECT_EQ(fixture.status->processorLoad(), 0.5);
}

// Unlike a failed reading, which keeps the old rates, two good readings without time between them
// clear the rates.
TEST(IslandStatus, networkRatesNeedTwoReadingsApartInContinuousTime)
{
    StatusFixture fixture;
    fixture.answerAll(1000);
    fixture.status->refresh();
    fixture.scheduler.advance(2);
    fixture.setReceived(2'001'000);
    fixture.status->refresh();
    EXPECT_EQ(fixture.download(), 1'000'000);

    // No time between two readings: no rate at all.
    fixture.status->refresh();
    EXPECT_FALSE(fixture.status->networkRates().has_value());

    fixture.scheduler.advance(1);
    fixture.setReceived(2'001'100);
    fixture.status->refresh();
    EXPECT_EQ(fixture.download(), 100);

    // A clock that went back gives no rate either.
    fixture.scheduler.manualClock().set(fixture.scheduler.now() - 1);
    fixture.status->refresh();
    EXPECT_FALSE(fixture.status->networkRates().has_value());
}

// The signal comes once per refresh however many values moved, and compares the published values,
// not the raw samples.
TEST(IslandStatus, announcesOnlyRealChanges)
{
    StatusFixture fixture;
    QSignalSpy changes(fixture.status.get(), &IslandStatus::changed);
    // Nothing answers: every value stays none.
    fixture.status->refresh();
    EXPECT_EQ(changes.count(), 0);

    fixture.answerAll();
    fixture.status->refresh();
    // Four values appear in this refresh, yet they are announced together.
    EXPECT_EQ(changes.count(), 1);
    fixture.status->refresh();
    EXPECT_EQ(changes.count(), 1) << "the same sample again";

    // Rounds down to 50,000,000, the value already published.
    fixture.reader->diskFree = 59'999'999;
    fixture.status->refresh();
    EXPECT_EQ(changes.count(), 1) << "free space within the same step";

    struct Row {
        const char* name;
        std::function<void(FakeSystemStatusReader&)> change;
    };
    // The rows share one model and build on each other, so each must differ from the state the
    // previous one left. The processor row adds 10 user ticks and nothing else, taking the load
    // from 0.5 to 1.0; the memory row goes from 100 to 200 of 400 pages.
    const Row rows[] = {
        {"battery", [](FakeSystemStatusReader& r) { r.batteryState->isCharging = true; }},
        {"processor",
         [](FakeSystemStatusReader& r) {
             r.ticks = ProcessorTicks{20, 10, 20, 0};
         }},
        {"memory", [](FakeSystemStatusReader& r) { r.memorySample->wiredPages = 100; }},
        {"disk", [](FakeSystemStatusReader& r) { r.diskFree = 60'000'000; }},
        {"disk fails", [](FakeSystemStatusReader& r) { r.diskFree.reset(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto before = changes.count();
        row.change(*fixture.reader);
        fixture.status->refresh();
        EXPECT_EQ(changes.count(), before + 1);
    }
}

// run() only schedules, so a caller that wants values right away must call refresh() itself. The
// next wait begins when a sample has finished, which keeps slow samples from piling up.
TEST(IslandStatus, runSamplesEveryIntervalAfterThePreviousSample)
{
    StatusFixture fixture;
    fixture.answerAll();
    HubCore::ScheduledTask loop = fixture.status->run();
    EXPECT_EQ(fixture.reader->samples, 0) << "no sample before the first interval";
    fixture.scheduler.advance(interval - 0.01);
    EXPECT_EQ(fixture.reader->samples, 0);
    fixture.scheduler.advance(0.01);
    EXPECT_EQ(fixture.reader->samples, 1);
    fixture.scheduler.advance(interval);
    EXPECT_EQ(fixture.reader->samples, 2);

    // A sample that takes 0.5 s pushes the next one back by as much.
    fixture.reader->onSample = [&] { fixture.scheduler.manualClock().set(fixture.scheduler.now() + 0.5); };
    fixture.scheduler.advance(interval);
    EXPECT_EQ(fixture.reader->samples, 3);
    fixture.reader->onSample = nullptr;
    // The scheduler puts its clock back to where it was asked to go, half a second early.
    EXPECT_DOUBLE_EQ(fixture.scheduler.nextDelay(), interval + 0.5);
    // A single pending task shows that the loop schedules its next wait only after the current
    // sample.
    EXPECT_EQ(fixture.scheduler.pendingCount(), 1u);
}

// The loop lives as long as its handle. Resetting the handle, dropping it or resetting it from
// inside the loop's own announcement must all leave nothing scheduled.
TEST(IslandStatus, aCancelledLoopNeverSamplesAgain)
{
    struct Row {
        const char* name;
        // Ends the loop; it has sampled once.
        std::function<void(StatusFixture&, HubCore::ScheduledTask&)> cancel;
    };
    const Row rows[] = {
        {"reset while it waits",
         [](StatusFixture& f, HubCore::ScheduledTask& loop) {
             f.scheduler.advance(interval / 2);
             loop.reset();
         }},
        {"handle dropped",
         [](StatusFixture&, HubCore::ScheduledTask& loop) { HubCore::ScheduledTask gone = std::move(loop); }},
        {"reset by a view while the sample is announced",
         [](StatusFixture& f, HubCore::ScheduledTask& loop) {
             f.reader->diskFree = 90'000'000;
             // The reset arrives in the middle of a tick, after the sample was taken but before
             // the tick is over. The loop must notice this and not schedule another wait.
             QObject::connect(f.status.get(), &IslandStatus::changed, f.status.get(), [&loop] { loop.reset(); });
             f.scheduler.advance(interval);
             EXPECT_EQ(f.reader->samples, 2);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StatusFixture fixture;
        fixture.answerAll();
        HubCore::ScheduledTask loop = fixture.status->run();
        fixture.scheduler.advance(interval);
        ASSERT_EQ(fixture.reader->samples, 1);
        row.cancel(fixture, loop);
        // Read after the cancellation, because the last row takes a second sample while
        // cancelling.
        const int samples = fixture.reader->samples;
        EXPECT_FALSE(loop.isPending());
        EXPECT_EQ(fixture.scheduler.pendingCount(), 0u);
        fixture.scheduler.advance(10 * interval);
        EXPECT_EQ(fixture.reader->samples, samples);
    }
}

TEST(IslandStatus, loopsEndWithTheModelAndRunAgainFromTheStoredReadings)
{
    StatusFixture fixture;
    fixture.answerAll();
    HubCore::ScheduledTask first = fixture.status->run();
    fixture.scheduler.advance(interval);
    first.reset();

    HubCore::ScheduledTask second = fixture.status->run();
    fixture.reader->ticks = ProcessorTicks{10, 10, 40, 0};
    fixture.scheduler.advance(interval);
    // Against the first loop's ticks only idle grew, by 20, hence 0. Counted from the beginning it
    // would be 20 of 60.
    EXPECT_EQ(fixture.status->processorLoad(), 0.0) << "the ticks of the first loop are the base";

    // The model goes while `second` is still held. Advancing must not run the loop on a destroyed
    // model, and resetting the handle afterwards must still work.
    fixture.status.reset();
    fixture.scheduler.advance(10 * interval);
    second.reset();
}

// A rate is computed only from counters at most two intervals old. The 4,000,000 bytes give
// 2,000,000 per second over 2 s and 1,000,000 over 4 s; beyond that the earlier rate of 1000
// stays, as a long average would say little about the present.
TEST(IslandStatus, countersOlderThanTwoIntervalsStartAfresh)
{
    struct Row {
        const char* name;
        double age;
        // What the 4,000,000 bytes counted meanwhile become; -1 leaves the earlier rate.
        double download;
    };
    const Row rows[] = {
        {"one interval", interval, 2'000'000},
        {"exactly two intervals", 2 * interval, 1'000'000},
        {"just past two intervals", 2 * interval + 0.01, 1000},
        {"the strip was closed for a minute", 60, 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StatusFixture fixture;
        fixture.answerAll(0);
        fixture.status->refresh();
        fixture.scheduler.advance(1);
        fixture.setReceived(1000);
        fixture.status->refresh();
        ASSERT_EQ(fixture.download(), 1000);

        fixture.scheduler.advance(row.age);
        fixture.setReceived(4'001'000);
        fixture.status->refresh();
        EXPECT_EQ(fixture.download(), row.download);

        // The new counters are the base of the next rate either way.
        fixture.scheduler.advance(1);
        fixture.setReceived(4'001'500);
        fixture.status->refresh();
        EXPECT_EQ(fixture.download(), 500);
    }
}

TEST(IslandStatus, reopenedStripDoesNotShowTheAverageSinceItClosed)
{
    StatusFixture fixture;
    fixture.answerAll(0);
    fixture.status->refresh();
    HubCore::ScheduledTask loop = fixture.status->run();
    fixture.setReceived(2000);
    fixture.scheduler.advance(interval);
    ASSERT_EQ(fixture.download(), 1000);
    loop.reset();

    // Closed for an hour while more than 4 GiB went through: the counter wrapped past its old value.
    fixture.scheduler.advance(3600);
    // Lower than the stored 2000, so it would read as a wrap: 4,294,966,296 bytes over 3600 s, or
    // about 1.19 million per second. The age of the stored counters keeps that figure from being
    // published.
    fixture.setReceived(1000);
    // This refresh stores new counters as the base, so the loop's first sample can already give a
    // rate: 600 bytes over 2 s.
    fixture.status->refresh();
    loop = fixture.status->run();
    EXPECT_EQ(fixture.download(), 1000) << "the rate before closing stays until there is a fresh one";

    fixture.setReceived(1000 + 2 * 300);
    fixture.scheduler.advance(interval);
    EXPECT_EQ(fixture.download(), 300);
}

TEST(DownloadsFolder, usesTheGivenLocationOrTheUsersDownloads)
{
    EXPECT_EQ(DownloadsFolder(QStringLiteral("/srv/incoming")).location(), QStringLiteral("/srv/incoming"));

    // The default location depends on the machine, so only its form is checked: absolute and not
    // empty.
    const DownloadsFolder standard;
    EXPECT_TRUE(QDir::isAbsolutePath(standard.location()));
    EXPECT_FALSE(standard.location().isEmpty());
}
