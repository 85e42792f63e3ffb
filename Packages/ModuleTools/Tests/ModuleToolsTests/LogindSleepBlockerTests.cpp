#include "PowerBuses.h"

#include <ModuleTools/Power/LogindSleepBlocker.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

using ModuleTools::LogindSleepBlocker;
using ModuleToolsTests::PowerBuses;

namespace {

constexpr std::uint32_t portalSuspend = 4;
constexpr std::uint32_t portalIdle = 8;

template <typename Done>
bool turnUntil(Done done, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Begins and turns the event loop until the answer comes; none when it never does.
std::optional<bool> ask(LogindSleepBlocker& blocker, bool keepsDisplayOn)
{
    std::optional<bool> answer;
    blocker.begin(keepsDisplayOn, [&answer](bool granted) { answer = granted; });
    turnUntil([&] { return answer.has_value(); });
    return answer;
}

int screenSaverCalls(PowerBuses& buses, const QString& method)
{
    const auto calls = buses.session.mockCalls(PowerBuses::screenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                               method);
    return calls ? static_cast<int>(calls->size()) : -1;
}

} // namespace

TEST(LogindSleepBlocker, holdsOneNamedLockAndReplacesItNewBeforeOld)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    LogindSleepBlocker blocker(buses.environment());

    ASSERT_EQ(ask(blocker, false), true);
    auto held = buses.inhibitors();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].what, QStringLiteral("sleep:idle"));
    EXPECT_EQ(held[0].who, QStringLiteral("Brimvale"));
    EXPECT_EQ(held[0].why, QStringLiteral("Brimvale: Keep Awake"));
    EXPECT_EQ(held[0].mode, QStringLiteral("block"));

    // A replacement asks while the first lock is still held, then lets it go.
    ASSERT_EQ(ask(blocker, false), true);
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
        ASSERT_EQ(ask(blocker, false), true);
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
         QStringLiteral(
             "import time\nimport dbusmock.templates.logind as t\ntime.sleep(0.8)\nret = t.Inhibit(self, *args)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerBuses buses;
        ASSERT_TRUE(buses.isValid());
        ASSERT_TRUE(buses.startLogind());
        LogindSleepBlocker blocker(buses.environment(std::chrono::milliseconds(300)));
        ASSERT_EQ(ask(blocker, false), true);

        ASSERT_TRUE(buses.replaceInhibit(c.outSignature, c.code));
        EXPECT_EQ(ask(blocker, false), false);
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
        EXPECT_EQ(ask(blocker, false), false);
        EXPECT_FALSE(blocker.isHeld());
    }
    auto environment = buses.environment();
    environment.systemBus = [] { return QDBusConnection(QString()); };
    LogindSleepBlocker noBus(environment);
    EXPECT_EQ(ask(noBus, true), false);
    EXPECT_FALSE(noBus.isHeld());
    noBus.release();

    environment.systemBus = nullptr;
    LogindSleepBlocker unset(environment);
    EXPECT_EQ(ask(unset, false), false);
}

TEST(LogindSleepBlocker, asksThePortalForSuspendAndIdleAndClosesItsRequest)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    ASSERT_TRUE(buses.startPortal());
    ASSERT_TRUE(buses.startScreenSaver());
    LogindSleepBlocker blocker(buses.environment());

    ASSERT_EQ(ask(blocker, true), true);
    ASSERT_EQ(ask(blocker, false), true);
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

    ASSERT_EQ(ask(blocker, true), true);
    EXPECT_EQ(buses.screenSaverHeld().size(), 1u);
    // Display may sleep: the screen saver's hold goes once the new one is in place.
    ASSERT_EQ(ask(blocker, false), true);
    EXPECT_TRUE(buses.waitForScreenSaverHeld(0));
    ASSERT_EQ(ask(blocker, true), true);
    EXPECT_EQ(buses.screenSaverHeld().size(), 1u);
    blocker.release();
    EXPECT_TRUE(buses.waitForScreenSaverHeld(0));
    EXPECT_TRUE(buses.waitForInhibitors(0));
}

