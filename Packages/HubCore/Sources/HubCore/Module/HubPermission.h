/*
 * Defines the permission kinds, a list of them to loop over and a table of their names for the
 * EnumNames template.
 */
#pragma once

#include <HubCore/Text/EnumText.h>

#include <QString>

#include <array>
#include <optional>

namespace HubCore {

// Declaration order is the order permissions are listed and explained in.
enum class HubPermission { accessibility, audioCapture, notifications, folderAccess, calendars };

// Kept by hand: an enumerator missing here still compiles, but hubPermissionFromString would not
// find it and OnboardingFlow would not list it as needed.
inline constexpr std::array<HubPermission, 5> allHubPermissions{
    HubPermission::accessibility, HubPermission::audioCapture, HubPermission::notifications,
    HubPermission::folderAccess, HubPermission::calendars};

} // namespace HubCore

template <>
struct HubCore::EnumNames<HubCore::HubPermission> {
    static constexpr std::array<EnumName<HubCore::HubPermission>, 5> table{{
        {HubCore::HubPermission::accessibility, "accessibility"},
        {HubCore::HubPermission::audioCapture, "audioCapture"},
        {HubCore::HubPermission::notifications, "notifications"},
        {HubCore::HubPermission::folderAccess, "folderAccess"},
        {HubCore::HubPermission::calendars, "calendars"},
    }};
};
