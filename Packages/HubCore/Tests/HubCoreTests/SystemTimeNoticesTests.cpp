/*
 * Drives the time notices with a manual clock, a fake wake source, a temporary zone folder and a
 * private bus, and counts the signals that come out. Each test starts from an environment with the
 * outside watchers off and turns on just what it checks. The environment carries plain pointers to
 * the scheduler and the wake source, so these are declared before the notices object and outlive
 * it. Spies are attached after construction, so they count only what is emitted from then on.
 */
#include <HubCore/Platform/SystemTimeNotices.h>
#include <HubCore/Presence/LogindPresenceSource.h>

#include <TestSupport/FakeSleepWakeSource.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using HubCore::SystemTimeNotices;

namespace {

int openDescriptors()
{
    // The System filter keeps links that lead to no ordinary file, such as sockets, pipes and
    // timers, which a plain file listing would drop. Listing the folder may itself hold a
    // descriptor open, so compare two counts rather than trust one number.
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

struct Spies {
    explicit Spies(HubCore::TimeNotices& notices)
        : wake(&notices, &HubCore::TimeNotices::didWake)
        , clock(&notices, &HubCore::TimeNotices::clockSet)
        , zone(&notices, &HubCore::TimeNotices::timeZoneChanged)
        , day(&notices, &HubCore::TimeNotices::dayChanged)
    {
    }
    QSignalSpy wake, clock, zone, day;
};

SystemTimeNotices::Environment quietEnvironment(TestSupport::ManualScheduler& scheduler)
{
    SystemTimeNotices::Environment environment;
    environment.scheduler = &scheduler;
    environment.zoneFolder.clear();
    environment.watchesClockSet = false;
    // A fixed answer, so reading the zone again finds no change unless a test replaces this
    // function.
    environment.zoneID = [] { return QByteArray("Etc/UTC"); };
    return environment;
}

} // namespace

TEST(SystemTimeNotices, theDayChangesOnceAtLocalMidnightAndAfterAJumpOrAWake)
{
    TestSupport::ManualScheduler scheduler;
    auto& clock = scheduler.manualClock();
    // 23:59:30 local time at the clock's start.
    clock.setWallStart(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 30)).addSecs(-static_cast<qint64>(clock.now())));
    TestSupport::FakeSleepWakeSource sleepWake;
    auto environment = quietEnvironment(scheduler);
    environment.sleepWake = &sleepWake;
    SystemTimeNotices notices(environment);
    Spies spies(notices);

    ASSERT_TRUE(notices.secondsToDayDeadline());
    EXPECT_NEAR(*notices.secondsToDayDeadline(), 30, 1e-3);
    scheduler.advance(29.9);
    EXPECT_EQ(spies.day.count(), 0);
    // 29.9 and 0.1 add up to the 30 seconds of the deadline, so the notice must come at midnight
    // itself and not before it.
    scheduler.advance(0.1);
    EXPECT_EQ(spies.day.count(), 1);
    EXPECT_NEAR(*notices.secondsToDayDeadline(), 86'400, 1) << "armed again for the next midnight";

    // A wake after the wall clock moved on by days (the deadline would still be a day off).
    clock.setWallStart(clock.wallNow().addDays(3).addSecs(-static_cast<qint64>(clock.now())).addSecs(3600));
    sleepWake.wake();
    EXPECT_EQ(spies.wake.count(), 1);
    // Three midnights were passed over, yet the count goes from 1 to 2: the date is compared with
    // the last one told, and the days between are not made up for.
    EXPECT_EQ(spies.day.count(), 2);
    sleepWake.wake();
    EXPECT_EQ(spies.day.count(), 2) << "once per real change";
    EXPECT_EQ(spies.wake.count(), 2);
    EXPECT_EQ(spies.clock.count() + spies.zone.count(), 0);
}

