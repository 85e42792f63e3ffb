/*
 * Checks the values BatteryState derives: a clamped level, a status, a title, and a whole state
 * read from a power source description. The tests are tables of plain inputs with no battery or
 * system call behind them. The constructor takes level, charging, plugged in and low power mode in
 * that order, which is how the bare Booleans in the rows read.
 */
#include <NotchKit/Status/BatteryState.h>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using HubCore::HubStatus;
using NotchKit::BatteryState;

namespace NotchKit {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// BatteryState. A failed comparison then prints the fields instead of raw bytes.
void PrintTo(const BatteryState& state, std::ostream* out)
{
    *out << "level " << state.level << (state.isCharging ? ", charging" : "")
         << (state.isPluggedIn ? ", plugged in" : "") << (state.isLowPowerMode ? ", low power" : "");
}
} // namespace NotchKit

TEST(BatteryState, clampsTheLevelIntoZeroToOne)
{
    struct Row {
        double level;
        double expected;
    };
    // NaN needs its own row: comparisons with it are false, so a plain clamp to 0 and 1 could let
    // it through. It reads as empty, while infinity reads as full.
    const Row rows[] = {
        {-0.5, 0},
        {0, 0},
        {0.42, 0.42},
        {1, 1},
        {1.5, 1},
        {std::numeric_limits<double>::infinity(), 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(BatteryState(row.level, false, false, false).level, row.expected);
    }
}

// The first match wins: power saving gives warning, charging gives ok, and a level up to and
// including 0.2 without a plug gives critical. Anything else has no status. So 0.05 with power
// saving is a warning, not critical, and 0.21 unplugged gives none.
TEST(BatteryState, statusPutsPowerSavingFirstAndLowChargeOnlyWhenUnplugged)
{
    struct Row {
        const char* name;
        BatteryState state;
        std::optional<HubStatus> expected;
    };
    const Row rows[] = {
        {"power saving while charging", {0.9, true, true, true}, HubStatus::warning},
        {"power saving on a low battery", {0.05, false, false, true}, HubStatus::warning},
        {"charging on a low battery", {0.05, true, true, false}, HubStatus::ok},
        {"20 % unplugged, not charging", {0.2, false, false, false}, HubStatus::critical},
        {"empty and unplugged", {0, false, false, false}, HubStatus::critical},
        {"just above 20 % unplugged", {0.21, false, false, false}, std::nullopt},
        {"20 % plugged in, not charging", {0.2, false, true, false}, std::nullopt},
        {"full on external power", {1, false, true, false}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.state.status(), row.expected);
    }
}

TEST(BatteryState, readsAPowerSourceDescriptionOrNothing)
{
    // The level is current over max capacity, 30 / 120 = 0.25, so a max other than 100 shows that
    // the division takes place.
    const QVariantMap laptop{
        {QStringLiteral("Type"), QStringLiteral("InternalBattery")},
        {QStringLiteral("Current Capacity"), 30},
        {QStringLiteral("Max Capacity"), 120},
        {QStringLiteral("Is Charging"), true},
        {QStringLiteral("Power Source State"), QStringLiteral("AC Power")},
    };
    // Copies the laptop and changes one key. An invalid QVariant, written {} in the rows, removes
    // the key instead of storing an empty value.
    const auto with = [&](const char* key, const QVariant& value) {
        QVariantMap description = laptop;
        if (value.isValid())
            description.insert(QString::fromLatin1(key), value);
        else
            description.remove(QString::fromLatin1(key));
        return description;
    };
    struct Row {
        const char* name;
        QVariantMap description;
        std::optional<BatteryState> expected;
    };
    // The type and both capacities are required: if one is missing or of the wrong kind, there is
    // no battery at all, and a max of 0 is refused before it can divide. The charging flag and
    // power state are optional and fall back to false. Odd current values are clamped, not
    // refused: 500 / 120 gives 1 and -5 / 120 gives 0.
    const Row rows[] = {
        {"a charging laptop on AC", laptop, BatteryState(0.25, true, true, false)},
        {"wide integer types", with("Current Capacity", qulonglong(60)), BatteryState(0.5, true, true, false)},
        {"current above max gives a full battery", with("Current Capacity", 500), BatteryState(1, true, true, false)},
        {"negative current gives an empty battery", with("Current Capacity", -5), BatteryState(0, true, true, false)},
        {"max capacity 0", with("Max Capacity", 0), std::nullopt},
        {"negative max capacity", with("Max Capacity", -100), std::nullopt},
        {"no max capacity", with("Max Capacity", {}), std::nullopt},
        {"fractional max capacity", with("Max Capacity", 120.0), std::nullopt},
        {"no current capacity", with("Current Capacity", {}), std::nullopt},
        {"current capacity as text", with("Current Capacity", QStringLiteral("30")), std::nullopt},
        {"current capacity as a Boolean", with("Current Capacity", true), std::nullopt},
        {"current capacity beyond 64 signed bits", with("Current Capacity", std::numeric_limits<qulonglong>::max()),
         std::nullopt},
        {"a UPS", with("Type", QStringLiteral("UPS")), std::nullopt},
        {"no type", with("Type", {}), std::nullopt},
        {"type as bytes", with("Type", QByteArray("InternalBattery")), std::nullopt},
        {"charging as text reads as not charging", with("Is Charging", QStringLiteral("true")),
         BatteryState(0.25, false, true, false)},
        {"no charging flag", with("Is Charging", {}), BatteryState(0.25, false, true, false)},
        {"on battery power", with("Power Source State", QStringLiteral("Battery Power")),
         BatteryState(0.25, true, false, false)},
        {"no power source state", with("Power Source State", {}), BatteryState(0.25, true, false, false)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BatteryState::fromPowerSource(row.description, false), row.expected);
    }

    SCOPED_TRACE("Low Power Mode is the caller's");
    // The description holds no power saving entry; the second argument goes straight into the
    // result.
    EXPECT_EQ(BatteryState::fromPowerSource(laptop, true), BatteryState(0.25, true, true, true));
}

// Charging is looked at before the plug, and the plug before the fallback to battery. Level and
// power saving do not alter the title, as the row with 0.15 and power saving on shows.
TEST(BatteryState, powerTitlePutsChargingBeforeThePlug)
{
    struct Row {
        BatteryState state;
        const char* title;
    };
    const Row rows[] = {
        {BatteryState(0.5, true, true, false), "Charging"},
        // Some supplies report charging from a dock whose plug they do not see.
        {BatteryState(0.5, true, false, false), "Charging"},
        {BatteryState(1.0, false, true, false), "Plugged in"},
        {BatteryState(0.15, false, true, true), "Plugged in"},
        {BatteryState(0.5, false, false, true), "On battery"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.state.powerTitle(), QString::fromLatin1(row.title));
    }
}
