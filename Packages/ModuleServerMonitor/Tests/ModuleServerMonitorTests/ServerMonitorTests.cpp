#include "MonitorFixtures.h"

#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeServerChecker.h>
#include <TestSupport/FakeSleepWakeSource.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Presence/LogindPresenceSource.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;

namespace {

const ServerFailure down(ServerFailure::Kind::unreachable);

struct MonitorFixture {
    explicit MonitorFixture(HubCore::SleepWakeSource* wakeSource = nullptr)
        : monitor(store, QStringLiteral("serverMonitor"), checker, poster, scheduler,
                  wakeSource ? wakeSource : &sleepWake)
    {
    }

    Server add(const QString& name, const QString& host)
    {
        Server made = MonitorFixtures::server(name, host);
        store.add(made);
        return made;
    }
    int metricsCalls(const QString& host = {}) const
    {
        int count = 0;
        for (const QString& call : checker.calls)
            if (call.startsWith(QStringLiteral("metrics "))
                && (host.isEmpty() || call == QStringLiteral("metrics ") + host))
                ++count;
        return count;
    }
    int callsStarting(const QString& prefix) const
    {
        return static_cast<int>(std::count_if(checker.calls.begin(), checker.calls.end(),
                                              [&](const QString& call) { return call.startsWith(prefix); }));
    }
    // Moves virtual time on until the next metrics call; the seconds it took.
    double untilNextCheck()
    {
        const double from = scheduler.now();
        const int before = metricsCalls();
        for (int guard = 0; guard < 100 && metricsCalls() == before; ++guard) {
            const double next = scheduler.nextDelay();
            if (next < 0)
                return -1;
            scheduler.advance(next);
        }
        return scheduler.now() - from;
    }

    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    ServerStore store{defaults};
    TestSupport::FakeServerChecker checker{scheduler};
    TestSupport::FakeActivityPoster poster;
    TestSupport::FakeSleepWakeSource sleepWake;
    ServerMonitor monitor;
};

} // namespace

