#pragma once

#include <QLatin1StringView>

// power-profiles-daemon on the system bus; its ActiveProfile is read through the properties.
namespace HubCore::PowerProfiles {

inline constexpr QLatin1StringView service{"net.hadess.PowerProfiles"};
inline constexpr QLatin1StringView path{"/net/hadess/PowerProfiles"};
inline constexpr QLatin1StringView interfaceName{"net.hadess.PowerProfiles"};

} // namespace HubCore::PowerProfiles
