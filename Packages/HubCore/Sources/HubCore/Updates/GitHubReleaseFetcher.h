#pragma once

#include <HubCore/Updates/ReleaseFetching.h>
#include <HubCore/Updates/ReleaseHosts.h>
#include <HubCore/Updates/ReleaseRepository.h>

namespace HubCore {

class HttpSession;

// One request per call to the service's release listing, through the application's session
// (no cache, no cookies), with a total time limit and a cap on the body. Main thread only: a
// call from another thread asserts, and where assertions are off it answers `unreachable` on the
// calling thread without sending anything.
class GitHubReleaseFetcher final : public ReleaseFetching {
public:
    static constexpr qint64 bodyLimit = 1'048'576;
    static constexpr double timeLimit = 10.0;

    // The session must outlive the fetcher; a call still running when the fetcher goes still answers.
    GitHubReleaseFetcher(ReleaseRepository repository, HttpSession& session,
                         ReleaseHosts hosts = ReleaseHosts::standard());

    const ReleaseRepository& repository() const { return m_repository; }
    void newestRelease(Completion completion) override;

private:
    ReleaseRepository m_repository;
    ReleaseHosts m_hosts;
    HttpSession& m_session;
};

} // namespace HubCore
