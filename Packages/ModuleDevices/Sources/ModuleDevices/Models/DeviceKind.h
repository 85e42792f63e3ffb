#pragma once

#include <HubCore/Text/EnumText.h>

#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace ModuleDevices {

enum class DeviceKind { airpods, airpodsPro, airpodsMax, headphones, keyboard, mouse, trackpad, gamepad, other };

inline constexpr std::array<DeviceKind, 9> allDeviceKinds{
    DeviceKind::airpods, DeviceKind::airpodsPro, DeviceKind::airpodsMax, DeviceKind::headphones, DeviceKind::keyboard,
    DeviceKind::mouse,   DeviceKind::trackpad,   DeviceKind::gamepad,    DeviceKind::other};

// The stored name, from the table at the end.
using HubCore::toString;

QString title(DeviceKind kind);
// Where the kind lists: audio first, then keyboards, pointing devices, controllers, the rest.
int listingRank(DeviceKind kind);

// The platform maker's Bluetooth company id and USB vendor id, and the product ids of its
// headphones and input devices.
namespace DeviceKindTables {
const QSet<int>& appleVendorIDs();
const QSet<int>& airpodsProductIDs();
const QSet<int>& airpodsProProductIDs();
const QSet<int>& airpodsMaxProductIDs();
const QSet<int>& beatsProductIDs();
const QSet<int>& magicKeyboardProductIDs();
const QSet<int>& magicMouseProductIDs();
const QSet<int>& magicTrackpadProductIDs();
} // namespace DeviceKindTables

// The kind from the report's minor type, the ids, and whether separate buds were reported.
// Known product ids of the platform maker win over the minor type.
DeviceKind detectDeviceKind(const std::optional<QString>& minorType, std::optional<int> vendorID,
                            std::optional<int> productID, bool hasBuds);

} // namespace ModuleDevices

template <>
struct HubCore::EnumNames<ModuleDevices::DeviceKind> {
    static constexpr std::array<EnumName<ModuleDevices::DeviceKind>, 9> table{{
        {ModuleDevices::DeviceKind::airpods, "airpods"},
        {ModuleDevices::DeviceKind::airpodsPro, "airpodsPro"},
        {ModuleDevices::DeviceKind::airpodsMax, "airpodsMax"},
        {ModuleDevices::DeviceKind::headphones, "headphones"},
        {ModuleDevices::DeviceKind::keyboard, "keyboard"},
        {ModuleDevices::DeviceKind::mouse, "mouse"},
        {ModuleDevices::DeviceKind::trackpad, "trackpad"},
        {ModuleDevices::DeviceKind::gamepad, "gamepad"},
        {ModuleDevices::DeviceKind::other, "other"},
    }};
};
