/*
 * Checks the value type that describes one notch activity: how long it stays, how its priorities
 * and lifetimes compare, and what its copies share. The first three tests work on plain values and
 * need no widgets. The last builds an activity with counting callbacks and follows them through a
 * copy, to see what runs and who owns the widgets it makes.
 */
#include "ActivityFixtures.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using NotchKit::NotchActivity;
using Priority = NotchActivity::Priority;
using Lifetime = NotchActivity::Lifetime;

TEST(NotchActivity, durationFollowsLifetimeAndPriority)
{
    struct Row {
        Priority priority;
        Lifetime lifetime;
        std::optional<double> duration;
    };
    // An automatic lifetime takes its seconds from the priority: 3 up to normal, 5 for high, no
    // end for critical. An explicit lifetime overrides that, so critical with fixed(7.5) does end.
    // Zero and negative times come back unclamped.
    const Row rows[] = {
        {Priority::low, Lifetime::automatic(), 3.0},
        {Priority::normal, Lifetime::automatic(), 3.0},
        {Priority::high, Lifetime::automatic(), 5.0},
        {Priority::critical, Lifetime::automatic(), std::nullopt},
        {Priority::low, Lifetime::untilDismissed(), std::nullopt},
        {Priority::high, Lifetime::untilDismissed(), std::nullopt},
        {Priority::critical, Lifetime::fixed(7.5), 7.5},
        {Priority::normal, Lifetime::fixed(0), 0.0},
        {Priority::normal, Lifetime::fixed(-2), -2.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "priority " << NotchKit::rawValue(row.priority) << ", expected "
                                        << row.duration.value_or(-99));
        const NotchActivity activity = makeActivity({.priority = row.priority, .lifetime = row.lifetime});
        EXPECT_EQ(activity.duration(), row.duration);
    }
}

TEST(NotchActivity, prioritiesComeFromRawValuesAndAreOrdered)
{
    // -1 and 4 lie just outside the range 0 to 3 and must give no priority, not the nearest one.
    const std::pair<int, std::optional<Priority>> rows[] = {
        {-1, std::nullopt},  {0, Priority::low},      {1, Priority::normal},
        {2, Priority::high}, {3, Priority::critical}, {4, std::nullopt},
    };
    for (const auto& [raw, expected] : rows) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(NotchKit::priorityFromRawValue(raw), expected);
    }
    EXPECT_TRUE(std::is_sorted(NotchKit::allPriorities.begin(), NotchKit::allPriorities.end()));
    EXPECT_GT(Priority::critical, Priority::high);
    EXPECT_GT(Priority::normal, Priority::low);
}

TEST(NotchActivity, lifetimesCompareByCaseAndFixedDuration)
{
    EXPECT_EQ(Lifetime::fixed(2), Lifetime::fixed(2));
    EXPECT_NE(Lifetime::fixed(2), Lifetime::fixed(3));
    EXPECT_EQ(Lifetime::automatic(), Lifetime::automatic());
    EXPECT_NE(Lifetime::automatic(), Lifetime::untilDismissed());
    // The case counts as well as the number, so a fixed time of zero is not automatic.
    EXPECT_NE(Lifetime::fixed(0), Lifetime::automatic());
}

TEST(NotchActivity, copiesShareTheActionAndContentFactory)
{
    int clicks = 0;
    int built = 0;
    const QUuid id = QUuid::createUuid();
    // Both callbacks capture the counters by reference, so the counters must outlive the original
    // and its copy.
    const NotchActivity original(
        id, QStringLiteral("calendar"), Priority::high, Lifetime::automatic(), NotchActivity::Style::preview,
        QStringLiteral("Standup"), QStringLiteral("in 5 min"), HubDesign::HubStatus::warning, false, false,
        [&] { ++clicks; },
        [&](QWidget* parent) {
            ++built;
            return new QLabel(QStringLiteral("body"), parent);
        });
    const NotchActivity copy = original;
    copy.runAction();
    EXPECT_EQ(clicks, 1);

    QWidget host;
    QWidget* first = copy.makeContent(&host);
    QWidget* second = original.makeContent(&host);
    // Content is built anew on each call, once through the copy and once through the original, and
    // the parent passed in owns it.
    EXPECT_EQ(built, 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->parent(), &host);

    EXPECT_EQ(copy.identifierText(), id.toString(QUuid::WithoutBraces).toUpper());
    // 32 hex digits and 4 hyphens, with the braces left out.
    EXPECT_EQ(copy.identifierText().size(), 36);
    EXPECT_EQ(makeActivity().makeContent(&host), nullptr);
    EXPECT_FALSE(makeActivity().hasAction());
    makeActivity().runAction(); // no action: nothing to run
}
