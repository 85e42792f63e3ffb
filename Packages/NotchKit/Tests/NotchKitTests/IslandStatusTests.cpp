#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/SystemEvents/DownloadsFolder.h>

#include <QDir>

#include <gtest/gtest.h>

using namespace NotchKit;

namespace {

struct CountingReader final : SystemStatusReading {
    int* reads;
    explicit CountingReader(int* counter) : reads(counter) {}
    std::optional<ProcessorTicks> processorTicks() override { return ++*reads, ProcessorTicks{1, 1, 1, 1}; }
    std::optional<MemorySample> memory() override { return ++*reads, MemorySample{}; }
    std::optional<BatteryState> battery() override { return ++*reads, BatteryState{}; }
    std::optional<std::int64_t> diskFreeBytes() override { return ++*reads, 1; }
    std::optional<QHash<QString, InterfaceCounters>> networkCounters() override
    {
        return ++*reads, QHash<QString, InterfaceCounters>{};
    }
};

} // namespace

TEST(IslandStatus, startsEmptyWithoutSampling)
{
    int reads = 0;
    const IslandStatus status(std::make_unique<CountingReader>(&reads));
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(status.battery().has_value());
    EXPECT_FALSE(status.processorLoad().has_value());
    EXPECT_FALSE(status.memoryUsed().has_value());
    EXPECT_FALSE(status.diskFree().has_value());
    EXPECT_FALSE(status.networkRates().has_value());
}

TEST(DownloadsFolder, usesTheGivenLocationOrTheUsersDownloads)
{
    EXPECT_EQ(DownloadsFolder(QStringLiteral("/srv/incoming")).location(), QStringLiteral("/srv/incoming"));

    const DownloadsFolder standard;
    EXPECT_TRUE(QDir::isAbsolutePath(standard.location()));
    EXPECT_FALSE(standard.location().isEmpty());
}
