#include <HubCore/Updates/GitHubReleaseFetcher.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/EphemeralRequest.h>
#include <HubCore/Platform/Scheduler.h>
#include <HubCore/Updates/ReleaseFeed.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

namespace HubCore {

namespace {

constexpr qint64 readBufferSize = 64 * 1024;

// One call: its own network session, the request, the deadline and the body read so far.
// Deletes itself (and with it the session) once it has answered.
class ReleaseDownload final : public QObject {
public:
    ReleaseDownload(const ReleaseRepository& repository, const ReleaseHosts& hosts, Scheduler& scheduler,
                    ReleaseFetching::Completion completion)
        : QObject(QCoreApplication::instance())
        , m_repository(repository)
        , m_hosts(hosts)
        , m_completion(std::move(completion))
        , m_manager(new QNetworkAccessManager(this))
    {
        m_manager->setCache(nullptr);
        // The transfer timeout below only measures silence; this bounds the whole call.
        m_deadline = scheduler.after(GitHubReleaseFetcher::timeLimit, [this] { answer(std::unexpected(ReleaseCheckError::unreachable)); });
    }

    void start(const QUrl& url)
    {
        QNetworkRequest request = ephemeralRequest(url);
        request.setRawHeader("Accept", "application/vnd.github+json");
        request.setTransferTimeout(static_cast<int>(GitHubReleaseFetcher::timeLimit * 1000));

        m_reply = m_manager->get(request);
        m_reply->setReadBufferSize(readBufferSize);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { checkHead(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { readBody(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
    }

    void answer(ReleaseCheckResult result)
    {
        if (m_answered)
            return;
        m_answered = true;
        m_deadline.reset();
        if (m_reply) {
            m_reply->disconnect(this);
            HubCore::retireReply(m_reply);
        }
        ReleaseFetching::Completion completion = std::move(m_completion);
        deleteLater();
        completion(std::move(result));
    }

private:
    // Decides on the status and the announced length before any of the body is read.
    void checkHead()
    {
        if (m_headChecked || m_answered)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        const int code = status.toInt();
        // A redirect the session follows brings another head.
        if (code >= 300 && code < 400 && m_reply->isRunning())
            return;
        m_headChecked = true;
        if (code != 200) {
            answer(std::unexpected(ReleaseCheckError::unreachable));
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > GitHubReleaseFetcher::bodyLimit)
            answer(std::unexpected(ReleaseCheckError::unreadable));
    }

    void readBody()
    {
        checkHead();
        if (!m_headChecked || m_answered)
            return;
        while (m_reply->bytesAvailable() > 0) {
            const qint64 room = GitHubReleaseFetcher::bodyLimit + 1 - m_body.size();
            m_body.append(m_reply->read(std::min(m_reply->bytesAvailable(), room)));
            if (m_body.size() > GitHubReleaseFetcher::bodyLimit) {
                answer(std::unexpected(ReleaseCheckError::unreadable));
                return;
            }
        }
    }

    void finish()
    {
        if (m_answered)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            answer(std::unexpected(ReleaseCheckError::unreachable));
            return;
        }
        checkHead();
        if (m_answered)
            return;
        if (!m_headChecked) {
            // Not an HTTP answer, or a redirect that was not followed.
            answer(std::unexpected(ReleaseCheckError::unreachable));
            return;
        }
        readBody();
        if (m_answered)
            return;
        const auto release = ReleaseFeed::newest(m_body, m_repository, m_hosts);
        if (!release) {
            answer(std::unexpected(ReleaseCheckError::unreadable));
            return;
        }
        answer(*release);
    }

    ReleaseRepository m_repository;
    ReleaseHosts m_hosts;
    ReleaseFetching::Completion m_completion;
    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    ScheduledTask m_deadline;
    QByteArray m_body;
    bool m_headChecked = false;
    bool m_answered = false;
};

} // namespace

GitHubReleaseFetcher::GitHubReleaseFetcher(ReleaseRepository repository, Scheduler& scheduler, ReleaseHosts hosts)
    : m_repository(std::move(repository)), m_hosts(std::move(hosts)), m_scheduler(scheduler)
{
}

void GitHubReleaseFetcher::newestRelease(Completion completion)
{
    const QCoreApplication* application = QCoreApplication::instance();
    const bool onMainThread = application && QThread::currentThread() == application->thread();
    Q_ASSERT_X(onMainThread, "GitHubReleaseFetcher::newestRelease", "called off the main thread");
    if (!onMainThread) {
        // The session, its deadline and the download belong to the main thread; elsewhere they
        // would be split across threads. Refuse on the calling thread instead.
        qCCritical(HubLog::logger(QStringLiteral("updates"))) << "newestRelease called off the main thread";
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
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [completion = std::move(completion)] { completion(std::unexpected(ReleaseCheckError::unreachable)); },
            Qt::QueuedConnection);
        return;
    }
    auto* download = new ReleaseDownload(m_repository, m_hosts, m_scheduler, std::move(completion));
    download->start(*url);
}

} // namespace HubCore
