/*
 * Checks delayed callbacks and completions: a scheduler that tests advance by hand, the Qt
 * scheduler on a manual and on the real clock, and waiting for several completions. A
 * ScheduledTask handle owns its delay, and resetting, replacing or destroying it cancels the
 * callback, so the tests hold each handle for as long as its callback should be able to run. With
 * a manual clock a test moves the time and then calls recheck. With the real clock it either reads
 * the kernel's record of the timer under /proc or spins an event loop.
 */
#include <HubCore/Platform/Completion.h>
#include <HubCore/Platform/SystemClock.h>

#include <TestSupport/ManualScheduler.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

using HubCore::ScheduledTask;
using TestSupport::ManualScheduler;

namespace {

// Finds the timer descriptors of this process by the targets of its /proc links. The difference
// between two snapshots reveals a descriptor opened in between, so the scheduler need not expose
// its own.
QSet<QString> openTimerDescriptors()
{
    QSet<QString> found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(fds.filePath(name)).symLinkTarget().endsWith(QStringLiteral("[timerfd]")))
            found.insert(name);
    }
    return found;
}

// What the kernel says about a timer descriptor: its clock, whether it was set with an absolute
// instant, and the seconds left until it fires (0 when disarmed).
struct TimerInfo {
    int clockID = -1;
    bool absolute = false;
    // The -1 stands for "not read". It differs from the 0 of a disarmed timer, so a failed read
    // cannot satisfy the check for one.
    double secondsLeft = -1;
};

// Each field is searched for separately, and one that is not found keeps its default.
TimerInfo timerInfo(const QString& descriptor)
{
    QFile file(QStringLiteral("/proc/self/fdinfo/") + descriptor);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    TimerInfo info;
    if (const auto m = QRegularExpression(QStringLiteral("clockid:\\s*(\\d+)")).match(text); m.hasMatch())
        info.clockID = m.captured(1).toInt();
    // The kernel prints these flags in octal, and the lowest bit is TFD_TIMER_ABSTIME.
    if (const auto m = QRegularExpression(QStringLiteral("settime flags:\\s*(\\d+)")).match(text); m.hasMatch())
        info.absolute = (m.captured(1).toInt(nullptr, 8) & 1) != 0;
    // The pair holds seconds and nanoseconds, so "(4, 500000000)" becomes 4.5.
    if (const auto m = QRegularExpression(QStringLiteral("it_value:\\s*\\((\\d+),\\s*(\\d+)\\)")).match(text);
        m.hasMatch())
        info.secondsLeft = m.captured(1).toDouble() + m.captured(2).toDouble() / 1e9;
    return info;
}

