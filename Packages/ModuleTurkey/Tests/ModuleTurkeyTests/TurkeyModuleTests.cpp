/*
 * Runs the whole module over test services and a local HTTP server, from building it through start
 * and stop to destroying it. The module joins settings, the rates store and the prayer schedule: a
 * chosen currency shows its indicator only once a bulletin is there, and a stopped module shows
 * none. Start and stop report through callbacks, and stopping must leave no timer, observer or
 * connection behind. The test services are declared before the module, so they outlive it.
 */
#include "BulletinFixtures.h"
#include "TurkeyEnvironment.h"
#include "VirtualTime.h"

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Prayer/PrayerSchedule.h>
#include <ModuleTurkey/Rates/RatesStore.h>
#include <ModuleTurkey/TurkeyModule.h>
#include <ModuleTurkey/Views/TurkeyCompactView.h>
#include <ModuleTurkey/Views/TurkeyExpandedView.h>
#include <ModuleTurkey/Views/TurkeySettingsView.h>

#include <TestSupport/FakeTimeNotices.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/RoutedHttpServer.h>
#include <TestSupport/TestServices.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ModuleTurkey;

TEST(TurkeyModule, runsEndToEndAgainstALoopbackBulletin)
{
    TestSupport::TestServices test;
    setWall(test.scheduler, istanbul(2024, 3, 20, 14, 0));
    // Stored before the module is built over these defaults, so the currency is already chosen at
    // its first start.
    test.defaults.setString(TurkeySettings::islandRowItemKey, QStringLiteral("currency:USD"));
    TestSupport::LoopbackHttpServer server;
    server.enqueue(TestSupport::HttpReply::make(200, BulletinFixtures::usual()));
    auto ownNotices = std::make_unique<TestSupport::FakeTimeNotices>();
    // The reference is taken before ownership moves into the module, and is good for as long as
    // the module lives.
    TestSupport::FakeTimeNotices& notices = *ownNotices;
    TurkeyModule module(ModuleTurkeyTests::turkeyEnvironment(test.services(), server.url(), std::move(ownNotices)));
    QSignalSpy indicator(&module, &HubCore::HubModule::compactIndicatorChanged);

    EXPECT_EQ(module.id(), QStringLiteral("turkey"));
    EXPECT_TRUE(module.requiredPermissions().isEmpty());
    EXPECT_FALSE(module.showsCompactIndicator()) << "stopped";
    EXPECT_EQ(module.compactView(nullptr), nullptr);
    EXPECT_TRUE(server.requests().isEmpty()) << "nothing is fetched before start";

    bool started = false;
    // The callback has run by the time start() returns, though the bulletin arrives later through
    // the event loop.
    module.start([&] { started = true; });
    EXPECT_TRUE(started);
    EXPECT_TRUE(module.rates().isRunning());
    EXPECT_TRUE(module.schedule().isRunning());
    EXPECT_FALSE(module.showsCompactIndicator()) << "no bulletin yet";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return module.rates().bulletin().has_value(); }));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target, "/kurlar/today.xml");
    EXPECT_TRUE(module.showsCompactIndicator()) << "the currency item follows the bulletin";
    // The one signal so far belongs to the bulletin's arrival; start() alone sent none, as the
    // indicator stayed hidden.
    EXPECT_EQ(indicator.count(), 1);
    // Made without a parent, the view belongs to the caller, and the unique_ptr deletes it.
    std::unique_ptr<QWidget> strip(module.compactView(nullptr));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(static_cast<TurkeyCompactView*>(strip.get())->texts().first(), QStringLiteral("USD"));

    std::unique_ptr<QWidget> page(module.expandedView(nullptr));
    EXPECT_NE(qobject_cast<TurkeyExpandedView*>(page.get()), nullptr);
    std::unique_ptr<QWidget> settings(module.settingsView(nullptr));
    EXPECT_NE(qobject_cast<TurkeySettingsView*>(settings.get()), nullptr);

    module.settings().setIslandRowItem(IslandRowItem::nothing());
    EXPECT_FALSE(module.showsCompactIndicator());
    EXPECT_EQ(indicator.count(), 2);
    module.settings().setIslandRowItem(IslandRowItem::nextPrayer());
    EXPECT_TRUE(module.showsCompactIndicator());

    // At rest only the schedule's timer and the next look are armed.
    EXPECT_EQ(test.scheduler.pendingCount(), 2u);
    // A repeated start arms no second set of timers. Two of the six observers are the rates
    // store's, as its own tests count them.
    module.start([] {});
    EXPECT_EQ(test.scheduler.pendingCount(), 2u);
    EXPECT_EQ(notices.observers(), 6);

    bool stopped = false;
    module.stop([&] { stopped = true; });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(test.scheduler.pendingCount(), 0u);
    EXPECT_EQ(notices.observers(), 0);
    // The next prayer is still the chosen item; the indicator is hidden because the module is
    // stopped.
    EXPECT_FALSE(module.showsCompactIndicator());
}

TEST(TurkeyModule, stopEndsAFetchInFlight)
{
    TestSupport::TestServices test;
    TestSupport::RoutedHttpServer server;
    server.route("/kurlar/today.xml", TestSupport::HttpRoute::stall());
    TurkeyModule module(ModuleTurkeyTests::turkeyEnvironment(test.services(), server.url(),
                                                             std::make_unique<TestSupport::FakeTimeNotices>()));
    module.start([] {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1; }));
    EXPECT_TRUE(module.rates().isRefreshing());
    module.stop([] {});
    // The store reports the end at once, while the server sees the connection close only later,
    // hence the wait below.
    EXPECT_FALSE(module.rates().isRefreshing());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.openConnectionCount() == 0; }));
    EXPECT_EQ(test.scheduler.pendingCount(), 0u);
    module.stop([] {});
}

// As at a quit whose stop ran out of time: the store tells its refresh's end as it goes.
TEST(TurkeyModule, goesWhileAFetchIsInFlight)
{
    TestSupport::TestServices test;
    TestSupport::RoutedHttpServer server;
    server.route("/kurlar/today.xml", TestSupport::HttpRoute::stall());
    auto module = std::make_unique<TurkeyModule>(ModuleTurkeyTests::turkeyEnvironment(
        test.services(), server.url(), std::make_unique<TestSupport::FakeTimeNotices>()));
    module->start([] {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1; }));
    ASSERT_TRUE(module->rates().isRefreshing());
    int indicatorChanges = 0;
    // The module is also the context of the connection, which lasts until its QObject part is
    // destroyed. A signal sent from the module's own destructor would therefore still be counted.
    QObject::connect(module.get(), &HubCore::HubModule::compactIndicatorChanged, module.get(),
                     [&] { ++indicatorChanges; });
    module.reset();
    EXPECT_EQ(indicatorChanges, 0);
}

TEST(TurkeyModule, theApplicationsConstructorBuildsItsOwnNotices)
{
    TestSupport::TestServices test;
    // Never started, so building from the live environment must not set the rates store running.
    TurkeyModule module(TurkeyModule::Environment::live(test.services()));
    EXPECT_FALSE(module.showsCompactIndicator());
    EXPECT_FALSE(module.rates().isRunning());
}
