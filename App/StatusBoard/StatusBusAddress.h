#pragma once

#include <QLatin1StringView>

// Where a status command travels on the session bus: a broadcast signal with one a{sv}
// argument. Interface and member together spell the notification "com.tessmerrow.brimvale.status".
namespace Brimvale::StatusBusAddress {

// Owned by the running application; the command line checks it before it sends.
inline constexpr QLatin1StringView serviceName{"com.tessmerrow.brimvale"};
inline constexpr QLatin1StringView objectPath{"/com/tessmerrow/brimvale"};
inline constexpr QLatin1StringView interfaceName{"com.tessmerrow.brimvale"};
inline constexpr QLatin1StringView signalName{"status"};

} // namespace Brimvale::StatusBusAddress
