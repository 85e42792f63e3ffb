#include "ModuleFixtures.h"
#include "MonitorFixtures.h"

#include <ModuleServerMonitor/Commands/ServerStatusSummary.h>
#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/ServerMonitorModule.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <TestSupport/FakeSleepWakeSource.h>
#include <TestSupport/TestServices.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;
using HubCore::CommandOutcome;
using HubCore::HubStatus;

TEST(ServerStatusSummary, condensesTheServersIntoOneSentence)
{
    const auto ok = [](const QString& name) { return ServerReport{name, HubStatus::ok, std::nullopt}; };
    const auto unchecked = [](const QString& name) { return ServerReport{name, std::nullopt, std::nullopt}; };
    const auto problem = [](const QString& name, HubStatus status, std::optional<QString> issue) {
        return ServerReport{name, status, issue};
    };
    struct Case {
        const char* name;
        QList<ServerReport> reports;
        CommandOutcome expected;
    };
    const Case cases[] = {
        {"none", {}, {"No servers have been added yet. Add one in Brimvale settings.", "Servers", "None added"}},
        {"one ok", {ok("Web")}, {"Web is fine.", "Web", "Fine", HubStatus::ok}},
        {"three ok", {ok("A"), ok("B"), ok("C")}, {"All 3 servers are fine.", "3 servers", "All fine", HubStatus::ok}},
        {"one unchecked",
         {ok("A"), unchecked("B")},
         {"The servers are still being checked. The island will show any problem.", "2 servers", "Checking…"}},
        {"a warning outranks an unchecked server",
         {unchecked("A"), problem("B", HubStatus::warning, "RAM 85%")},
         {"B: RAM 85%.", "B", "RAM 85%", HubStatus::warning}},
        {"critical first, one more",
         {problem("A", HubStatus::warning, "Disk 85%"), problem("B", HubStatus::critical, "No response")},
         {"B: No response. Another server also needs attention.", "B", "No response", HubStatus::critical}},
        {"critical first, two more",
         {problem("A", HubStatus::warning, "Disk 85%"), problem("B", HubStatus::critical, "No response"),
          problem("C", HubStatus::critical, "SSL 3")},
         {"B: No response. 2 other servers also need attention.", "B", "No response", HubStatus::critical}},
        {"no issue text",
         {problem("A", HubStatus::critical, std::nullopt)},
         {"A: Needs attention.", "A", "Needs attention", HubStatus::critical}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerStatusSummary::outcome(c.reports), c.expected);
    }
}

namespace {

struct ModuleFixture {
    ModuleFixture()
    {
        services.makeRegistry([this](const NotchKit::AppServices& made) {
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            modules.push_back(std::make_unique<ServerMonitorModule>(ModuleFixtures::environment(
                *made.defaults, *made.scheduler, *made.activityCenter, &sleepWake, checker)));
            module = static_cast<ServerMonitorModule*>(modules.back().get());
            monitor = &module->monitor();
            store = &monitor->store();
            return modules;
        });
    }
    ~ModuleFixture() { services.registry.reset(); }

    void turn(bool on)
    {
        (void)services.registry->setEnabled(on, QString(ServerMonitorModule::moduleID));
        services.scheduler.runDue();
    }
    std::optional<CommandOutcome> report(double timeout)
    {
        std::optional<CommandOutcome> answer;
        module->commands().reportStatus(timeout, [&answer](const CommandOutcome& outcome) { answer = outcome; });
        return answer;
    }

    TestSupport::TestServices services;
    TestSupport::FakeSleepWakeSource sleepWake;
    TestSupport::FakeServerChecker* checker = nullptr;
    ServerStore* store = nullptr;
    ServerMonitor* monitor = nullptr;
    ServerMonitorModule* module = nullptr;
};

} // namespace

TEST(ServerMonitorModule, reportsAfterFirstResultsOrItsDeadline)
{
    ModuleFixture f;
    f.store->add(MonitorFixtures::server(QStringLiteral("Web")));
    f.checker->metrics = {ServerMetrics{}, 2};

    SCOPED_TRACE("stopped: no wait, whatever the timeout");
    auto answer = f.report(6);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->detail, QStringLiteral("Checking…"));

    f.turn(true);
    SCOPED_TRACE("a timeout of 0 does not wait");
    answer = f.report(0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->detail, QStringLiteral("Checking…"));

    SCOPED_TRACE("two overlapping reports, each answered once its results are in");
    int answers = 0;
    std::optional<CommandOutcome> first;
    f.module->commands().reportStatus(6, [&](const CommandOutcome& outcome) { first = outcome, ++answers; });
    f.module->commands().reportStatus(6, [&](const CommandOutcome&) { ++answers; });
    f.services.scheduler.advance(1.9);
    EXPECT_EQ(answers, 0);
    f.services.scheduler.advance(0.2);
    EXPECT_EQ(answers, 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, CommandOutcome(QStringLiteral("Web is fine."), QStringLiteral("Web"), QStringLiteral("Fine"),
                                     HubStatus::ok));
    EXPECT_EQ(f.module->commands().pendingReports(), 0u);

    SCOPED_TRACE("the deadline ends a wait for a server that never answers");
    f.store->add(MonitorFixtures::server(QStringLiteral("Slow")));
    f.checker->metrics = {ServerMetrics{}, 60};
    answers = 0;
    f.module->commands().reportStatus(6, [&](const CommandOutcome& outcome) { first = outcome, ++answers; });
    f.services.scheduler.advance(5.95);
    EXPECT_EQ(answers, 0);
    f.services.scheduler.advance(0.1);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(first->title, QStringLiteral("2 servers"));
    EXPECT_EQ(first->detail, QStringLiteral("Checking…"));
}

TEST(ServerMonitorModule, turningItOffDismissesItsAlertsAndReplies)
{
    ModuleFixture f;
    EXPECT_EQ(f.module->requiredPermissions(), QList<HubCore::HubPermission>{HubCore::HubPermission::notifications});
    EXPECT_FALSE(f.module->isEnabled());
    f.store->add(MonitorFixtures::server(QStringLiteral("Web")));
    f.checker->metrics = {std::unexpected(ServerFailure(ServerFailure::Kind::unreachable)), 0};
    f.turn(true);
    f.services.scheduler.advance(15);
    ASSERT_TRUE(f.services.activityCenter.current());
    EXPECT_EQ(f.services.activityCenter.current()->message(), QStringLiteral("No response"));
    EXPECT_FALSE(f.services.activityCenter.current()->duration().has_value());

    const auto answer = f.report(0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sentence, QStringLiteral("Web: No response."));
    EXPECT_EQ(f.services.activityCenter.pendingCount(), 1u);

    f.turn(false);
    EXPECT_FALSE(f.services.activityCenter.current());
    EXPECT_EQ(f.services.activityCenter.pendingCount(), 0u);
    EXPECT_TRUE(f.monitor->snapshots().isEmpty());

    SCOPED_TRACE("on again, the servers and settings are still there");
    f.turn(true);
    EXPECT_EQ(f.store->servers().size(), 1);
    EXPECT_EQ(f.checker->calls.size(), 3);
}
