/*
 * Checks the arithmetic and comparisons of the result models on plain values, without servers or
 * an event loop. Tables of inputs drive the fraction tests, with the extremes that could divide by
 * zero, wrap around or leave the range 0 to 1. The later tests cover how a disk is chosen, when a
 * status counts as healthy, and that snapshots differ as soon as one carried value does.
 */
#include <ModuleServerMonitor/Models/HTTPStatus.h>
#include <ModuleServerMonitor/Models/ServerCheckResult.h>
#include <ModuleServerMonitor/Models/ServerSnapshot.h>

#include <gtest/gtest.h>

#include <limits>

using namespace ModuleServerMonitor;

namespace {

constexpr std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max();
// 2^63: two of these add up to 2^64, one more than 64 bits can hold.
constexpr std::uint64_t halfRange = std::uint64_t{1} << 63;

} // namespace

TEST(CheckResults, processorFractionIsLoadPerProcessorWithinZeroAndOne)
{
    struct Row {
        double load;
        std::int64_t cpus;
        double expected;
    };
    // 3.0 on 2 processors is 1.5 and is cut to 1. A count of 0 or below is taken as one processor,
    // so 0.5 stays 0.5. A negative load and NaN both end at 0.
    const Row rows[] = {
        {3.0, 2, 1.0},
        {0.5, 0, 0.5},
        {0.5, -4, 0.5},
        {0.0, 4, 0.0},
        {-1.0, 4, 0.0},
        {1.0, 4, 0.25},
        {std::numeric_limits<double>::quiet_NaN(), 2, 0.0},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, since all rows share the same expectation line.
        SCOPED_TRACE(testing::Message() << row.load << " on " << row.cpus);
        ServerMetrics metrics;
        metrics.load1 = row.load;
        metrics.cpuCount = row.cpus;
        EXPECT_DOUBLE_EQ(metrics.cpuLoadFraction(), row.expected);
    }
}

TEST(CheckResults, memoryAndDiskFractionsSurviveZeroTotalsAndHugeCounts)
{
    struct MemoryRow {
        std::uint64_t total;
        std::uint64_t available;
        double expected;
    };
    // 25 of 100 available leaves 75 / 100 = 0.75. More available than the total gives 0, where an
    // unsigned 100 - 200 would wrap to a huge number. A total of 0 gives 0 instead of a division
    // by zero.
    const MemoryRow memoryRows[] = {
        {0, 0, 0.0}, {0, 5, 0.0}, {100, 200, 0.0}, {100, 100, 0.0}, {100, 25, 0.75}, {maxBytes, 0, 1.0},
    };
    for (const MemoryRow& row : memoryRows) {
        SCOPED_TRACE(testing::Message() << "memory " << row.total << " / " << row.available);
        ServerMetrics metrics;
        metrics.memoryTotal = row.total;
        metrics.memoryAvailable = row.available;
        EXPECT_DOUBLE_EQ(metrics.memoryUsedFraction(), row.expected);
    }

    struct DiskRow {
        std::uint64_t used;
        std::uint64_t available;
        double expected;
    };
    // The fraction is used / (used + available), so 80 and 20 give 0.8. An empty pair gives 0, not
    // NaN.
    const DiskRow diskRows[] = {
        {0, 0, 0.0},
        {0, 10, 0.0},
        {10, 0, 1.0},
        {80, 20, 0.8},
        // Sums past 2^64: a 64-bit sum would wrap to 0 or to a tiny number.
        {halfRange, halfRange, 0.5},
        {maxBytes, maxBytes, 0.5},
        {maxBytes, 1, 1.0},
        {1, maxBytes, 0.0},
    };
    for (const DiskRow& row : diskRows) {
        SCOPED_TRACE(testing::Message() << "disk " << row.used << " + " << row.available);
        // A small tolerance is needed as the extreme rows are not exact: 1 out of about 1.8e19 is
        // tiny but not 0.
        EXPECT_NEAR((DiskUsage{QStringLiteral("/"), row.used, row.available}.usedFraction()), row.expected, 1e-12);
    }
}

