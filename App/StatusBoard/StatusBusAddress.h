#pragma once

// Where a status command travels on the session bus: a broadcast signal with one a{sv}
// argument. Interface and member together spell the notification "com.tessmerrow.brimvale.status".
// Plain text, so the command line, which links no Qt, names the same places as the application.
namespace Brimvale::StatusBusAddress {

// Owned by the running application; the command line checks it before it sends.
inline constexpr char serviceName[] = "com.tessmerrow.brimvale";
inline constexpr char objectPath[] = "/com/tessmerrow/brimvale";
inline constexpr char interfaceName[] = "com.tessmerrow.brimvale";
inline constexpr char signalName[] = "status";

} // namespace Brimvale::StatusBusAddress
