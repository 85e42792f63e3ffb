/*
 * Tells whether the internet is reachable by fetching a known page and looking for its expected
 * text. check() builds the page address from the origin and starts one probe per call; the probe
 * runs the fetch and passes the outcome to deliver(), which queues it for the context. Probes are
 * children of m_probes, so the destructor can find those still running and answer for them.
 * Callers therefore hear back after check() has returned, not from within it.
 */
#include <NotchKit/SystemEvents/HttpConnectivityCheck.h>

#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QCoreApplication>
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

// One check: its fetch and who hears the answer. Answers once, then deletes itself.
class ConnectivityProbe final : public QObject {
public:
    ConnectivityProbe(QObject& holder, QObject* context, std::function<void(bool)> done)
        : QObject(&holder)
        , m_context(context)
        , m_done(std::move(done))
    {
        // Nobody is left to answer: stop the transfer at once.
        connect(context, &QObject::destroyed, this, [this] {
            // Cleared first, so that answer() only cancels and cleans up and deliver() has nothing
            // to call.
            m_done = nullptr;
            answer(false);
        });
    }

    void start(HubCore::HttpSession& session, const QUrl& url)
    {
        HubCore::HttpFetchRequest request;
        request.url = url;
        request.bodyLimit = HttpConnectivityCheck::bodyLimit;
        request.timeLimit = HttpConnectivityCheck::timeLimit;
        // A redirect is the portal's answer, not the page.
        request.redirects = HubCore::HttpRedirects::none;
        // The guarded pointer covers a result that comes after the probe was deleted.
        m_call = session.fetch(
            std::move(request), [self = QPointer<ConnectivityProbe>(this)](HubCore::HttpFetchResult fetched) {
                if (self)
                    self->answer(fetched && QString::fromUtf8(fetched->body).contains(QLatin1String("Success")));
            });
    }

    // The fetch result, the loss of the context and the destructor of the check all end here; the
    // first one wins. m_answered is set before cancel(), so a completion run by the cancelling
    // would return at once.
    void answer(bool reachable)
    {
        if (m_answered)
            return;
        m_answered = true;
        m_call.cancel();
        deliver(m_context, std::move(m_done), reachable);
        deleteLater();
    }

private:
    QPointer<QObject> m_context;
    std::function<void(bool)> m_done;
    HubCore::HttpFetchCall m_call;
    bool m_answered = false;
};

} // namespace

QUrl HttpConnectivityCheck::standardOrigin() { return QUrl(QStringLiteral("https://captive.apple.com")); }

QUrl HttpConnectivityCheck::storedOrigin(const HubCore::UserDefaults* defaults)
{
    if (defaults) {
        // A malformed stored value gives an invalid URL, which pageURL() rejects, so check()
        // answers false and does not fall back to the standard origin.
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
    // An origin without a port gives -1, which setPort() takes as no port.
    url.setPort(origin.port());
    url.setPath(QStringLiteral("/hotspot-detect.html"));
    if (!url.isValid())
        return std::nullopt;
    return url;
}

HttpConnectivityCheck::HttpConnectivityCheck(HubCore::HttpSession& session, QUrl origin)
    : m_session(session)
    , m_origin(std::move(origin))
    , m_probes(std::make_unique<QObject>())
{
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
    // Assertions may be compiled out, so the thread is also tested below and a call from elsewhere
    // gets a false answer.
    const bool onMainThread = application && QThread::currentThread() == application->thread();
    Q_ASSERT_X(onMainThread, "HttpConnectivityCheck::check", "called off the main thread");
    const std::optional<QUrl> url = pageURL(m_origin);
    if (!url || !onMainThread) {
        deliver(context, std::move(done), false);
        return;
    }
    auto* probe = new ConnectivityProbe(*m_probes, context, std::move(done));
    probe->start(m_session, *url);
}

} // namespace NotchKit