TEST(ServerMonitor, backsOffAfterFailuresForEveryOfferedInterval)
{
    struct Case {
        double interval;
        std::vector<double> gaps; // after failures 1, 2, 3, ... in a row
    };
    const Case cases[] = {
        {30, {15, 60, 120, 240, 480, 600, 600}},
        {60, {15, 120, 240, 480, 600, 600, 600}},
        {300, {15, 600, 600, 600, 600, 600, 600}},
        {900, {15, 900, 900, 900, 900, 900, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        MonitorFixture f;
        f.store.setCheckInterval(c.interval);
        const Server server = f.add(QStringLiteral("Web"), QStringLiteral("web.example"));
        f.checker.metrics = {std::unexpected(down), 0};
        f.monitor.start();
        f.scheduler.runDue();
        ASSERT_EQ(f.metricsCalls(), 1);
        for (double gap : c.gaps)
            EXPECT_DOUBLE_EQ(f.untilNextCheck(), gap);
        EXPECT_EQ(f.monitor.snapshot(server.id).consecutiveFailures, 8);

        SCOPED_TRACE("the first success brings the interval back");
        f.checker.metrics = {ServerMetrics{}, 0};
        f.untilNextCheck();
        EXPECT_DOUBLE_EQ(f.untilNextCheck(), c.interval);
        EXPECT_EQ(f.monitor.snapshot(server.id).consecutiveFailures, 0);
        // Between passes only the loop's one sleep is armed.
        EXPECT_EQ(f.scheduler.pendingCount(), 1u);
    }
}

TEST(ServerMonitor, runsDailyChecksOnceADayAndKeepsTheirResultsThroughFailures)
{
    MonitorFixture f;
    Server server = MonitorFixtures::server(QStringLiteral("Shop"), QStringLiteral("shop.example"));
    server.domains = {{QUuid::createUuid(), QStringLiteral("shop.example"), std::nullopt}};
    f.store.add(server);
    f.checker.certificates[QStringLiteral("shop.example")] = {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), 0};
    f.monitor.start();
    f.scheduler.runDue();
    EXPECT_EQ(f.callsStarting(QStringLiteral("certificate")), 1);
    ASSERT_EQ(f.monitor.snapshot(server.id).certificates.size(), 1);

    SCOPED_TRACE("a failed check drops the metrics, not the daily results");
    f.checker.metrics = {std::unexpected(down), 0};
    f.untilNextCheck();
    EXPECT_FALSE(f.monitor.snapshot(server.id).metrics);
    EXPECT_EQ(f.monitor.snapshot(server.id).certificates.size(), 1);
    f.checker.metrics = {ServerMetrics{}, 0};
    f.untilNextCheck(); // back on the 60 s rhythm from here: 15 s + 15 s gone

    SCOPED_TRACE("exactly a day after the last daily check");
    const double dailyAt = 1000 + ServerMonitor::dailyCheckInterval;
    f.scheduler.advance(dailyAt - 1 - f.scheduler.now());
    EXPECT_EQ(f.callsStarting(QStringLiteral("certificate")), 1);
    f.scheduler.advance(dailyAt + 60 - f.scheduler.now());
    EXPECT_EQ(f.callsStarting(QStringLiteral("certificate")), 2);
}

TEST(ServerMonitor, dropsResultsOfEditedRemovedOrStoppedServers)
{
    MonitorFixture f;
    Server web = f.add(QStringLiteral("Web"), QStringLiteral("web.example"));
    const Server db = f.add(QStringLiteral("DB"), QStringLiteral("db.example"));
    f.checker.metrics = {ServerMetrics{}, 5};
    f.monitor.start();
    f.scheduler.runDue();
    ASSERT_EQ(f.monitor.checksInFlight(), 2u);

    SCOPED_TRACE("renamed mid-check: the old run stops and the new name is checked");
    web.name = QStringLiteral("Web 2");
    f.store.update(web);
    f.store.remove(db.id);
    EXPECT_EQ(f.checker.cancelledCalls, 2);
    f.scheduler.advance(ServerMonitor::restartCoalescing);
    f.scheduler.advance(5);
    EXPECT_EQ(f.monitor.snapshots().size(), 1);
    EXPECT_TRUE(f.monitor.status(web.id).has_value());
    EXPECT_FALSE(f.monitor.status(db.id).has_value());
    EXPECT_EQ(f.metricsCalls(QStringLiteral("db.example")), 1);

    SCOPED_TRACE("removal dismisses the down peek");
    f.checker.metrics = {std::unexpected(down), 0};
    f.monitor.checkNow(web.id);
    f.scheduler.runDue();
    f.untilNextCheck();
    ASSERT_EQ(f.poster.posted.size(), 1u);
    f.store.remove(web.id);
    EXPECT_EQ(f.poster.dismissedIDs, std::vector<QUuid>{f.poster.posted.back().id()});
    EXPECT_TRUE(f.monitor.snapshots().isEmpty());

    SCOPED_TRACE("a result after stop leaves no trace");
    const Server late = f.add(QStringLiteral("Late"), QStringLiteral("late.example"));
    f.checker.metrics = {ServerMetrics{}, 5};
    f.scheduler.advance(ServerMonitor::restartCoalescing);
    ASSERT_EQ(f.monitor.checksInFlight(), 1u);
    QSignalSpy snapshots(&f.monitor, &ServerMonitor::snapshotsChanged);
    f.monitor.stop();
    f.scheduler.advance(3600);
    EXPECT_EQ(snapshots.count(), 0);
    EXPECT_EQ(f.monitor.snapshot(late.id), ServerSnapshot{});
    EXPECT_EQ(f.poster.dismissedModules, std::vector<QString>{QStringLiteral("serverMonitor")});
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    const int calls = f.metricsCalls();
    f.monitor.checkNow();
    f.sleepWake.wake();
    f.scheduler.advance(3600);
    EXPECT_EQ(f.metricsCalls(), calls);
}

TEST(ServerMonitor, closesTheKeptConnectionOfAnEditedOrRemovedServerAndEveryOneOnStop)
{
    MonitorFixture f;
    Server web = f.add(QStringLiteral("Web"), QStringLiteral("web.example"));
    Server db = f.add(QStringLiteral("DB"), QStringLiteral("db.example"));
    // Another server on the same user, host and port shares the web server's login.
    Server status = f.add(QStringLiteral("Status"), QStringLiteral(" web.example"));
    f.checker.metrics = {ServerMetrics{}, 5};
    f.monitor.start();
    f.scheduler.runDue();
    f.scheduler.advance(5);
    ASSERT_EQ(f.monitor.snapshots().size(), 3);
    EXPECT_TRUE(f.checker.closedConnections.isEmpty());

    SCOPED_TRACE("edited: its old destination is closed, also mid-check");
    f.monitor.checkNow(db.id);
    f.scheduler.runDue();
    ASSERT_EQ(f.monitor.checksInFlight(), 1u);
    db.host = QStringLiteral("db2.example");
    f.store.update(db);
    EXPECT_EQ(f.checker.closedConnections, QStringList{QStringLiteral("db.example")});

    SCOPED_TRACE("a login another server still uses stays open");
    web.name = QStringLiteral("Web 2");
    f.store.update(web);
    f.store.remove(status.id);
    EXPECT_EQ(f.checker.closedConnections, QStringList{QStringLiteral("db.example")});

    SCOPED_TRACE("the last one on it is removed: closed");
    f.scheduler.advance(ServerMonitor::restartCoalescing);
    f.scheduler.advance(5);
    f.store.remove(web.id);
    EXPECT_EQ(f.checker.closedConnections, (QStringList{QStringLiteral("db.example"), QStringLiteral("web.example")}));

    SCOPED_TRACE("stop closes every one and tells when they have gone");
    int closed = 0;
    f.monitor.stop([&] { ++closed; });
    EXPECT_EQ(f.checker.closedConnections.back(), QStringLiteral("all"));
    EXPECT_EQ(closed, 1);
    SCOPED_TRACE("a stop while stopped still closes what a connection test left");
    f.monitor.stop([&] { ++closed; });
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(f.checker.closedConnections.count(QStringLiteral("all")), 2);
}

TEST(ServerMonitor, coalescesRestartsAndLeavesChecksAloneOnThresholdChanges)
{
    MonitorFixture f;
    const Server web = f.add(QStringLiteral("Web"), QStringLiteral("web.example"));
    f.checker.metrics = {MonitorFixtures::metrics({{QStringLiteral("/"), 0.85}}), 3};
    f.monitor.start();
    f.scheduler.runDue();
    ASSERT_EQ(f.metricsCalls(), 1);

    SCOPED_TRACE("a slider dragged across the disk limit");
    for (int step = 0; step < 100; ++step)
        f.store.setThresholds(Thresholds{0.5 + step * 0.003, 0.9, 14, 30});
    EXPECT_EQ(f.checker.cancelledCalls, 0);
    f.scheduler.advance(3);
    EXPECT_EQ(f.metricsCalls(), 1);
    EXPECT_EQ(f.monitor.status(web.id), HubCore::HubStatus::critical);
    f.store.setThresholds(Thresholds{});
    EXPECT_EQ(f.monitor.status(web.id), HubCore::HubStatus::warning);

    SCOPED_TRACE("a burst of list and interval changes restarts once");
    f.monitor.checkNow();
    f.scheduler.runDue();
    const int before = f.metricsCalls();
    for (int step = 0; step < 10; ++step) {
        f.store.setCheckInterval(60 + step);
        f.add(QStringLiteral("New %1").arg(step), QStringLiteral("new%1.example").arg(step));
    }
    f.scheduler.advance(ServerMonitor::restartCoalescing - 0.01);
    EXPECT_EQ(f.metricsCalls(), before);
    f.scheduler.advance(0.01);
    EXPECT_EQ(f.checker.cancelledCalls, 1);
    EXPECT_EQ(f.metricsCalls(), before + 11);
}

TEST(ServerMonitor, keepsTheFirstOfDuplicateIdsAndDueTimesOnTheContinuousClock)
{
    MonitorFixture f;
    Server first = MonitorFixtures::server(QStringLiteral("First"), QStringLiteral("first.example"));
    Server second = first;
    second.host = QStringLiteral("second.example");
    f.store.add(first);
    f.store.add(second);
    f.monitor.start();
    f.scheduler.runDue();
    EXPECT_EQ(f.checker.calls, QStringList{QStringLiteral("metrics first.example")});
    EXPECT_EQ(f.monitor.snapshots().size(), 1);

    SCOPED_TRACE("the wall clock set back a day does not hold the next check up");
    f.scheduler.manualClock().setWallStart(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    EXPECT_DOUBLE_EQ(f.untilNextCheck(), 60);
    EXPECT_EQ(f.metricsCalls(QStringLiteral("second.example")), 0);
}

TEST(ServerMonitor, checksNowOnRequestAndOnWake)
{
    MonitorFixture f;
    const Server web = f.add(QStringLiteral("Web"), QStringLiteral("web.example"));
    const Server db = f.add(QStringLiteral("DB"), QStringLiteral("db.example"));
    f.monitor.start();
    f.scheduler.runDue();
    ASSERT_EQ(f.metricsCalls(), 2);

    f.monitor.checkNow(web.id);
    f.scheduler.runDue();
    EXPECT_EQ(f.metricsCalls(QStringLiteral("web.example")), 2);
    EXPECT_EQ(f.metricsCalls(QStringLiteral("db.example")), 1);

    f.monitor.checkNow(QUuid::createUuid());
    f.scheduler.runDue();
    EXPECT_EQ(f.metricsCalls(), 3);

    f.sleepWake.wake();
    f.scheduler.runDue();
    EXPECT_EQ(f.metricsCalls(), 5);
    EXPECT_EQ(f.sleepWake.wakeObservers(), 1);
    f.monitor.start();
    EXPECT_EQ(f.sleepWake.wakeObservers(), 1);
    f.monitor.stop();
    EXPECT_EQ(f.sleepWake.wakeObservers(), 0);
}

TEST(ServerMonitor, endsItsLoopWithoutServersAndCopesWithAThousand)
{
    MonitorFixture f;
    f.monitor.start();
    f.scheduler.runDue();
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);

    QList<Server> servers;
    for (int i = 0; i < 1000; ++i)
        servers << MonitorFixtures::server(QStringLiteral("S%1").arg(i), QStringLiteral("s%1.example").arg(i));
    f.store.setServers(servers);
    f.checker.metrics = {ServerMetrics{}, 2};
    // The store is written again after every pass, in a new order each time.
    QObject::connect(&f.monitor, &ServerMonitor::snapshotsChanged, &f.monitor, [&] {
        if (f.monitor.checksInFlight() > 0)
            return;
        QList<Server> rotated = f.store.servers();
        rotated.append(rotated.takeFirst());
        f.store.setServers(rotated);
    });
    f.scheduler.advance(ServerMonitor::restartCoalescing);
    EXPECT_EQ(f.monitor.checksInFlight(), 1000u);
    f.scheduler.advance(2);
    EXPECT_EQ(f.monitor.snapshots().size(), 1000);
    f.scheduler.advance(1);
    EXPECT_EQ(f.monitor.checksInFlight(), 0u);
    EXPECT_EQ(f.scheduler.pendingCount(), 1u);
    EXPECT_EQ(f.metricsCalls(), 1000);
}

TEST(ServerMonitorOnDBus, checksEveryServerWhenLogindReportsAWake)
{
    const QString login1 = QStringLiteral("org.freedesktop.login1");
    const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("logind"), login1));
    HubCore::LogindPresenceSource logind(bus.connection());
    logind.start([](HubCore::PresenceFlag, bool) {});
    MonitorFixture f(&logind);
    f.add(QStringLiteral("Web"), QStringLiteral("web.example"));
    f.add(QStringLiteral("DB"), QStringLiteral("db.example"));
    f.monitor.start();
    f.scheduler.runDue();
    ASSERT_EQ(f.metricsCalls(), 2);

    SCOPED_TRACE("a wake from a sender that does not own login1");
    QDBusConnection intruder = bus.newConnection(QStringLiteral("intruder"));
    ASSERT_TRUE(intruder.isConnected());
    intruder.send(QDBusMessage::createSignal(managerPath, managerInterface, QStringLiteral("PrepareForSleep"))
                  << false);
    intruder.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    QSignalSpy wakes(&logind, &HubCore::SleepWakeSource::didWake);
    ASSERT_TRUE(bus.emitSignal(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), "b", {false}));
    ASSERT_TRUE(wakes.wait(5000));
    EXPECT_EQ(wakes.count(), 1);
    f.scheduler.runDue();
    EXPECT_EQ(f.metricsCalls(), 4);
}
