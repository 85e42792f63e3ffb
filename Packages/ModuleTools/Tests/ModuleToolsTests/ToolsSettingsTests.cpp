/*
 * Checks how the tool settings read from and write to a defaults store kept in memory. Reading
 * must accept just the values that fit a setting, fall back to the default for others and leave
 * the store as it was. Writing stores each assignment but signals a change just when the value
 * differs, and first saves a stored value it could not read under a second key. The settings
 * object is created after the store is filled, because that is the state it is meant to start
 * from.
 */
#include <ModuleTools/Models/ToolsSettings.h>

#include <TestSupport/ExpectedMessages.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ModuleTools::ToolsSettings;

TEST(ToolsSettings, readsTheStoredValuesOrTheirDefaults)
{
    using Value = HubCore::UserDefaults::Value;
    // An empty optional leaves the key out of the store, which is not the same as storing a wrong
    // value.
    struct Case {
        const char* name;
        std::optional<Value> sound, display, minutes;
        bool expectedSound, expectedDisplay;
        std::int64_t expectedMinutes;
    };
    // A double counts as minutes when it is whole, so 15.0 reads as 15. A whole number outside the
    // presets, such as 20, gives 25. Switches take just real booleans: a stored 0 is not read as
    // off but gives the default, on.
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, true, true, 25},
        {"stored choices", Value(false), Value(false), Value(std::int64_t(50)), false, false, 50},
        {"every preset", {}, {}, Value(std::int64_t(5)), true, true, 5},
        {"integral double", {}, {}, Value(15.0), true, true, 15},
        {"not a preset", {}, {}, Value(std::int64_t(20)), true, true, 25},
        {"zero", {}, {}, Value(std::int64_t(0)), true, true, 25},
        {"negative", {}, {}, Value(std::int64_t(-5)), true, true, 25},
        {"fraction", {}, {}, Value(25.5), true, true, 25},
        {"not a number", {}, {}, Value(std::numeric_limits<double>::quiet_NaN()), true, true, 25},
        {"wrong types", Value(QStringLiteral("no")), Value(QStringLiteral("no")), Value(QStringLiteral("5")), true,
         true, 25},
        {"number for a switch", Value(std::int64_t(0)), Value(0.0), {}, true, true, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubCore::InMemoryDefaults defaults;
        if (c.sound)
            defaults.setValue(ToolsSettings::focusSoundKey(), *c.sound);
        if (c.display)
            defaults.setValue(ToolsSettings::keepsDisplayOnKey(), *c.display);
        if (c.minutes)
            defaults.setValue(ToolsSettings::focusMinutesKey(), *c.minutes);
        // Compared again after the reads, to show that falling back to a default does not write
        // that default into the store.
        const QStringList before = defaults.keys();
        ToolsSettings settings(defaults);
        EXPECT_EQ(settings.playsSoundWhenFocusEnds(), c.expectedSound);
        EXPECT_EQ(settings.keepsDisplayOn(), c.expectedDisplay);
        EXPECT_EQ(settings.focusMinutes(), c.expectedMinutes);
        EXPECT_EQ(defaults.keys(), before);
    }
}

TEST(ToolsSettings, writesEveryAssignmentAndTellsOnlyChanges)
{
    HubCore::InMemoryDefaults defaults;
    ToolsSettings settings(defaults);
    int minutesChanges = 0;
    int displayChanges = 0;
    QObject::connect(&settings, &ToolsSettings::focusMinutesChanged, &settings, [&] { ++minutesChanges; });
    QObject::connect(&settings, &ToolsSettings::keepsDisplayOnChanged, &settings, [&] { ++displayChanges; });
    int writes = 0;
    QObject::connect(&defaults, &HubCore::UserDefaults::changed, &defaults, [&](const QString&) { ++writes; });

    // Both values equal the defaults, so no change is signalled, yet the keys now exist. An
    // explicit choice is thereby stored even when it matches the default.
    settings.setFocusMinutes(25);
    settings.setKeepsDisplayOn(true);
    EXPECT_EQ(minutesChanges, 0);
    EXPECT_EQ(displayChanges, 0);
    EXPECT_EQ(defaults.integerValue(ToolsSettings::focusMinutesKey()), 25);
    EXPECT_EQ(defaults.boolValue(ToolsSettings::keepsDisplayOnKey()), true);

    // The preset check belongs to reading: 7 is kept and stored here, whereas a stored 20 is
    // turned into 25 when settings are created over it.
    settings.setFocusMinutes(7); // no range check on assignment
    settings.setPlaysSoundWhenFocusEnds(false);
    EXPECT_EQ(minutesChanges, 1);
    EXPECT_EQ(settings.focusMinutes(), 7);
    EXPECT_EQ(defaults.integerValue(ToolsSettings::focusMinutesKey()), 7);
    EXPECT_EQ(defaults.boolValue(ToolsSettings::focusSoundKey()), false);
    EXPECT_GE(writes, 2);
}

TEST(ToolsSettings, keepsAnUnreadableValueAsideBeforeWritingOverIt)
{
    HubCore::InMemoryDefaults defaults;
    // Three values of the wrong kind for their keys: text for a switch, not-a-number for the
    // minutes and an integer for a switch.
    defaults.setString(ToolsSettings::keepsDisplayOnKey(), QStringLiteral("yes please"));
    defaults.setDouble(ToolsSettings::focusMinutesKey(), std::numeric_limits<double>::quiet_NaN());
    defaults.setInteger(ToolsSettings::focusSoundKey(), 1);
    ToolsSettings settings(defaults);
    // Creating the settings reads the bad value but does not copy it yet; that waits for the first
    // write.
    EXPECT_FALSE(defaults.contains(ToolsSettings::keepsDisplayOnKey() + QStringLiteral(".unreadable")));

    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("unreadable")));
    settings.setKeepsDisplayOn(false);
    settings.setFocusMinutes(15);
    EXPECT_EQ(defaults.stringValue(ToolsSettings::keepsDisplayOnKey() + QStringLiteral(".unreadable")),
              QStringLiteral("yes please"));
    // Read as a raw variant and tested with isnan, because not-a-number is unequal even to itself
    // and a plain comparison would fail.
    const auto kept = defaults.value(ToolsSettings::focusMinutesKey() + QStringLiteral(".unreadable"));
    ASSERT_TRUE(kept && std::holds_alternative<double>(*kept));
    EXPECT_TRUE(std::isnan(std::get<double>(*kept)));
    // A key never written over is left where it was.
    EXPECT_FALSE(defaults.contains(ToolsSettings::focusSoundKey() + QStringLiteral(".unreadable")));

    // Only the first write copies.
    settings.setKeepsDisplayOn(true);
    // The value overwritten this time was the readable false from the first write. Had it been
    // copied too, the user's original text would be lost.
    EXPECT_EQ(defaults.stringValue(ToolsSettings::keepsDisplayOnKey() + QStringLiteral(".unreadable")),
              QStringLiteral("yes please"));
}
