#pragma once

#include <HubCore/Module/HubPermission.h>
#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Permissions/PermissionStatus.h>

#include <functional>

class QObject;

namespace HubCore {
class UserDefaults;
}

namespace Brimvale {

// What a grant button does. The system is asked only from here, and once it has been asked for
// a permission that it now refuses (or for notifications and calendars, which it never asks
// twice), the button opens the desktop's settings for it instead. Each request is remembered
// under "permissions.asked.<permission>", which nothing clears. Main thread.
namespace PermissionRequester {

// `shown` is the status the button was shown under. `done` runs once on a later turn, after the
// request has answered or the settings were opened, unless `context` is gone by then.
void request(HubCore::HubPermission permission, HubCore::PermissionStatus shown, HubCore::UserDefaults& defaults,
             const HubCore::PermissionCenter::Environment& environment, QObject* context,
             std::function<void()> done = {});

} // namespace PermissionRequester

} // namespace Brimvale
