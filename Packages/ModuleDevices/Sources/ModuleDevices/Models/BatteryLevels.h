#pragma once

#include <HubCore/Text/EnumText.h>

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace ModuleDevices {

// The parts of a device that can carry a battery, in their comparison order.
enum class BatteryPart { left, right, chargingCase, main };

inline constexpr std::array<BatteryPart, 4> allBatteryParts{BatteryPart::left, BatteryPart::right,
                                                            BatteryPart::chargingCase, BatteryPart::main};

// The stored name, from the table at the end.
using HubCore::toString;

// The prefix of a level in short texts; none for the single main battery.
std::optional<QString> shortTitle(BatteryPart part);
QString accessibilityTitle(BatteryPart part);

// One known level of one part, a percentage.
struct BatteryReading {
    BatteryPart part = BatteryPart::main;
    int level = 0;

    bool operator==(const BatteryReading&) const = default;

    // The percentage in the current locale, after the part's short title when it has one.
    QString summary() const;
};

// The battery state of one device; an absent level was not reported.
struct BatteryLevels {
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> chargingCase;
    std::optional<int> main;

    bool operator==(const BatteryLevels&) const = default;

    std::optional<int> level(BatteryPart part) const;
    // One reading per present level in part order. A level outside 0...100 is no reading: the
    // reader never makes one, and a bad number must not pass for an empty battery.
    std::vector<BatteryReading> readings() const;
    // The smallest level; on equal levels the part that comes first.
    std::optional<BatteryReading> lowest() const;
    // What a short text shows: the buds when either is known, else the main battery, else the
    // case alone.
    std::vector<BatteryReading> peekReadings() const;
    // The peek readings' summaries joined by " · "; none without peek readings.
    std::optional<QString> summary() const;
};

// A level at or below this reads as low wherever it is shown.
inline constexpr int lowDisplayLevel = 20;
constexpr bool isLowLevel(int level) { return level <= lowDisplayLevel; }
// The level as a percentage in the current locale ("15%"; in Turkish "%15").
QString percentText(int level);

} // namespace ModuleDevices

template <>
struct HubCore::EnumNames<ModuleDevices::BatteryPart> {
    static constexpr std::array<EnumName<ModuleDevices::BatteryPart>, 4> table{{
        {ModuleDevices::BatteryPart::left, "left"},
        {ModuleDevices::BatteryPart::right, "right"},
        {ModuleDevices::BatteryPart::chargingCase, "chargingCase"},
        {ModuleDevices::BatteryPart::main, "main"},
    }};
};
