/*
 * Asks the service for the repository's release list and answers through a completion callback. A
 * call is first checked for its thread, then for a usable address; failing either queues an error.
 * Otherwise the session fetches the list, and the body goes to the feed reader, whose release, or
 * lack of one, becomes the answer.
 */
#include <HubCore/Updates/GitHubReleaseFetcher.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Updates/ReleaseFeed.h>

#include <QCoreApplication>
#include <QThread>

namespace HubCore {

GitHubReleaseFetcher::GitHubReleaseFetcher(ReleaseRepository repository, HttpSession& session, ReleaseHosts hosts)
    : m_repository(std::move(repository))
    , m_hosts(std::move(hosts))
    , m_session(session)
{
}

void GitHubReleaseFetcher::newestRelease(Completion completion)
{
    const QCoreApplication* application = QCoreApplication::instance();
    const bool onMainThread = application && QThread::currentThread() == application->thread();
    Q_ASSERT_X(onMainThread, "GitHubReleaseFetcher::newestRelease", "called off the main thread");
    if (!onMainThread) {
        // The session and its deadlines belong to the main thread; elsewhere they would be split
        // across threads. Refuse on the calling thread instead.
        qCCritical(HubLog::logger(QStringLiteral("updates"))) << "newestRelease called off the main thread";
        // An object created here belongs to the calling thread, so the queued call runs in that
        // thread's event loop and needs one running. It deletes itself once used.
        auto* carrier = new QObject;
        QMetaObject::invokeMethod(
            carrier,
            [carrier, completion = std::move(completion)] {
                carrier->deleteLater();
                completion(std::unexpected(ReleaseCheckError::unreachable));
            },
            Qt::QueuedConnection);
        return;
    }
    const std::optional<QUrl> url = m_repository.releasesAPIURL(m_hosts);
    if (!url) {
        // Queued even though the error is already known, so the completion does not run inside
        // this call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [completion = std::move(completion)] { completion(std::unexpected(ReleaseCheckError::unreachable)); },
            Qt::QueuedConnection);
        return;
    }
    HttpFetchRequest request;
    request.url = *url;
    request.headers = {{"Accept", "application/vnd.github+json"}};
    request.bodyLimit = bodyLimit;
    request.timeLimit = timeLimit;
    // The callback captures copies and not the fetcher, which may be gone when the answer arrives.
    m_session.fetch(std::move(request), [repository = m_repository, hosts = m_hosts,
                                         completion = std::move(completion)](HttpFetchResult fetched) {
        if (!fetched) {
            // An oversized body means the server did respond, so it counts as unreadable.
            completion(std::unexpected(fetched.error() == HttpFetchError::tooLarge ? ReleaseCheckError::unreadable
                                                                                   : ReleaseCheckError::unreachable));
            return;
        }
        const auto release = ReleaseFeed::newest(fetched->body, repository, hosts);
        if (!release) {
            completion(std::unexpected(ReleaseCheckError::unreadable));
            return;
        }
        // An empty optional passes through here as a success: the list was read but offers no
        // release.
        completion(*release);
    });
}

} // namespace HubCore
