/*
 * Pins down the island's behaviour settings: the names their cases are written as and read back
 * from, the durations and springs they stand for, and which activities each focus level lets
 * through. Two templates walk the list of cases of an enum, one collecting names and the other
 * converting each name back, so a case added to a list is covered by the round trip without
 * further code.
 */
#include "ActivityFixtures.h"

#include <NotchKit/State/FocusPeekLevel.h>
#include <NotchKit/State/IslandHoverDelay.h>
#include <NotchKit/State/IslandMotionStyle.h>
#include <NotchKit/State/IslandOpenTrigger.h>
#include <NotchKit/State/NotchDisplayMode.h>

#include <HubDesign/Tokens/HubMotion.h>

#include <gtest/gtest.h>

using namespace NotchKit;

namespace {

template <typename Enum, std::size_t N>
QStringList namesOf(const std::array<Enum, N>& cases)
{
    QStringList names;
    for (Enum value : cases)
        names << toString(value);
    return names;
}

// Comparing the parsed optional with a plain value also fails on nullopt, so a name that cannot be
// read back is caught here.
template <typename Enum, std::size_t N>
void expectRoundTrip(const std::array<Enum, N>& cases)
{
    for (Enum value : cases) {
        SCOPED_TRACE(toString(value).toStdString());
        EXPECT_EQ(HubCore::fromString<Enum>(toString(value)), value);
    }
}

} // namespace

TEST(IslandBehaviour, casesAreListedInOrderByTheirStoredNames)
{
    // Both spelling and order are compared, so renaming or reordering a case fails here even when
    // it still converts to and from its own name.
    EXPECT_EQ(namesOf(allIslandOpenTriggers), (QStringList{"hover", "click"}));
    EXPECT_EQ(namesOf(allIslandHoverDelays), (QStringList{"quick", "relaxed", "slow"}));
    EXPECT_EQ(namesOf(allIslandMotionStyles), (QStringList{"lively", "calm"}));
    EXPECT_EQ(namesOf(allFocusPeekLevels), (QStringList{"all", "important", "criticalOnly", "none"}));
    EXPECT_EQ(namesOf(allNotchDisplayModes), (QStringList{"notchOnly", "mainScreen", "allScreens"}));

    expectRoundTrip(allIslandOpenTriggers);
    expectRoundTrip(allIslandHoverDelays);
    expectRoundTrip(allIslandMotionStyles);
    expectRoundTrip(allFocusPeekLevels);
    expectRoundTrip(allNotchDisplayModes);
}

TEST(IslandBehaviour, onlyExactCaseNamesAreRead)
{
    // Case and surrounding spaces count. "quick" is a valid name, but of IslandHoverDelay, so it
    // must not be read as a trigger.
    for (const char* raw : {"Click", "HOVER", " hover", "hover ", "", "quick"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(HubCore::fromString<IslandOpenTrigger>(QString::fromUtf8(raw)), std::nullopt);
    }
    EXPECT_EQ(HubCore::fromString<IslandHoverDelay>(QStringLiteral("Slow")), std::nullopt);
    // A leading part of a name, here of "criticalOnly", is not enough.
    EXPECT_EQ(HubCore::fromString<FocusPeekLevel>(QStringLiteral("critical")), std::nullopt);
    EXPECT_EQ(HubCore::fromString<NotchDisplayMode>(QStringLiteral("notchonly")), std::nullopt);
}

TEST(IslandBehaviour, hoverDelaysAndMotionStylesUseTheirTokens)
{
    EXPECT_DOUBLE_EQ(duration(IslandHoverDelay::quick), 0.15);
    EXPECT_DOUBLE_EQ(duration(IslandHoverDelay::relaxed), 0.4);
    EXPECT_DOUBLE_EQ(duration(IslandHoverDelay::slow), 0.8);
    EXPECT_EQ(expand(IslandMotionStyle::lively), HubDesign::HubAnimation::spring(0.42, 0.72));
    EXPECT_EQ(expand(IslandMotionStyle::calm), HubDesign::HubAnimation::spring(0.36, 0.94));
}

TEST(FocusPeekLevel, allowsByLevelAndPriorityUnlessAskedForOrFeedback)
{
    using Priority = NotchActivity::Priority;
    // Columns: low, normal, high, critical.
    const std::pair<FocusPeekLevel, std::array<bool, 4>> rows[] = {
        {FocusPeekLevel::all, {true, true, true, true}},
        {FocusPeekLevel::important, {false, false, true, true}},
        {FocusPeekLevel::criticalOnly, {false, false, false, true}},
        {FocusPeekLevel::none, {false, false, false, false}},
    };
    for (const auto& [level, expected] : rows) {
        for (Priority priority : allPriorities) {
            SCOPED_TRACE(testing::Message() << toString(level).toStdString() << " / priority " << rawValue(priority));
            // The raw value picks the column, so priorities must run from 0 for low to 3 for
            // critical. At `important`, high has raw value 2 and finds true, while normal has 1
            // and finds false.
            EXPECT_EQ(allows(level, makeActivity({.priority = priority})), expected[rawValue(priority)]);
            // Either flag alone overrides the table, even for a low priority at level `none`.
            EXPECT_TRUE(allows(level, makeActivity({.priority = priority, .isRequested = true})));
            EXPECT_TRUE(allows(level, makeActivity({.priority = priority, .isFeedback = true})));
        }
    }
}