// Spins the real event loop until `done` holds or `milliseconds` pass.
bool spinUntil(const std::function<bool()>& done, int milliseconds)
{
    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(milliseconds);
    // Waiting blocks until some event arrives, and the timer guarantees one at the time limit, so
    // a condition that is never met cannot hang the test. The single-shot timer turns inactive
    // when it fires, which ends the loop.
    while (!done() && giveUp.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace

TEST(ManualScheduler, runsDueCallbacksInDeadlineOrderIncludingNestedOnes)
{
    ManualScheduler scheduler;
    QStringList order;
    // The handles must outlive the calls that create them, including those made inside a callback,
    // because a dropped handle cancels its delay.
    std::vector<ScheduledTask> keep;
    keep.push_back(scheduler.after(2, [&] { order << QStringLiteral("2"); }));
    keep.push_back(scheduler.after(1, [&] {
        order << QStringLiteral("1");
        keep.push_back(scheduler.after(
            0.5, [&] { order << QStringLiteral("1.5 at ") + QString::number(scheduler.now() - 1000); }));
        keep.push_back(scheduler.after(5, [&] { order << QStringLiteral("6"); }));
    }));
    keep.push_back(scheduler.after(1, [&] { order << QStringLiteral("1 again"); }));
    // The clock goes from 1000 to 1003. Callbacks with the same deadline run in the order they
    // were scheduled. The nested one falls due at 1001.5 and still runs within this call, seeing
    // that time as now. The other nested one is due at 1001 + 5 = 1006, so it stays pending with 3
    // seconds left.
    scheduler.advance(3);
    EXPECT_EQ(order, (QStringList{"1", "1 again", "1.5 at 1.5", "2"}));
    EXPECT_DOUBLE_EQ(scheduler.now(), 1003);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    EXPECT_DOUBLE_EQ(scheduler.nextDelay(), 3);
}

TEST(ManualScheduler, handleCancelsOnResetReassignAndDestruction)
{
    ManualScheduler scheduler;
    // Each callback adds a different power of ten, so the sum shows which ones ran: 10 means the
    // replacement alone.
    int fired = 0;
    ScheduledTask held = scheduler.after(1, [&] { fired += 1; });
    EXPECT_TRUE(held.isPending());
    held = scheduler.after(1, [&] { fired += 10; }); // replacing cancels the old delay
    {
        ScheduledTask dropped = scheduler.after(1, [&] { fired += 100; });
    }
    ScheduledTask reset = scheduler.after(1, [&] { fired += 1000; });
    reset.reset();
    scheduler.advance(1);
    EXPECT_EQ(fired, 10);
    EXPECT_FALSE(held.isPending());
    held.reset(); // resetting a fired task is harmless
}

TEST(QtScheduler, firesWhatIsDueWhenRecheckedAfterASuspend)
{
    TestSupport::ManualClock clock;
    HubCore::QtScheduler scheduler(clock);
    QStringList fired;
    auto a = scheduler.after(10, [&] { fired << QStringLiteral("a"); });
    auto b = scheduler.after(5, [&] { fired << QStringLiteral("b"); });
    auto c = scheduler.after(60, [&] { fired << QStringLiteral("c"); });
    // The jump makes both a and b overdue, and the clock alone runs nothing until recheck is
    // called. They then fire by deadline, b at 5 before a at 10, although a was scheduled first.
    clock.set(clock.now() + 30); // the machine slept
    scheduler.recheck();
    EXPECT_EQ(fired, (QStringList{"b", "a"}));
    EXPECT_TRUE(c.isPending());
    c.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(QtScheduler, zeroDelayThatReschedulesItselfDoesNotStarveTheLoop)
{
    TestSupport::ManualClock clock;
    HubCore::QtScheduler scheduler(clock);
    int runs = 0;
    ScheduledTask task;
    // One recheck must run only what was due when it began. If it also took the zero delay added
    // by the callback, it would never return; instead each pass adds one run.
    std::function<void()> again = [&] {
        ++runs;
        task = scheduler.after(0, again);
    };
    task = scheduler.after(0, again);
    scheduler.recheck();
    EXPECT_EQ(runs, 1);
    scheduler.recheck();
    EXPECT_EQ(runs, 2);
}

TEST(QtScheduler, waitsOnAnAbsoluteBoottimeTimerForTheEarliestDeadline)
{
    // This snapshot has to precede the scheduler's construction, or the new descriptor would not
    // show up in the difference.
    const QSet<QString> before = openTimerDescriptors();
    const HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler(clock);
    const QSet<QString> added = openTimerDescriptors() - before;
    ASSERT_EQ(added.size(), 1) << "the scheduler owns one timer descriptor";
    const QString fd = *added.begin();

    auto late = scheduler.after(60, [] {});
    auto early = scheduler.after(5, [] {});
    TimerInfo info = timerInfo(fd);
    EXPECT_EQ(info.clockID, CLOCK_BOOTTIME) << "a clock that counts on through a suspend";
    EXPECT_TRUE(info.absolute) << "an instant, not a span that a suspend would stretch";
    // Some time passes between arming and reading, so the value lies a little under 5. The upper
    // bound also shows that the 5-second deadline was armed and not the 60-second one scheduled
    // before it.
    EXPECT_GT(info.secondsLeft, 4);
    EXPECT_LE(info.secondsLeft, 5);

    early.reset();
    EXPECT_GT(timerInfo(fd).secondsLeft, 59) << "re-armed to the next deadline";
    late.reset();
    EXPECT_EQ(timerInfo(fd).secondsLeft, 0) << "disarmed with nothing pending";
}

TEST(QtScheduler, firesOnTheBoottimeClockAndLetsTheLoopTurnMeanwhile)
{
    const HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler(clock);
    // A zero delay that schedules itself again must not keep the deadline or other events out.
    int spins = 0;
    ScheduledTask spinner;
    std::function<void()> again = [&] {
        ++spins;
        spinner = scheduler.after(0, again);
    };
    spinner = scheduler.after(0, again);
    bool otherEventRan = false;
    QTimer::singleShot(0, [&] { otherEventRan = true; });

    // Taken before the task is scheduled, so the task's own deadline cannot be earlier than this
    // one.
    const double deadline = clock.now() + 0.03;
    double firedAt = 0;
    auto task = scheduler.after(0.03, [&] { firedAt = clock.now(); });
    // Zero means "not fired yet", which works because the clock reads above zero. The 5000
    // milliseconds are only a ceiling.
    ASSERT_TRUE(spinUntil([&] { return firedAt > 0; }, 5000));
    EXPECT_GE(firedAt, deadline);
    EXPECT_TRUE(otherEventRan);
    EXPECT_GT(spins, 1);
    spinner.reset();
}

TEST(SystemClock, countsForward)
{
    const HubCore::SystemClock clock;
    const double a = clock.now();
    EXPECT_GT(a, 0);
    // Two readings may be equal, so only a step backwards fails.
    EXPECT_GE(clock.now(), a);
}

TEST(Completion, waitInOrderWaitsForEachInTurn)
{
    auto a = std::make_shared<HubCore::Completion>();
    auto b = std::make_shared<HubCore::Completion>();
    bool done = false;
    HubCore::waitInOrder({a, b}, [&] { done = true; });
    // Finishing b first is not enough, since a comes before it in the list. Once a finishes, b is
    // already done and the callback runs at once.
    b->finish();
    EXPECT_FALSE(done);
    a->finish();
    a->finish();
    EXPECT_TRUE(done);
    bool empty = false;
    // With nothing to wait for, the callback runs before the call returns.
    HubCore::waitInOrder({}, [&] { empty = true; });
    EXPECT_TRUE(empty);
}
