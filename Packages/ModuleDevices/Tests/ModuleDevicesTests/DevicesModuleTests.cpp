/*
 * Runs the module against a private bus that carries mock BlueZ, UPower and logind services, while
 * the activity centre runs on a scheduler that moves only when a test advances it. Rig owns all of
 * this: setUp() brings up the services, builds the module and records the title of each new
 * activity, and start() then begins the first read. After that a test changes the mock headset and
 * calls applyChange() or settle(), so that the monitor has taken the change in before anything is
 * checked. The expectations look at the recorded titles, the current activity and the compact
 * view.
 */
#include <ModuleDevices/DevicesModule.h>
#include <ModuleDevices/Models/DevicesSettings.h>
#include <ModuleDevices/Monitoring/DeviceMonitor.h>
#include <ModuleDevices/Views/DevicesCompactView.h>
#include <ModuleDevices/Views/DevicesExpandedView.h>
#include <ModuleDevices/Views/DevicesSettingsView.h>

#include <HubCore/Presence/LogindPresenceSource.h>
#include <TestSupport/MockBlueZ.h>
#include <TestSupport/PrivateBus.h>
#include <TestSupport/TestServices.h>

#include <gtest/gtest.h>

#include <QSet>
#include <QTest>

#include <memory>

using namespace ModuleDevices;
using TestSupport::PrivateBus;

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
// Upper bound in real milliseconds for one wait. qWaitFor returns as soon as its condition holds,
// so a passing test rarely gets near it.
constexpr int waitMs = 5000;

// The module over a private system bus with dbusmock's BlueZ (one paired headset at 77 %),
// UPower and logind; the real activity centre in virtual time.
struct Rig {
    // Members are destroyed in reverse order, so the module goes before logind and services, to
    // which it was given raw pointers, and the bus goes last.
    PrivateBus bus;
    TestSupport::MockBlueZ blueZ{bus};
    TestSupport::TestServices services;
    std::unique_ptr<HubCore::LogindPresenceSource> logind;
    std::unique_ptr<DevicesModule> module;
    QStringList shownTitles;
    // Ids already recorded. An activity that becomes current again adds no second title, while two
    // activities with the same title are both recorded.
    QSet<QUuid> seen;

    bool setUp()
    {
        // The chain stops at the first failure, so no template is started on a bus that is not
        // valid.
        if (!bus.isValid() || !blueZ.start()
            || !bus.startTemplate(QStringLiteral("upower"), QStringLiteral("org.freedesktop.UPower"))
            || !bus.startTemplate(QStringLiteral("logind"), login1))
            return false;
        if (!blueZ.addHeadset(77))
            return false;
        logind = std::make_unique<HubCore::LogindPresenceSource>(bus.connection());
        logind->start({});
        DevicesModule::Environment environment;
        environment.defaults = &services.defaults;
        environment.poster = &services.activityCenter;
        environment.scheduler = &services.scheduler;
        environment.sleepWake = logind.get();
        environment.systemBus = bus.connection();
        module = std::make_unique<DevicesModule>(std::move(environment));
        // The lambda captures this, so a Rig must stay where it was built. current() is empty when
        // nothing is shown, hence the check before its id is read.
        QObject::connect(&services.activityCenter, &NotchKit::ActivityCenter::currentChanged, &services.activityCenter,
                         [this] {
                             const auto& current = services.activityCenter.current();
                             if (current && !seen.contains(current->id())) {
                                 seen.insert(current->id());
                                 shownTitles << current->title();
                             }
                         });
        return true;
    }

    bool setBattery(uchar percent) { return blueZ.setBattery(percent); }

    bool setConnected(bool connected) { return blueZ.setConnected(connected); }

    // Only emits the signal: true before the sleep, false after the wake. It does not wait for the
    // monitor, so a test that depends on the new state has to wait for isAsleep() itself.
    bool sleep(bool going)
    {
        return bus.emitSignal(login1, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                              "b", {going});
    }

    DeviceMonitor& monitor() const { return module->monitor(); }

    // Waits for the read in flight, in real time for the bus only.
    bool settle()
    {
        // Succeeds at once when no read is running, so the caller must know that one has already
        // begun.
        return QTest::qWaitFor([&] { return !monitor().isReading(); }, waitMs);
    }

    // Lets virtual time run in small steps until the watcher's change has led to a read and it
    // was applied.
    bool applyChange()
    {
        const bool started = QTest::qWaitFor(
            [&] {
                // qWaitFor handles events between two polls, so the bus signal can arrive while
                // virtual time moves on. isReading() is asked right after the step, which catches
                // a read that this very step began.
                services.scheduler.advance(0.25);
                return monitor().isReading();
            },
            waitMs);
        return started && settle();
    }

    // Past every peek's time on screen.
    void letPeeksRunOut() { services.scheduler.advance(6); }

    void start()
    {
        bool done = false;
        // The callback has to run before start() returns: done is a local captured by reference
        // and is checked without turning the event loop.
        module->start([&] { done = true; });
        EXPECT_TRUE(done);
    }
};

} // namespace

