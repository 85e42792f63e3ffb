/*
 * Checks the small value types that describe a module: the system version it needs, how that
 * version is shown, and the raw texts of the permissions. Most checks are tables of inputs and
 * expected results, with a FakeModule standing in where a module is needed.
 */
#include <HubCore/Module/HubModule.h>

#include <TestSupport/FakeModule.h>

#include <gtest/gtest.h>

using namespace HubCore;

TEST(HubModule, supportIsDecidedByTheRunningVersion)
{
    struct Row {
        OperatingSystemVersion running;
        OperatingSystemVersion minimum;
        bool supported;
    };
    // The parts are compared from left to right: 14.1.9 is below 14.2.0 although its patch number
    // is larger, and 15.0.0 is above it although its minor number is smaller.
    const Row rows[] = {
        {{14, 2, 0}, {14, 2, 0}, true},
        {{14, 1, 9}, {14, 2, 0}, false},
        {{15, 0, 0}, {14, 2, 0}, true},
        {{14, 2, 0}, {14, 2, 1}, false},
    };
    TestSupport::FakeModule module(QStringLiteral("m"));
    for (const Row& row : rows) {
        // Packs the version into one number for the failure message: 14.2.0 becomes 140200.
        SCOPED_TRACE(row.running.majorVersion * 10000 + row.running.minorVersion * 100 + row.running.patchVersion);
        module.m_minimumOS = row.minimum;
        EXPECT_EQ(module.isSupportedOn(row.running), row.supported);
    }
    // A minimum of 99.0.0 would fail against the versions above, so a pass without a running
    // version shows that nothing is compared.
    module.m_minimumOS = {99, 0, 0};
    EXPECT_TRUE(module.isSupportedOn(std::nullopt)) << "on Linux no system version is required";
    EXPECT_TRUE(module.hasCompactIndicator());
    EXPECT_EQ(OperatingSystemVersion::hubMinimum(), (OperatingSystemVersion{14, 2, 0}));
}

TEST(OperatingSystemVersion, displayStringShowsTheMinorNumberOnlyWhenSetAndNeverThePatch)
{
    struct Row {
        OperatingSystemVersion version;
        const char* shown;
    };
    // The minor number is a whole number, not a decimal: 14.10.3 keeps its zero and gives "14.10",
    // while 26.0.1 gives "26".
    const Row rows[] = {
        {{14, 2, 0}, "14.2"}, {{26, 0, 1}, "26"}, {{15, 0, 0}, "15"}, {{14, 10, 3}, "14.10"}, {{27, 0, 0}, "27"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(row.version.displayString(), QString::fromLatin1(row.shown));
    }
}

TEST(HubPermission, rawTextsAreExactAndOrdered)
{
    QStringList names;
    for (HubPermission p : allHubPermissions)
        names << toString(p);
    EXPECT_EQ(names, (QStringList{"accessibility", "audioCapture", "notifications", "folderAccess", "calendars"}));
    EXPECT_EQ(HubCore::fromString<HubPermission>(QStringLiteral("folderAccess")), HubPermission::folderAccess);
    EXPECT_EQ(HubCore::fromString<HubPermission>(QStringLiteral("FolderAccess")), std::nullopt);
    EXPECT_EQ(HubCore::fromString<HubPermission>(QStringLiteral("camera")), std::nullopt);
    EXPECT_EQ(HubCore::fromString<HubPermission>(QString()), std::nullopt);
}
