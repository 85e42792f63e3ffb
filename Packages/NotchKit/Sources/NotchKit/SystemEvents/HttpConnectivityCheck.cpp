#include <NotchKit/SystemEvents/HttpConnectivityCheck.h>

#include <HubCore/Platform/EphemeralRequest.h>
#include <HubCore/Platform/Scheduler.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

namespace NotchKit {

namespace {

// Hands `reachable` to `done` on a later turn of the main thread, unless `context` is gone by then.
void deliver(const QPointer<QObject>& context, std::function<void(bool)> done, bool reachable)
{
    if (!context || !done)
        return;
    QMetaObject::invokeMethod(
        context.data(), [done = std::move(done), reachable] { done(reachable); }, Qt::QueuedConnection);
}

// One check: the reply, the deadline and the body read so far. Answers once, then deletes itself.
class ConnectivityProbe final : public QObject {
public:
    ConnectivityProbe(QObject& holder, HubCore::Scheduler& scheduler, QObject* context, std::function<void(bool)> done)
        : QObject(&holder), m_context(context), m_done(std::move(done))
    {
        // Nobody is left to answer: stop the transfer at once.
        connect(context, &QObject::destroyed, this, [this] {
            m_done = nullptr;
            answer(false);
        });
        m_deadline = scheduler.after(HttpConnectivityCheck::timeLimit, [this] { answer(false); });
    }

    void start(QNetworkAccessManager& manager, const QUrl& url)
    {
        QNetworkRequest request = HubCore::ephemeralRequest(url);
        // A redirect is the portal's answer, not the page.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

        m_reply = manager.get(request);
        m_reply->setReadBufferSize(HttpConnectivityCheck::bodyLimit);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { checkHead(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { readBody(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
    }

    void answer(bool reachable)
    {
        if (m_answered)
            return;
        m_answered = true;
        m_deadline.reset();
        if (m_reply) {
            m_reply->disconnect(this);
            // Deleting the reply stops its transfer; an abort could meet an error already on its
            // way from the network thread and report it twice. Later, as it may be emitting now.
            m_reply->deleteLater();
        }
        deliver(m_context, std::move(m_done), reachable);
        deleteLater();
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
        m_headChecked = true;
        if (status.toInt() != 200) {
            answer(false);
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > HttpConnectivityCheck::bodyLimit)
            answer(false);
    }

    void readBody()
    {
        checkHead();
        if (!m_headChecked || m_answered)
            return;
        while (m_reply->bytesAvailable() > 0) {
            const qint64 room = HttpConnectivityCheck::bodyLimit + 1 - m_body.size();
            m_body.append(m_reply->read(std::min(m_reply->bytesAvailable(), room)));
            if (m_body.size() > HttpConnectivityCheck::bodyLimit) {
                answer(false);
                return;
            }
        }
    }

    void finish()
    {
        if (m_answered)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            answer(false);
            return;
        }
        checkHead();
        if (m_answered)
            return;
        if (!m_headChecked) {
            // Not an HTTP answer.
            answer(false);
            return;
        }
        readBody();
        if (m_answered)
            return;
        answer(QString::fromUtf8(m_body).contains(QLatin1String("Success")));
    }

    QPointer<QObject> m_context;
    std::function<void(bool)> m_done;
    QPointer<QNetworkReply> m_reply;
    HubCore::ScheduledTask m_deadline;
    QByteArray m_body;
    bool m_headChecked = false;
    bool m_answered = false;
};

} // namespace

QUrl HttpConnectivityCheck::standardOrigin() { return QUrl(QStringLiteral("https://captive.apple.com")); }

QUrl HttpConnectivityCheck::storedOrigin(const HubCore::UserDefaults* defaults)
{
    if (defaults) {
        if (const std::optional<QString> stored = defaults->stringValue(originKey))
            return QUrl(*stored, QUrl::StrictMode);
    }
    return standardOrigin();
}

std::optional<QUrl> HttpConnectivityCheck::pageURL(const QUrl& origin)
{
    if (!origin.isValid() || origin.host().isEmpty())
        return std::nullopt;
    if (origin.scheme() != QLatin1String("https") && origin.scheme() != QLatin1String("http"))
        return std::nullopt;
    // An origin is scheme, host and port; anything more is a mistyped setting, not ignored.
    if (!origin.userInfo().isEmpty() || origin.hasQuery() || origin.hasFragment())
        return std::nullopt;
    if (!origin.path().isEmpty() && origin.path() != QLatin1String("/"))
        return std::nullopt;
    QUrl url;
    url.setScheme(origin.scheme());
    url.setHost(origin.host());
    url.setPort(origin.port());
    url.setPath(QStringLiteral("/hotspot-detect.html"));
    if (!url.isValid())
        return std::nullopt;
    return url;
}

HttpConnectivityCheck::HttpConnectivityCheck(HubCore::Scheduler& scheduler, QUrl origin)
    : m_scheduler(scheduler)
    , m_origin(std::move(origin))
    , m_manager(std::make_unique<QNetworkAccessManager>())
    , m_probes(std::make_unique<QObject>())
{
    m_manager->setCache(nullptr);
}

HttpConnectivityCheck::~HttpConnectivityCheck()
{
    // Only probes live under the holder.
    for (QObject* probe : m_probes->children())
        static_cast<ConnectivityProbe*>(probe)->answer(false);
}

void HttpConnectivityCheck::check(QObject* context, std::function<void(bool)> done)
{
    if (!context)
        return;
    const QCoreApplication* application = QCoreApplication::instance();
    const bool onMainThread = application && QThread::currentThread() == application->thread();
    Q_ASSERT_X(onMainThread, "HttpConnectivityCheck::check", "called off the main thread");
    const std::optional<QUrl> url = pageURL(m_origin);
    if (!url || !onMainThread) {
        deliver(context, std::move(done), false);
        return;
    }
    auto* probe = new ConnectivityProbe(*m_probes, m_scheduler, context, std::move(done));
    probe->start(*m_manager, *url);
}

} // namespace NotchKit
