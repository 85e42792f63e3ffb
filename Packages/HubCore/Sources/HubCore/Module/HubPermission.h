#pragma once

#include <QString>

#include <array>
#include <optional>

namespace HubCore {

// Declaration order is the order permissions are listed and explained in.
enum class HubPermission { accessibility, audioCapture, notifications, folderAccess, calendars };

inline constexpr std::array<HubPermission, 5> allHubPermissions{
    HubPermission::accessibility, HubPermission::audioCapture, HubPermission::notifications,
    HubPermission::folderAccess, HubPermission::calendars};

QString toString(HubPermission permission);
// Exact, case-sensitive; an unknown text gives none.
std::optional<HubPermission> hubPermissionFromString(const QString& raw);

} // namespace HubCore
