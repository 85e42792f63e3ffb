#pragma once

#include <QString>

#include <compare>
#include <optional>

namespace HubCore {

struct OperatingSystemVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;

    auto operator<=>(const OperatingSystemVersion&) const = default;

    // "14.2" for 14.2.0 and "26" for 26.0.1: the minor number only when it is not 0, never the patch.
    QString displayString() const;

    // The lowest system version every module declares (14.2.0).
    static constexpr OperatingSystemVersion hubMinimum() { return {14, 2, 0}; }
};

// Whether `running` meets `required`. None runs on Linux, where no module has a system
// requirement, so every version counts as met.
inline bool meets(const std::optional<OperatingSystemVersion>& running, const OperatingSystemVersion& required)
{
    return !running || *running >= required;
}

} // namespace HubCore
