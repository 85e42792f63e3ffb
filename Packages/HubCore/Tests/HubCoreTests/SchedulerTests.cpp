#include <HubCore/Platform/Completion.h>
#include <HubCore/Platform/SystemClock.h>

#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

using HubCore::ScheduledTask;
using TestSupport::ManualScheduler;

TEST(ManualScheduler, runsDueCallbacksInDeadlineOrderIncludingNestedOnes)
{
    ManualScheduler scheduler;
    QStringList order;
    std::vector<ScheduledTask> keep;
    keep.push_back(scheduler.after(2, [&] { order << QStringLiteral("2"); }));
    keep.push_back(scheduler.after(1, [&] {
        order << QStringLiteral("1");
        keep.push_back(scheduler.after(0.5, [&] { order << QStringLiteral("1.5 at ") + QString::number(scheduler.now() - 1000); }));
        keep.push_back(scheduler.after(5, [&] { order << QStringLiteral("6"); }));
    }));
    keep.push_back(scheduler.after(1, [&] { order << QStringLiteral("1 again"); }));
    scheduler.advance(3);
    EXPECT_EQ(order, (QStringList{"1", "1 again", "1.5 at 1.5", "2"}));
    EXPECT_DOUBLE_EQ(scheduler.now(), 1003);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    EXPECT_DOUBLE_EQ(scheduler.nextDelay(), 3);
}

TEST(ManualScheduler, handleCancelsOnResetReassignAndDestruction)
{
    ManualScheduler scheduler;
    int fired = 0;
    ScheduledTask held = scheduler.after(1, [&] { fired += 1; });
    EXPECT_TRUE(held.isPending());
    held = scheduler.after(1, [&] { fired += 10; }); // replacing cancels the old delay
    { ScheduledTask dropped = scheduler.after(1, [&] { fired += 100; }); }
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

TEST(SystemClock, countsForward)
{
    const auto& clock = HubCore::SystemClock::shared();
    const double a = clock.now();
    EXPECT_GT(a, 0);
    EXPECT_GE(clock.now(), a);
}

TEST(Completion, waitInOrderWaitsForEachInTurn)
{
    auto a = std::make_shared<HubCore::Completion>();
    auto b = std::make_shared<HubCore::Completion>();
    bool done = false;
    HubCore::waitInOrder({a, b}, [&] { done = true; });
    b->finish();
    EXPECT_FALSE(done);
    a->finish();
    a->finish();
    EXPECT_TRUE(done);
    bool empty = false;
    HubCore::waitInOrder({}, [&] { empty = true; });
    EXPECT_TRUE(empty);
}
