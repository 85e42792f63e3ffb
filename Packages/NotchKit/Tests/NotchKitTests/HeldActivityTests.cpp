#include "ActivityFixtures.h"

#include <NotchKit/State/HeldActivity.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

#include <memory>

using NotchKit::HeldActivity;
using TestSupport::FakeActivityPoster;
using TestSupport::ManualScheduler;

namespace {

struct HeldFixture {
    ManualScheduler scheduler;
    FakeActivityPoster center;
};

} // namespace

TEST(HeldActivity, postsAfterTheDelayAndDismissesOnEnd)
{
    HeldFixture f;
    HeldActivity held(f.center, 2.0, f.scheduler);
    const auto greeting = makeActivity({.title = QStringLiteral("Hello")});

    held.show(greeting);
    EXPECT_TRUE(held.isHolding());
    f.scheduler.advance(1.9);
    EXPECT_TRUE(f.center.posted.empty());
    f.scheduler.advance(0.1);
    ASSERT_EQ(f.center.posted.size(), 1u);
    EXPECT_EQ(f.center.posted.front().id(), greeting.id());
    EXPECT_TRUE(held.isHolding());

    held.end();
    EXPECT_FALSE(held.isHolding());
    EXPECT_EQ(f.center.dismissedIDs, std::vector<QUuid>{greeting.id()});
    held.end();
    EXPECT_EQ(f.center.dismissedIDs.size(), 1u) << "a second end dismisses again";
}

TEST(HeldActivity, endingBeforeTheDelayNeverPostsAndDismissesTheUnpostedID)
{
    HeldFixture f;
    HeldActivity held(f.center, 2.0, f.scheduler);
    const auto greeting = makeActivity();

    held.show(greeting);
    f.scheduler.advance(1.0);
    held.end();
    f.scheduler.advance(10.0);
    EXPECT_TRUE(f.center.posted.empty());
    EXPECT_EQ(f.center.dismissedIDs, std::vector<QUuid>{greeting.id()});
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
}

TEST(HeldActivity, aSecondShowReplacesTheFirstAndCountsTheDelayAfresh)
{
    HeldFixture f;
    HeldActivity held(f.center, 2.0, f.scheduler);
    const auto a = makeActivity({.title = QStringLiteral("a")});
    const auto b = makeActivity({.title = QStringLiteral("b")});

    held.show(a);
    f.scheduler.advance(1.5);
    held.show(b);
    EXPECT_EQ(f.center.dismissedIDs, std::vector<QUuid>{a.id()});
    f.scheduler.advance(1.9);
    EXPECT_TRUE(f.center.posted.empty());
    f.scheduler.advance(0.1);
    ASSERT_EQ(f.center.posted.size(), 1u);
    EXPECT_EQ(f.center.posted.front().id(), b.id());
    f.scheduler.advance(10.0);
    EXPECT_EQ(f.center.posted.size(), 1u);
}

TEST(HeldActivity, aZeroOrNegativeDelayPostsAtOnce)
{
    for (double delay : {0.0, -1.0}) {
        SCOPED_TRACE(delay);
        HeldFixture f;
        HeldActivity held(f.center, delay, f.scheduler);
        held.show(makeActivity());
        EXPECT_EQ(f.center.posted.size(), 1u);
        EXPECT_TRUE(held.isHolding());
        EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    }
}

TEST(HeldActivity, destroyedWhileWaitingNeverPostsAndLeavesAShownOneAlone)
{
    HeldFixture f;
    {
        HeldActivity held(f.center, 2.0, f.scheduler);
        held.show(makeActivity());
    }
    f.scheduler.advance(5.0);
    EXPECT_TRUE(f.center.posted.empty());

    {
        HeldActivity held(f.center, 0.0, f.scheduler);
        held.show(makeActivity());
    }
    EXPECT_EQ(f.center.posted.size(), 1u);
    EXPECT_TRUE(f.center.dismissedIDs.empty());
}