TEST(DevicesModule, IdentityAndCompactIndicatorFollowTheMonitor)
{
    Rig rig;
    ASSERT_TRUE(rig.setUp());
    EXPECT_EQ(rig.module->id(), "devices");
    EXPECT_EQ(rig.module->displayName(), "Devices");
    EXPECT_EQ(rig.module->systemImage(), "headphones");
    EXPECT_EQ(rig.module->tint(), QColor::fromRgb(100, 210, 255));
    EXPECT_TRUE(rig.module->requiredPermissions().isEmpty());

    int indicatorChanges = 0;
    QObject::connect(rig.module.get(), &HubCore::HubModule::compactIndicatorChanged, rig.module.get(),
                     [&] { ++indicatorChanges; });
    // Connected before the start, so the headset belongs to the first list and causes no peek.
    ASSERT_TRUE(rig.setConnected(true));
    rig.start();
    ASSERT_TRUE(rig.settle());
    ASSERT_EQ(rig.monitor().devices().size(), 1u);
    ASSERT_EQ(rig.monitor().devices().front().kind, DeviceKind::headphones);
    EXPECT_TRUE(rig.shownTitles.isEmpty()) << "the first list is silent";
    EXPECT_EQ(rig.module->compactView(nullptr), nullptr) << "77 % and headphones off the strip";

    // With the switch on, the headset becomes the strip's item although 77 % is not low, which is
    // the first indicator change.
    rig.module->settings().setShowsHeadphonesNextToNotch(true);
    EXPECT_EQ(indicatorChanges, 1);
    // Built without a parent, so the unique_ptr is the only owner.
    std::unique_ptr<QWidget> compact(rig.module->compactView(nullptr));
    ASSERT_NE(qobject_cast<DevicesCompactView*>(compact.get()), nullptr);
    EXPECT_EQ(static_cast<DevicesCompactView*>(compact.get())->item()->reading->level, 77);

    std::unique_ptr<QWidget> page(rig.module->expandedView(nullptr));
    page->show();
    EXPECT_EQ(rig.monitor().visiblePanels(), 1);
    ASSERT_TRUE(rig.settle()) << "the page asked for a read";
    EXPECT_EQ(static_cast<DevicesExpandedView*>(page.get())->rows().size(), 1);
    // The page is destroyed while still shown, and the monitor's count must drop back to 0 all the
    // same.
    page.reset();
    EXPECT_EQ(rig.monitor().visiblePanels(), 0);
    std::unique_ptr<QWidget> settings(rig.module->settingsView(nullptr));
    EXPECT_NE(qobject_cast<DevicesSettingsView*>(settings.get()), nullptr);

    bool stopped = false;
    rig.module->stop([&] { stopped = true; });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(indicatorChanges, 2) << "a stop takes the device off the strip";
    EXPECT_EQ(rig.module->compactView(nullptr), nullptr);
}

TEST(DevicesModule, AnnouncesOverTheBusAsTheSettingsSayAndStaysQuietAroundSleep)
{
    Rig rig;
    ASSERT_TRUE(rig.setUp());
    rig.start();
    ASSERT_TRUE(rig.settle());
    // Wait until the logind source holds its delay lock before the steps below send sleep signals.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.logind->holdsDelayLock(); }, waitMs));

    // A connection: one connected peek.
    ASSERT_TRUE(rig.setConnected(true));
    ASSERT_TRUE(rig.applyChange());
    EXPECT_EQ(rig.shownTitles, QStringList{"Phones connected"});
    EXPECT_EQ(rig.services.activityCenter.current()->message(), "77%");
    // Clears the screen, so that the next title recorded comes from the next change.
    rig.letPeeksRunOut();

    // A disconnection is quiet by default, shown once asked for.
    ASSERT_TRUE(rig.setConnected(false));
    ASSERT_TRUE(rig.applyChange());
    EXPECT_EQ(rig.shownTitles.size(), 1);
    rig.module->settings().setAnnouncesDisconnections(true);
    ASSERT_TRUE(rig.setConnected(true));
    ASSERT_TRUE(rig.applyChange());
    rig.letPeeksRunOut();
    ASSERT_TRUE(rig.setConnected(false));
    ASSERT_TRUE(rig.applyChange());
    // The first connection, the second one and the disconnection after the switch was turned on.
    // The earlier, quiet disconnection left no title.
    EXPECT_EQ(rig.shownTitles, (QStringList{"Phones connected", "Phones connected", "Phones disconnected"}));
    rig.letPeeksRunOut();
    ASSERT_TRUE(rig.setConnected(true));
    ASSERT_TRUE(rig.applyChange());
    rig.letPeeksRunOut();

    // Through a sleep: the device listed at sleep reconnects quietly after the wake.
    ASSERT_TRUE(rig.sleep(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.monitor().isAsleep(); }, waitMs));
    ASSERT_TRUE(rig.setConnected(false));
    ASSERT_TRUE(rig.applyChange());
    ASSERT_TRUE(rig.sleep(false));
    ASSERT_TRUE(rig.setConnected(true));
    ASSERT_TRUE(rig.applyChange());
    const qsizetype beforeLow = rig.shownTitles.size();
    // Three titles from before plus the connection made just ahead of the sleep give 4. Neither
    // the disconnection during the sleep nor the reconnection after it adds one.
    EXPECT_EQ(beforeLow, 4) << rig.shownTitles.join(", ").toStdString();

    // A low battery while still marked asleep is announced.
    ASSERT_TRUE(rig.sleep(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.monitor().isAsleep(); }, waitMs));
    ASSERT_TRUE(rig.setBattery(10));
    // The read is asked for directly and settle() does not move virtual time, so the peek is still
    // on screen when its status is checked below.
    rig.monitor().requestRead(DeviceMonitor::ReadReason::change);
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.shownTitles.mid(beforeLow), QStringList{"Phones battery low"});
    EXPECT_EQ(rig.services.activityCenter.current()->status(), HubDesign::HubStatus::warning);

    // A stop leaves no devices peek shown or waiting.
    bool stopped = false;
    // The low battery peek is still current here, so the empty centre checked next is the result
    // of the stop and not of time running out.
    rig.module->stop([&] { stopped = true; });
    EXPECT_FALSE(rig.services.activityCenter.current().has_value());
    EXPECT_EQ(rig.services.activityCenter.pendingCount(), 0u);
}
