#include "PowerBuses.h"

#include <ModuleTools/Power/LogindSleepBlocker.h>

#include <gtest/gtest.h>

#include <QDBusConnection>

using ModuleTools::LogindSleepBlocker;
using ModuleToolsTests::PowerBuses;

namespace {

constexpr std::uint32_t portalSuspend = 4;
constexpr std::uint32_t portalIdle = 8;

} // namespace

TEST(LogindSleepBlocker, holdsOneNamedLockAndReplacesItNewBeforeOld)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    LogindSleepBlocker blocker(buses.environment());

    ASSERT_TRUE(blocker.begin(true));
    auto held = buses.inhibitors();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].what, QStringLiteral("sleep:idle"));
    EXPECT_EQ(held[0].who, QStringLiteral("Brimvale"));
    EXPECT_EQ(held[0].why, QStringLiteral("Brimvale: Keep Awake"));
    EXPECT_EQ(held[0].mode, QStringLiteral("block"));

    // A replacement asks while the first lock is still held, then lets it go.
    ASSERT_TRUE(blocker.begin(false));
    EXPECT_EQ(buses.heldAtInhibit(), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_TRUE(buses.waitForInhibitors(1));

    blocker.release();
    EXPECT_FALSE(blocker.isHeld());
    EXPECT_TRUE(buses.waitForInhibitors(0));
    blocker.release(); // nothing held: nothing happens
}

TEST(LogindSleepBlocker, destroyingTheBlockerReleasesTheLock)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    {
        LogindSleepBlocker blocker(buses.environment());
        ASSERT_TRUE(blocker.begin(true));
        ASSERT_TRUE(buses.waitForInhibitors(1));
    }
    EXPECT_TRUE(buses.waitForInhibitors(0));
}

// Every way logind can fail to give a lock is a refusal that holds nothing and keeps the hold
// there was.
TEST(LogindSleepBlocker, refusesWhatLogindDoesNotGrantAndKeepsTheOldHold)
{
    struct Case {
        const char* name;
        QString outSignature;
        QString code;
    };
    const Case cases[] = {
        {"no descriptor", QString(), QString()},
        {"wrong signature", QStringLiteral("s"), QStringLiteral("ret = 'fd'")},
        {"an error", QStringLiteral("h"),
         QStringLiteral("raise dbus.exceptions.DBusException('no', name='org.freedesktop.login1.OperationInProgress')")},
        // The lock that comes after the wait is over is dropped with its late reply.
        {"too slow", QStringLiteral("h"),
         QStringLiteral("import time\nimport dbusmock.templates.logind as t\ntime.sleep(0.8)\nret = t.Inhibit(self, *args)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerBuses buses;
        ASSERT_TRUE(buses.isValid());
        ASSERT_TRUE(buses.startLogind());
        LogindSleepBlocker blocker(buses.environment(std::chrono::milliseconds(300)));
        ASSERT_TRUE(blocker.begin(true));

        ASSERT_TRUE(buses.replaceInhibit(c.outSignature, c.code));
        EXPECT_FALSE(blocker.begin(false));
        EXPECT_TRUE(blocker.isHeld());
        EXPECT_TRUE(buses.waitForInhibitors(1));

        blocker.release();
        EXPECT_TRUE(buses.waitForInhibitors(0));
    }
}

TEST(LogindSleepBlocker, refusesWithoutLogindOrWithoutASystemBus)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    {
        LogindSleepBlocker blocker(buses.environment());
        EXPECT_FALSE(blocker.begin(true));
        EXPECT_FALSE(blocker.isHeld());
    }
    auto environment = buses.environment();
    environment.systemBus = [] { return QDBusConnection(QString()); };
    LogindSleepBlocker noBus(environment);
    EXPECT_FALSE(noBus.begin(true));
    EXPECT_FALSE(noBus.isHeld());
    noBus.release();

    environment.systemBus = nullptr;
    LogindSleepBlocker unset(environment);
    EXPECT_FALSE(unset.begin(false));
}

TEST(LogindSleepBlocker, asksThePortalForSuspendAndIdleAndClosesItsRequest)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    ASSERT_TRUE(buses.startPortal());
    ASSERT_TRUE(buses.startScreenSaver());
    LogindSleepBlocker blocker(buses.environment());

    ASSERT_TRUE(blocker.begin(true));
    ASSERT_TRUE(blocker.begin(false));
    EXPECT_EQ(buses.portalFlags(), (std::vector<std::uint32_t>{portalSuspend | portalIdle, portalSuspend}));
    // With a portal there, the screen saver is not asked.
    EXPECT_TRUE(buses.screenSaverHeld().empty());
    EXPECT_EQ(buses.closedPortalRequests(), 1);

    blocker.release();
    EXPECT_EQ(buses.closedPortalRequests(), 2);
    EXPECT_TRUE(buses.waitForInhibitors(0));
}

TEST(LogindSleepBlocker, keepsTheDisplayOnThroughTheScreenSaverWithoutAPortal)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    ASSERT_TRUE(buses.startScreenSaver());
    LogindSleepBlocker blocker(buses.environment());

    ASSERT_TRUE(blocker.begin(true));
    EXPECT_EQ(buses.screenSaverHeld().size(), 1u);
    // Display may sleep: the screen saver's hold goes once the new one is in place.
    ASSERT_TRUE(blocker.begin(false));
    EXPECT_TRUE(buses.waitForScreenSaverHeld(0));
    ASSERT_TRUE(blocker.begin(true));
    EXPECT_EQ(buses.screenSaverHeld().size(), 1u);
    blocker.release();
    EXPECT_TRUE(buses.waitForScreenSaverHeld(0));
    EXPECT_TRUE(buses.waitForInhibitors(0));
}

TEST(LogindSleepBlocker, aPartialGrantIsGivenBackAndRefused)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    ASSERT_TRUE(buses.startPortal(false));
    LogindSleepBlocker blocker(buses.environment());

    EXPECT_FALSE(blocker.begin(true));
    EXPECT_FALSE(blocker.isHeld());
    // Logind did grant its lock; it must not stay behind.
    EXPECT_TRUE(buses.waitForInhibitors(0));
}
