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

// The process-information service's version test. On Linux no module has a system
// requirement, so every version counts as met unless a test sets a running version.
namespace ProcessInfo {
bool isOperatingSystemAtLeast(const OperatingSystemVersion& version);
// Tests only: pretend to run on `version`; nullopt restores "every version is met".
void setRunningVersionForTesting(std::optional<OperatingSystemVersion> version);
} // namespace ProcessInfo

} // namespace HubCore
