#pragma once

#include <HubCore/Updates/ReleaseFetching.h>
#include <HubCore/Updates/ReleaseHosts.h>
#include <HubCore/Updates/ReleaseRepository.h>

namespace HubCore {

class Scheduler;

// One request per call to the service's release listing, with its own network session (no
// cache, no cookies), a total time limit and a cap on the body. Main thread only: a call from
// another thread asserts, and where assertions are off it answers `unreachable` on the calling
// thread without sending anything.
class GitHubReleaseFetcher final : public ReleaseFetching {
public:
    static constexpr qint64 bodyLimit = 1'048'576;
    static constexpr double timeLimit = 10.0;

    // The scheduler times the whole call; it must be one of the main thread and outlive the fetcher.
    GitHubReleaseFetcher(ReleaseRepository repository, Scheduler& scheduler,
                         ReleaseHosts hosts = ReleaseHosts::standard());

    const ReleaseRepository& repository() const { return m_repository; }
    void newestRelease(Completion completion) override;

private:
    ReleaseRepository m_repository;
    ReleaseHosts m_hosts;
    Scheduler& m_scheduler;
};

} // namespace HubCore
