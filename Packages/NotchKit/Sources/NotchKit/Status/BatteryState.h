#pragma once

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

    friend bool operator==(const BatteryState&, const BatteryState&) = default;
};

} // namespace NotchKit
