#include <ModuleServerMonitor/Monitoring/ThresholdEvaluator.h>

#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;
using HubCore::HubStatus;
using Case = ServerIssue::Kind::Case;

namespace {

const QDateTime now(QDate(2026, 5, 4), QTime(10, 0), QTimeZone::utc());

class ThresholdEvaluatorTest : public testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

ServerSnapshot reachableWith(ServerMetrics metrics)
{
    ServerSnapshot snapshot;
    snapshot.reachability = Reachability::reachable();
    snapshot.metrics = std::move(metrics);
    return snapshot;
}

ServerMetrics healthyMetrics()
{
    ServerMetrics metrics;
    metrics.memoryTotal = 100;
    metrics.memoryAvailable = 100;
    return metrics;
}

QDateTime in(qint64 days, qint64 hours = 0, qint64 seconds = 0)
{
    return now.addSecs(days * 86'400 + hours * 3'600 + seconds);
}

} // namespace

TEST_F(ThresholdEvaluatorTest, disksAndMemoryWarnFromATenthBelowTheLimitAndAreCriticalAtIt)
{
    struct Row {
        std::uint64_t usedPercent;
        double limit;
        std::optional<HubStatus> expected;
        const char* value;
    };
    const Row rows[] = {
        {90, 0.9, HubStatus::critical, "90%"}, {100, 0.9, HubStatus::critical, "100%"},
        {80, 0.9, HubStatus::warning, "80%"},  {89, 0.9, HubStatus::warning, "89%"},
        {79, 0.9, std::nullopt, ""},           {0, 0.9, std::nullopt, ""},
        {0, 0.1, HubStatus::warning, "0%"},    {50, 0.5, HubStatus::critical, "50%"},
        {99, 2.0, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.usedPercent << "% against " << row.limit);
        ServerMetrics disk = healthyMetrics();
        disk.disks = {{QStringLiteral("/srv"), row.usedPercent, 100 - row.usedPercent}};
        if (row.usedPercent == 0)
            disk.disks[0].available = 0;
        ServerMetrics memory;
        memory.memoryTotal = 100;
        memory.memoryAvailable = 100 - row.usedPercent;

        const auto diskIssues = ThresholdEvaluator::issues(reachableWith(disk), {.disk = row.limit}, now);
        const auto memoryIssues = ThresholdEvaluator::issues(reachableWith(memory), {.memory = row.limit}, now);
        if (!row.expected) {
            EXPECT_TRUE(diskIssues.isEmpty());
            EXPECT_TRUE(memoryIssues.isEmpty());
            continue;
        }
        ASSERT_EQ(diskIssues.size(), 1);
        EXPECT_EQ(diskIssues[0],
                  (ServerIssue{ServerIssue::Kind::disk("/srv"), *row.expected, QString::fromUtf8(row.value)}));
        ASSERT_EQ(memoryIssues.size(), 1);
        EXPECT_EQ(memoryIssues[0],
                  (ServerIssue{ServerIssue::Kind::memory(), *row.expected, QString::fromUtf8(row.value)}));
    }
}

TEST_F(ThresholdEvaluatorTest, expiryBandsCountWholeDaysRoundedDown)
{
    struct Row {
        const char* name;
        bool isCertificate;
        QDateTime expiresAt;
        std::optional<HubStatus> expected;
        const char* value;
        Thresholds thresholds{};
    };
    const Row rows[] = {
        {"certificate in exactly 14 days", true, in(14), HubStatus::warning, "14d"},
        {"certificate in 13 days 23 hours", true, in(13, 23), HubStatus::critical, "13d"},
        {"certificate in 27 days 23 hours", true, in(27, 23), HubStatus::warning, "27d"},
        {"certificate in 28 days", true, in(28), std::nullopt, ""},
        {"certificate one second past expiry", true, in(0, 0, -1), HubStatus::critical, "0d"},
        {"certificate long expired", true, in(-400), HubStatus::critical, "0d"},
        // Rounded down, not towards zero: a second past the end is day -1, below a limit of 0.
        {"a second past the end against a limit of 0",
         true,
         in(0, 0, -1),
         HubStatus::critical,
         "0d",
         {.certificateDays = 0}},
        {"the very end against a limit of 0", true, in(0), std::nullopt, "", {.certificateDays = 0}},
        {"domain one second short of 30 days", false, in(30, 0, -1), HubStatus::critical, "29d"},
        {"domain in 30 days", false, in(30), HubStatus::warning, "30d"},
        {"domain in 59 days", false, in(59), HubStatus::warning, "59d"},
        {"domain in 60 days", false, in(60), std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ServerSnapshot snapshot;
        if (row.isCertificate)
            snapshot.certificates = {{QStringLiteral("a.example"), row.expiresAt, now, false}};
        else
            snapshot.domains = {{QStringLiteral("a.example"), row.expiresAt, now, false, false}};
        const auto issues = ThresholdEvaluator::issues(snapshot, row.thresholds, now);
        if (!row.expected) {
            EXPECT_TRUE(issues.isEmpty());
            continue;
        }
        ASSERT_EQ(issues.size(), 1);
        const auto kind = row.isCertificate ? ServerIssue::Kind::certificate("a.example")
                                            : ServerIssue::Kind::domain("a.example");
        EXPECT_EQ(issues[0], (ServerIssue{kind, *row.expected, QString::fromUtf8(row.value)}));
    }
}

TEST_F(ThresholdEvaluatorTest, reachabilityComesFirstAndHidesStaleMetrics)
{
    ServerMetrics full = healthyMetrics();
    full.disks = {{QStringLiteral("/"), 100, 0}};
    full.memoryAvailable = 0;

    ServerSnapshot lost = reachableWith(full);
    lost.reachability = Reachability::unreachable(ServerFailure::Kind::hostNotFound);
    lost.http = {{QUuid::createUuid(), QStringLiteral("https://x.example"), std::nullopt, 200, std::nullopt}};
    EXPECT_EQ(ThresholdEvaluator::issues(lost, {}, now),
              (QList<ServerIssue>{
                  {ServerIssue::Kind::unreachable(), HubStatus::critical, {}},
                  {ServerIssue::Kind::http("https://x.example"), HubStatus::critical, QStringLiteral("\u2013")}}));

    ServerSnapshot denied = lost;
    denied.reachability = Reachability::unreachable(ServerFailure::Kind::localNetworkDenied);
    denied.http.clear();
    EXPECT_EQ(ThresholdEvaluator::issues(denied, {}, now),
              (QList<ServerIssue>{{ServerIssue::Kind::localNetwork(), HubStatus::warning, {}}}));

    ServerSnapshot unknown = reachableWith(full);
    unknown.reachability = Reachability{};
    EXPECT_TRUE(ThresholdEvaluator::issues(unknown, {}, now).isEmpty());

    ServerSnapshot noMetrics;
    noMetrics.reachability = Reachability::reachable();
    noMetrics.certificates = {{QStringLiteral("c.example"), in(1), now, false},
                              {QStringLiteral("failed.example"), std::nullopt, now, true}};
    const auto issues = ThresholdEvaluator::issues(noMetrics, {}, now);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].kind, ServerIssue::Kind::certificate("c.example"));
}

