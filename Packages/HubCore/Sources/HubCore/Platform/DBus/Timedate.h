#pragma once

#include <QLatin1StringView>

// systemd-timedated on the system bus; its Timezone is followed through the properties.
namespace HubCore::Timedate {

inline constexpr QLatin1StringView service{"org.freedesktop.timedate1"};
inline constexpr QLatin1StringView path{"/org/freedesktop/timedate1"};
inline constexpr QLatin1StringView interfaceName{"org.freedesktop.timedate1"};

} // namespace HubCore::Timedate
