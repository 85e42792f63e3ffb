#pragma once

#include <HubCore/Updates/AvailableRelease.h>
#include <HubCore/Updates/ReleaseHosts.h>
#include <HubCore/Updates/ReleaseRepository.h>

#include <QByteArray>

#include <expected>
#include <optional>

namespace HubCore {

enum class ReleaseFeedError {
    invalidJSON,
    // Not an array of release objects, or a release whose members have the wrong type.
    notAReleaseList,
};

// Reads the code-hosting service's release list.
namespace ReleaseFeed {

// The newest release that is not a draft and whose tag is a version; among equal versions
// the first listed. Its page is the release's own page when that lies below the repository's
// releases, else the releases page. None when no entry qualifies.
std::expected<std::optional<AvailableRelease>, ReleaseFeedError>
newest(const QByteArray& body, const ReleaseRepository& repository,
       const ReleaseHosts& hosts = ReleaseHosts::standard());

} // namespace ReleaseFeed

} // namespace HubCore
