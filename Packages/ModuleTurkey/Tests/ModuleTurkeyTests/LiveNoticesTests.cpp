/*
 * Runs the prayer schedule and the rates store together on one notices source fed by real D-Bus
 * traffic. A SetTimezone call on the private bus must make the schedule post one peek, and a
 * logind resume signal must make the store fetch once more. Prayer time comes from a manual
 * scheduler while bus messages arrive through the Qt event loop, so the test moves the wall by
 * hand and then waits for each effect. The bus, presence source and scheduler are declared first
 * and outlive the notices, schedule and store that use them.
 */
#include "FakeBulletinFetcher.h"
#include "VirtualTime.h"

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Prayer/PrayerSchedule.h>
#include <ModuleTurkey/Rates/RatesStore.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/SystemTimeNotices.h>
#include <HubCore/Presence/LogindPresenceSource.h>
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/PrivateBus.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <gtest/gtest.h>

using namespace ModuleTurkey;

// timedated and logind stand-ins on a private system bus: a zone change reaches the schedule and
// a wake the store, each once, through the one notices source.
TEST(TurkeyLiveNotices, aZoneChangeAndAWakeReachTheScheduleAndTheStore)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    const QString timedate = QStringLiteral("org.freedesktop.timedate1");
    const QString login1 = QStringLiteral("org.freedesktop.login1");
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("timedated"), timedate));
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("logind"), login1));
    HubCore::LogindPresenceSource logind(bus.connection());
    logind.start([](HubCore::PresenceFlag, bool) {});

    TestSupport::ManualScheduler scheduler;
    setWall(scheduler, istanbul(2024, 3, 20, 13, 0));
    TestSupport::ExpectedMessages expected;
    expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("could not be brought in")));
    {
        // The inner block ends the notices, schedule and store before the pending count is read at
        // the bottom.
        HubCore::SystemTimeNotices::Environment environment;
        environment.scheduler = &scheduler;
        environment.sleepWake = &logind;
        environment.systemBus = bus.connection();
        environment.zoneFolder.clear();
        environment.watchesClockSet = true;
        environment.zoneID = [] { return QByteArray("Etc/UTC"); };
        HubCore::SystemTimeNotices notices(environment);
        ASSERT_TRUE(notices.followsTimedate());
        EXPECT_TRUE(notices.watchesClockSet()) << "the timerfd source opens";

        HubCore::InMemoryDefaults defaults;
        TurkeySettings settings(defaults);
        settings.setAnnouncesPrayerTimes(true);
        TestSupport::FakeActivityPoster poster;
        PrayerSchedule schedule(settings, poster, QStringLiteral("turkey"), scheduler, notices);
        FakeBulletinFetcher fetcher;
        RatesStore store(fetcher, defaults, scheduler, notices);
        schedule.start();
        store.start();
        ASSERT_EQ(fetcher.calls.size(), 1u);
        // Failing the first fetch closes it, so no call is still open when the wake comes.
        fetcher.answer(std::unexpected(BulletinFetchError::unreachable));
        // Up to twenty short turns of the event loop let queued bus traffic arrive while the wall
        // still reads 13:00.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        // Dhuhr passed a minute ago while nothing ran: the zone notice recomputes and announces it.
        setWall(scheduler, istanbul(2024, 3, 20, 13, 18));
        // The trailing false is timedated's interactive flag: the call asks for no authorization
        // prompt.
        const QDBusMessage set = bus.call(timedate, QStringLiteral("/org/freedesktop/timedate1"), timedate,
                                          QStringLiteral("SetTimezone"), {QStringLiteral("Europe/Berlin"), false});
        ASSERT_NE(set.type(), QDBusMessage::ErrorMessage) << set.errorMessage().toStdString();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !poster.posted.empty(); }));
        EXPECT_EQ(poster.posted.size(), 1u);

        // logind sends PrepareForSleep with true before sleeping and false after resuming, so
        // false stands for the wake.
        ASSERT_TRUE(bus.emitSignal(login1, QStringLiteral("/org/freedesktop/login1"),
                                   QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                   "b", {false}));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return fetcher.calls.size() == 2; }));
        // The condition is never true, so the wait runs to its limit and gives a second fetch or
        // peek time to show up.
        TestSupport::waitUntil([] { return false; }, 50);
        EXPECT_EQ(fetcher.calls.size(), 2u) << "one wake, one catch-up";
        EXPECT_EQ(poster.posted.size(), 1u);
        schedule.stop();
        store.stop();
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "the midnight deadline and every timer go with them";
}
