#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace ModulePortManager {

// Whether the port manager must leave a process alone.
namespace ProcessProtection {

// Where the operating system keeps its own programs; never /usr/bin/, where development
// servers live.
bool isSystemPath(const QByteArray& path);
// User ids of system accounts. Run as root, "another user's process" alone would let these go.
bool isSystemAccount(std::uint32_t uid);

// First match wins: pid below 2, this process, another user, a system account, no known
// executable, an executable in a system place.
bool isProtected(std::int32_t pid, std::uint32_t uid, const std::optional<QByteArray>& executablePath,
                 std::int32_t ownPID, std::uint32_t ownUID);

} // namespace ProcessProtection

} // namespace ModulePortManager
