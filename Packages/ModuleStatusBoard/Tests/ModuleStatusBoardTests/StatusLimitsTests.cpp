/*
 * Checks the two limits on incoming statuses by passing explicit times in seconds, so no test
 * waits for a real clock. The rate limiter gives a verdict per sender and overall, and keeps the
 * entries it admitted; the peek throttle answers yes or no per sender. Both keep state between
 * calls, so the order of calls and their times decide each result.
 */
#include <ModuleStatusBoard/Board/PeekThrottle.h>
#include <ModuleStatusBoard/Board/StatusRateLimiter.h>

#include <gtest/gtest.h>

using ModuleStatusBoard::PeekThrottle;
using ModuleStatusBoard::StatusRateLimiter;
using Verdict = StatusRateLimiter::Verdict;

TEST(StatusRateLimiter, admitsTenPerSenderInAMinute)
{
    StatusRateLimiter limiter;
    // The times run from 100 to 109, so at 110 the oldest entry is only 10 seconds old and all ten
    // still count.
    for (int index = 0; index < 10; ++index)
        ASSERT_EQ(limiter.admit("Shortcuts · ci", 100 + index), Verdict::admitted) << index;
    EXPECT_EQ(limiter.admit("Shortcuts · ci", 110), Verdict::tooManyFromSender);
    EXPECT_EQ(limiter.admit("Command line · ci", 110), Verdict::admitted) << "another sender is still admitted";
    EXPECT_EQ(limiter.accepted().size(), 11u) << "the refusal is not recorded";
}

TEST(StatusRateLimiter, admitsThirtyOverallWhoeverSends)
{
    StatusRateLimiter limiter;
    // Four senders share the thirty entries, eight at most for one of them, so the limit of ten
    // per sender cannot be what refuses the next call.
    for (int index = 0; index < 30; ++index)
        ASSERT_EQ(limiter.admit(QStringLiteral("sender %1").arg(index % 4), 100), Verdict::admitted) << index;
    EXPECT_EQ(limiter.admit("sender 0", 100), Verdict::tooManyOverall);
    EXPECT_EQ(limiter.admit("a new sender", 100), Verdict::tooManyOverall);

    // Over both limits, the overall one is reported.
    StatusRateLimiter single;
    for (int index = 0; index < 10; ++index)
        single.admit("busy", 0);
    // Ten entries from busy and twenty from others make thirty, which puts busy at both limits at
    // once.
    for (int index = 0; index < 20; ++index)
        single.admit(QStringLiteral("other %1").arg(index), 0);
    EXPECT_EQ(single.admit("busy", 0), Verdict::tooManyOverall);
}

TEST(StatusRateLimiter, countsAnEntryForLessThanSixtySeconds)
{
    struct Row {
        double later;
        Verdict verdict;
    };
    const Row rows[] = {
        {59.9, Verdict::tooManyFromSender}, {60, Verdict::admitted}, {-0.1, Verdict::admitted}, // the clock went back
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.later);
        // Nine entries stay inside the window; only the first one's age varies.
        StatusRateLimiter limiter;
        limiter.admit("ci", 1000);
        // With 60 the first entry has aged out at 1060, leaving nine, so the last call is the
        // tenth. With 59.9 it still counts and the last call is the eleventh.
        for (int index = 0; index < 9; ++index)
            limiter.admit("ci", 1000 + row.later);
        EXPECT_EQ(limiter.admit("ci", 1000 + row.later), row.verdict);
    }
}

TEST(StatusRateLimiter, dropsEntriesDatedAfterNowWhenTheClockWentBack)
{
    StatusRateLimiter limiter;
    for (int index = 0; index < 30; ++index)
        limiter.admit(QStringLiteral("s%1").arg(index), 5000);
    // All thirty entries lie 1000 seconds ahead of this call. If they were kept, the overall limit
    // would refuse statuses until the clock caught up.
    EXPECT_EQ(limiter.admit("late", 4000), Verdict::admitted);
    EXPECT_EQ(limiter.accepted().size(), 1u);
}

TEST(PeekThrottle, allowsOnePeekPerSenderInTenSeconds)
{
    struct Row {
        const char* name;
        double gap;
        bool allowed;
    };
    const Row rows[] = {{"9.9 s later", 9.9, false}, {"10 s later", 10, true}, {"earlier (clock went back)", -1, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PeekThrottle throttle;
        ASSERT_TRUE(throttle.allows("Command line · ci", 100));
        EXPECT_EQ(throttle.allows("Command line · ci", 100 + row.gap), row.allowed);
    }

    PeekThrottle throttle;
    ASSERT_TRUE(throttle.allows("ci", 100));
    EXPECT_TRUE(throttle.allows("deploy", 105)) << "another sender peeks inside the window";
    EXPECT_FALSE(throttle.allows("ci", 105));
    // The window still starts at 100. Had the refusal at 105 been recorded, this call would be
    // only 5 seconds after it.
    EXPECT_TRUE(throttle.allows("ci", 110)) << "a refused peek does not move the window";
}