TEST(CheckResults, fullestDiskIsTheFirstOfTheFullest)
{
    ServerMetrics metrics;
    // Without disks there is no answer at all, which differs from a disk that is 0 % full.
    EXPECT_EQ(metrics.fullestDisk(), std::nullopt);

    // /data and /backup are both 0.8 full (80 of 100 and 8 of 10): the share counts, not the size,
    // and the earlier entry wins the tie.
    metrics.disks = {{"/", 50, 50}, {"/data", 80, 20}, {"/backup", 8, 2}, {"/empty", 0, 0}};
    ASSERT_TRUE(metrics.fullestDisk());
    EXPECT_EQ(metrics.fullestDisk()->mountPoint, QStringLiteral("/data"));

    // Disks of size 0 count as 0 full and are not skipped, so the first one is still returned.
    metrics.disks = {{"/empty", 0, 0}, {"/also-empty", 0, 0}};
    EXPECT_EQ(metrics.fullestDisk()->mountPoint, QStringLiteral("/empty"));
}

TEST(CheckResults, healthyOnlyWithTheExpectedStatusCode)
{
    // Starts without a received status code, which must not pass as healthy.
    HTTPStatus status{QUuid::createUuid(), QStringLiteral("x"), std::nullopt, 200, std::nullopt};
    EXPECT_FALSE(status.isHealthy());
    // 204 is a success code too, but it is not the expected 200; an exact match is required.
    status.statusCode = 204;
    EXPECT_FALSE(status.isHealthy());
    status.statusCode = 200;
    EXPECT_TRUE(status.isHealthy());
    // With the expectation moved to 204, the code refused above is accepted.
    status.expectedStatus = 204;
    status.statusCode = 204;
    EXPECT_TRUE(status.isHealthy());
}

TEST(CheckResults, snapshotsAndFailuresCompareByEveryCarriedValue)
{
    EXPECT_EQ(ServerSnapshot{}, ServerSnapshot{});
    EXPECT_EQ(ServerSnapshot{}.reachability.state(), Reachability::State::unknown);

    ServerSnapshot failing;
    // Changes a single counter and leaves the rest at its default, so the difference can come from
    // nowhere else.
    failing.consecutiveFailures = 1;
    EXPECT_NE(failing, ServerSnapshot{});

    using Kind = ServerFailure::Kind;
    // Two failures of different kinds differ although both mean out of reach; a comparison of the
    // state alone would miss that.
    EXPECT_NE(Reachability::unreachable(Kind::hostNotFound), Reachability::unreachable(Kind::unreachable));
    EXPECT_EQ(Reachability::unreachable(Kind::hostNotFound), Reachability::unreachable(Kind::hostNotFound));
    // For this kind the message is part of the value: same kind, other text, not equal.
    EXPECT_NE(ServerFailure::other(QStringLiteral("a")), ServerFailure::other(QStringLiteral("b")));
    EXPECT_EQ(ServerFailure::other(QStringLiteral("a")), ServerFailure::other(QStringLiteral("a")));
    EXPECT_NE(Reachability::reachable(), Reachability{});

    ServerSnapshot withMetrics;
    // Metrics that are present but all at their defaults are not the same as no metrics.
    withMetrics.metrics = ServerMetrics{};
    EXPECT_NE(withMetrics, ServerSnapshot{});
    // Copied from the snapshot above, so the disk list is the one difference and the comparison
    // has to reach into the metrics.
    ServerSnapshot otherDisk = withMetrics;
    otherDisk.metrics->disks = {{"/", 1, 1}};
    EXPECT_NE(otherDisk, withMetrics);

    // "Not run" differs from "run over no domains".
    ServerCheckResult result;
    EXPECT_FALSE(result.certificates.has_value());
    // An empty list still fills the optional, so callers must ask has_value() and not whether the
    // list is empty.
    result.certificates = QList<CertificateStatus>{};
    EXPECT_TRUE(result.certificates.has_value());
}
