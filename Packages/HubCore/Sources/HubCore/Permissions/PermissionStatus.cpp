#include <HubCore/Permissions/PermissionStatus.h>

namespace HubCore {

bool needsExplanation(PermissionStatus status, HubPermission permission)
{
    switch (status) {
    case PermissionStatus::notDetermined: return true;
    // Only accessibility can be put right by the user after a refusal.
    case PermissionStatus::denied: return permission == HubPermission::accessibility;
    case PermissionStatus::granted:
    case PermissionStatus::askedOnFirstUse: return false;
    }
    return false;
}

} // namespace HubCore
