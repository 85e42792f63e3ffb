#pragma once

#include <HubCore/Module/HubPermission.h>
#include <HubCore/Permissions/PermissionStatus.h>

#include <HubDesign/Components/PermissionCard.h>

#include <QString>

namespace Brimvale {

// What the interface says about one permission, shared by the module pages and the welcome
// window's permission step. Every text but the symbol name is already translated.
struct PermissionCopy {
    QString title;
    QString systemImage;
    // Names the module that needs it.
    QString reason;
    QString promise;
    // Shown while nothing has to be done now because the permission is settled on first use.
    QString laterNote;

    static PermissionCopy of(HubCore::HubPermission permission);
};

// How a permission card shows a status read from the system.
HubDesign::PermissionCard::Status cardStatus(HubCore::PermissionStatus status);

} // namespace Brimvale