// Keeping the display on needs the portal or the screen saver: with neither there, or neither
// answering, the request is refused and logind's lock goes again; the system half alone is
// granted.
TEST(LogindSleepBlocker, refusesTheDisplayWhenNothingCanKeepItOn)
{
    struct Case {
        const char* name;
        std::function<bool(PowerBuses&)> desktop;
    };
    const Case cases[] = {
        {"neither there", [](PowerBuses&) { return true; }},
        {"the portal never answers", [](PowerBuses& b) { return b.startPortal(true, 1.5); }},
        {"neither answers", [](PowerBuses& b) { return b.startPortal(true, 1.5) && b.startScreenSaver(1.5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerBuses buses;
        ASSERT_TRUE(buses.isValid());
        ASSERT_TRUE(buses.startLogind());
        ASSERT_TRUE(c.desktop(buses));
        LogindSleepBlocker blocker(buses.environment(std::chrono::milliseconds(300)));
        EXPECT_EQ(ask(blocker, true), false);
        EXPECT_FALSE(blocker.isHeld());
        EXPECT_TRUE(buses.waitForInhibitors(0)) << "logind's lock is not kept alone";
    }
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    LogindSleepBlocker blocker(buses.environment());
    EXPECT_EQ(ask(blocker, false), true);
}

// While the desktop takes its time the event loop keeps turning: a timer fires on time, and
// the answer comes once the screen saver has answered for the silent portal.
TEST(LogindSleepBlocker, neverWaitsOnTheMainThread)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    ASSERT_TRUE(buses.startPortal(true, 3));
    ASSERT_TRUE(buses.startScreenSaver());
    LogindSleepBlocker blocker(buses.environment(std::chrono::milliseconds(800)));

    QElapsedTimer clock;
    clock.start();
    qint64 timerFired = -1;
    QTimer::singleShot(50, [&] { timerFired = clock.elapsed(); });
    std::optional<bool> answer;
    qint64 answered = -1;
    blocker.begin(true, [&](bool granted) {
        answer = granted;
        answered = clock.elapsed();
    });
    EXPECT_LT(clock.elapsed(), 100) << "begin returns at once";
    EXPECT_TRUE(blocker.isAsking());
    ASSERT_TRUE(turnUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, true);
    EXPECT_GE(timerFired, 0);
    EXPECT_LT(timerFired, 500) << "the timer did not wait for the bus";
    EXPECT_GE(answered, 700) << "the portal had its whole wait";
    EXPECT_EQ(buses.screenSaverHeld().size(), 1u);
    blocker.release();
    EXPECT_TRUE(buses.waitForScreenSaverHeld(0));
    EXPECT_TRUE(buses.waitForInhibitors(0));
}

// A release, or a newer begin, while the calls are out: the superseded begin never answers,
// and what it is granted afterwards is given back as it arrives.
TEST(LogindSleepBlocker, whatASupersededBeginIsGrantedIsGivenBack)
{
    for (const bool byRelease : {true, false}) {
        SCOPED_TRACE(byRelease ? "released" : "asked again");
        PowerBuses buses;
        ASSERT_TRUE(buses.isValid());
        ASSERT_TRUE(buses.startLogind());
        ASSERT_TRUE(buses.startScreenSaver(0.4));
        LogindSleepBlocker blocker(buses.environment());

        bool firstAnswered = false;
        blocker.begin(true, [&](bool) { firstAnswered = true; });
        // The portal is not there, so the screen saver is asked, and takes its time.
        turnUntil([] { return false; }, 200);
        std::optional<bool> second;
        if (byRelease)
            blocker.release();
        else
            blocker.begin(false, [&](bool granted) { second = granted; });
        // Let the late answers come in.
        turnUntil([] { return false; }, 1200);
        EXPECT_EQ(screenSaverCalls(buses, QStringLiteral("Inhibit")), 1) << "asked before it was superseded";
        EXPECT_FALSE(firstAnswered);
        EXPECT_TRUE(buses.screenSaverHeld().empty()) << "the screen saver's late cookie went back";
        if (byRelease) {
            EXPECT_FALSE(blocker.isHeld());
            EXPECT_TRUE(buses.waitForInhibitors(0));
        } else {
            EXPECT_EQ(second, true);
            EXPECT_TRUE(blocker.isHeld());
            EXPECT_TRUE(buses.waitForInhibitors(1)) << "only the newer begin's lock";
        }
        EXPECT_FALSE(blocker.isAsking());
    }
}

TEST(LogindSleepBlocker, aPartialGrantIsGivenBackAndRefused)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    ASSERT_TRUE(buses.startPortal(false));
    LogindSleepBlocker blocker(buses.environment());

    EXPECT_EQ(ask(blocker, true), false);
    EXPECT_FALSE(blocker.isHeld());
    // Logind did grant its lock; it must not stay behind.
    EXPECT_TRUE(buses.waitForInhibitors(0));
}
