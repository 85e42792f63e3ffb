#pragma once

#include <HubCore/Module/HubPermission.h>

namespace HubCore {

enum class PermissionStatus {
    granted,
    // The user or the system refused it.
    denied,
    notDetermined,
    // Its state cannot be read; the system asks by itself when the capability is first used.
    askedOnFirstUse,
};

// Whether the permission still wants the user's attention (an explanation and a way to grant it).
bool needsExplanation(PermissionStatus status, HubPermission permission);

} // namespace HubCore
