#pragma once

#include <HubCore/Updates/ReleaseVersion.h>

#include <QUrl>

namespace HubCore {

// The newest published release and the page to show the user for it.
struct AvailableRelease {
    ReleaseVersion version;
    QUrl pageURL;

    friend bool operator==(const AvailableRelease&, const AvailableRelease&) = default;
};

} // namespace HubCore
