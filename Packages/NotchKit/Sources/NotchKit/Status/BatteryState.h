#pragma once

#include <HubCore/Module/HubStatus.h>

#include <QString>
#include <QVariantMap>

#include <optional>

namespace NotchKit {

// The internal battery as the strip shows it.
struct BatteryState {
    // Charge 0...1.
    double level = 0;
    bool isCharging = false;
    // Drawing on external power.
    bool isPluggedIn = false;
    // The system's power saver is on.
    bool isLowPowerMode = false;

    BatteryState() = default;
    // `charge` is clamped into 0...1; a charge that is not a number reads as 0.
    BatteryState(double charge, bool charging, bool pluggedIn, bool lowPowerMode);

    // From one power-source description: "Type" must be "InternalBattery", "Current Capacity" an
    // integer and "Max Capacity" an integer above 0; "Is Charging" (Boolean) and "Power Source
    // State" ("AC Power") are false when absent or of another type. None at the first unmet rule.
    static std::optional<BatteryState> fromPowerSource(const QVariantMap& powerSource, bool isLowPowerMode);

    // Power saving warns even while charging; a low battery is critical only when unplugged.
    std::optional<HubCore::HubStatus> status() const;

    // "Charging" while charging, else "Plugged in" on external power, else "On battery".
    QString powerTitle() const;

    friend bool operator==(const BatteryState&, const BatteryState&) = default;
};

} // namespace NotchKit