TEST(SystemTimeNotices, aReplacedZoneLinkIsOneNoticeAndUnrelatedFilesNone)
{
    TestSupport::ManualScheduler scheduler;
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("localtime"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Etc/UTC"), link));
    auto environment = quietEnvironment(scheduler);
    environment.zoneFolder = folder.path();
    environment.zoneID = [link] {
        // Section 1 is what follows the separator: "/usr/share/zoneinfo/Etc/UTC" gives "Etc/UTC".
        // Reading the link itself means the result changes as soon as the link is replaced.
        return QFileInfo(link).symLinkTarget().section(QStringLiteral("zoneinfo/"), 1).toUtf8();
    };
    SystemTimeNotices notices(environment);
    ASSERT_TRUE(notices.watchesZoneFolder());
    Spies spies(notices);

    // This write happens in the watched folder too, but leaves the zone as it was, so it must not
    // add to the count.
    QFile other(folder.filePath(QStringLiteral("hostname")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("box\n");
    other.close();
    // Replaced as timedated does it: a new link renamed over the old one.
    const QString fresh = folder.filePath(QStringLiteral(".localtime.new"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), fresh));
    // The rename swaps the link in one step, so there is no moment at which the folder has no
    // localtime and the zone would read as empty.
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return spies.zone.count() > 0; }));
    // Gives a second notice that is already queued the chance to arrive before the exact count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(spies.zone.count(), 1);
}

TEST(SystemTimeNotices, theClockTimerOpensAndClosesCleanly)
{
    TestSupport::ManualScheduler scheduler;
    const int before = openDescriptors();
    {
        // The inner scope destroys the notices while the scheduler lives on, so that leftover
        // descriptors and pending deadlines can be counted afterwards.
        auto environment = quietEnvironment(scheduler);
        environment.watchesClockSet = true;
        SystemTimeNotices notices(environment);
        EXPECT_TRUE(notices.watchesClockSet());
        EXPECT_EQ(openDescriptors(), before + 1);
        QCoreApplication::processEvents();
        QSignalSpy clock(&notices, &HubCore::TimeNotices::clockSet);
        EXPECT_EQ(clock.count(), 0) << "nothing set, nothing told";
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(scheduler.pendingCount(), 0U) << "the midnight deadline goes with it";
}

// timedated and logind stand-ins on a private system bus.
TEST(SystemTimeNoticesOnDBus, aNewZoneAndAWakeArriveAsNotices)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    const QString timedate = QStringLiteral("org.freedesktop.timedate1");
    const QString login1 = QStringLiteral("org.freedesktop.login1");
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("timedated"), timedate));
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("logind"), login1));
    HubCore::LogindPresenceSource logind(bus.connection());
    // The presence flags are ignored here; the source is needed for the wake it passes on to the
    // notices.
    logind.start([](HubCore::PresenceFlag, bool) {});

    TestSupport::ManualScheduler scheduler;
    auto environment = quietEnvironment(scheduler);
    environment.systemBus = bus.connection();
    environment.sleepWake = &logind;
    SystemTimeNotices notices(environment);
    ASSERT_TRUE(notices.followsTimedate());
    Spies spies(notices);
    // The first answer is where things stand.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The passes above give the first reply time to arrive. It sets the zone to compare with and
    // must not be told as a change.
    EXPECT_EQ(spies.zone.count(), 0);

    const QDBusMessage set = bus.call(timedate, QStringLiteral("/org/freedesktop/timedate1"), timedate,
                                      QStringLiteral("SetTimezone"), {QStringLiteral("Europe/Berlin"), false});
    ASSERT_NE(set.type(), QDBusMessage::ErrorMessage) << set.errorMessage().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return spies.zone.count() > 0; }));
    EXPECT_EQ(spies.zone.count(), 1);

    // logind sends PrepareForSleep with true before sleeping and with false after resuming, so
    // false is the wake.
    ASSERT_TRUE(bus.emitSignal(login1, QStringLiteral("/org/freedesktop/login1"),
                               QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), "b",
                               {false}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return spies.wake.count() > 0; }));
    EXPECT_EQ(spies.wake.count(), 1);
    EXPECT_EQ(spies.zone.count(), 1) << "the zone read on wake is the same as before";
}