TEST_F(ThresholdEvaluatorTest, issuesComeInTheirFixedOrder)
{
    ServerMetrics metrics = healthyMetrics();
    metrics.disks = {{QStringLiteral("/"), 95, 5}, {QStringLiteral("/ok"), 1, 99}, {QStringLiteral("/data"), 85, 15}};
    metrics.memoryAvailable = 7;
    ServerSnapshot snapshot = reachableWith(metrics);
    snapshot.http = {{QUuid::createUuid(), QStringLiteral("https://a.example"), 503, 200, 0.2},
                     {QUuid::createUuid(), QStringLiteral("https://b.example"), 200, 200, 0.1}};
    snapshot.domains = {{QStringLiteral("d.example"), in(3), now, true, false}};
    snapshot.certificates = {{QStringLiteral("c.example"), in(20), now, false}};

    const QList<ServerIssue> expected{
        {ServerIssue::Kind::disk("/"), HubStatus::critical, QStringLiteral("95%")},
        {ServerIssue::Kind::disk("/data"), HubStatus::warning, QStringLiteral("85%")},
        {ServerIssue::Kind::memory(), HubStatus::critical, QStringLiteral("93%")},
        {ServerIssue::Kind::certificate("c.example"), HubStatus::warning, QStringLiteral("20d")},
        {ServerIssue::Kind::domain("d.example"), HubStatus::critical, QStringLiteral("3d")},
        {ServerIssue::Kind::http("https://a.example"), HubStatus::critical, QStringLiteral("503")},
    };
    const auto issues = ThresholdEvaluator::issues(snapshot, {}, now);
    EXPECT_EQ(issues, expected);
    EXPECT_EQ(ThresholdEvaluator::overallStatus(issues), HubStatus::critical);
    EXPECT_EQ(ThresholdEvaluator::overallStatus({}), HubStatus::ok);
    EXPECT_EQ(ThresholdEvaluator::overallStatus({expected[1], expected[3]}), HubStatus::warning);
    EXPECT_EQ(ThresholdEvaluator::overallStatus({expected[1], expected[0]}), HubStatus::critical);
}

TEST(ServerIssue, kindsDifferByTheirSubjectAndHaveShortLabels)
{
    using Kind = ServerIssue::Kind;
    const QSet<Kind> kinds{Kind::disk("/"),   Kind::disk("/data"), Kind::disk("/"), Kind::certificate("/"),
                           Kind::domain("/"), Kind::http("/"),     Kind::memory(),  Kind::memory()};
    EXPECT_EQ(kinds.size(), 6);
    EXPECT_NE(Kind::certificate("a.example"), Kind::domain("a.example"));

    struct Row {
        Kind kind;
        const char* label;
    };
    const Row rows[] = {
        {Kind::unreachable(), "No response"},
        {Kind::localNetwork(), "Local network"},
        {Kind::disk("/x"), "Disk"},
        {Kind::memory(), "RAM"},
        {Kind::certificate("a"), "SSL"},
        {Kind::domain("a"), "Domain"},
        {Kind::http("u"), "HTTP"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.kind.label(), QString::fromUtf8(row.label));
    }
}
