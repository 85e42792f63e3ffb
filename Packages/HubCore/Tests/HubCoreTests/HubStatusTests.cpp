/*
 * Checks that the statuses convert to and from their raw names and that they are ordered by
 * severity, so the worst of several can be found with std::max.
 */
#include <HubCore/Module/HubStatus.h>

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace HubCore;

TEST(HubStatus, rawNamesRoundTripInDeclarationOrder)
{
    QStringList names;
    for (const HubStatus status : allHubStatuses) {
        names << toString(status);
        EXPECT_EQ(HubCore::fromString<HubStatus>(toString(status)), status);
    }
    EXPECT_EQ(names, (QStringList{"ok", "warning", "critical"}));
    const QSet<HubStatus> distinct(allHubStatuses.begin(), allHubStatuses.end());
    EXPECT_EQ(distinct.size(), 3);
}

TEST(HubStatus, readsOnlyTheExactRawNames)
{
    // Near misses in case, spacing and length: reading must not trim, fold case or accept a
    // prefix.
    const char* const rejected[] = {"Warning", "WARNING", " warning", "warning ", "warn", "okay", ""};
    for (const char* raw : rejected) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(HubCore::fromString<HubStatus>(QString::fromUtf8(raw)), std::nullopt);
    }
}

TEST(HubStatus, worstOfSeveralIsTheMaximum)
{
    // The worst status stands in the middle, so picking the first or last element would fail.
    const auto statuses = {HubStatus::ok, HubStatus::critical, HubStatus::warning};
    EXPECT_EQ(std::max(statuses), HubStatus::critical);
    EXPECT_EQ(std::min(statuses), HubStatus::ok);
    EXPECT_LT(HubStatus::ok, HubStatus::warning);
    EXPECT_LT(HubStatus::warning, HubStatus::critical);
}
