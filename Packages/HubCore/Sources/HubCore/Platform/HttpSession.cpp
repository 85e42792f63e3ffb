#include <HubCore/Platform/HttpSession.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/Scheduler.h>

#include <QCoreApplication>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QThread>

#include <algorithm>

namespace HubCore {

namespace {

constexpr qint64 readBufferSize = 64 * 1024;

const QLoggingCategory& logger() { return HubLog::logger(QStringLiteral("http")); }

bool onMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Whether a finished reply carries a status the server sent: a clean answer, or one Qt marks as
// an error only because of its 4xx/5xx code. Transport, TLS and redirect failures carry none.
bool hasServerStatus(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return error == QNetworkReply::NoError || (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

QNetworkRequest requestFor(const HttpFetchRequest& spec, const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (!spec.sessionCookies) {
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Brimvale"));
    }
    for (const auto& [name, value] : spec.headers)
        request.setRawHeader(name, value);
    // Both limits run on the scheduler; Qt's own transfer timer stays off.
    request.setTransferTimeout(0);
    // Redirects are followed by the fetch itself, each hop a request of its own: Qt's own
    // following sends the session's cookies on every hop, whatever the request says.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!spec.extraAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(spec.extraAuthorities);
        request.setSslConfiguration(tls);
    }
    return request;
}

// Ends `reply`. One still running is aborted, so its connection closes, unless its head carries
// a 4xx or 5xx: Qt reports that as an error at the end, and one already on its way from the
// network thread would meet the abort's own and count as a second. Deleting it stops that
// transfer. From inside the reply's own signals it is done on a later turn, since aborting there
// re-enters the reply.
void retire(QNetworkReply* reply, bool inItsSignal)
{
    const auto end = [reply = QPointer<QNetworkReply>(reply)] {
        if (!reply)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->isRunning() && reply->error() == QNetworkReply::NoError && status < 400)
            reply->abort();
        reply->deleteLater();
    };
    if (inItsSignal)
        QMetaObject::invokeMethod(reply, end, Qt::QueuedConnection);
    else
        end();
}

// Marks the time spent inside one of the reply's signals.
struct SignalScope {
    explicit SignalScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~SignalScope() { --m_depth; }
    SignalScope(const SignalScope&) = delete;
    SignalScope& operator=(const SignalScope&) = delete;
    int& m_depth;
};

// One fetch: the reply of the hop at hand, both deadlines and the body so far. Answers once,
// then deletes itself; its reply is ended then, never left to run on.
class Fetch final : public QObject {
public:
    Fetch(QObject& holder, Scheduler& scheduler, HttpFetchRequest spec, std::function<void(HttpFetchResult)> done)
        : QObject(&holder)
        , m_scheduler(scheduler)
        , m_spec(std::move(spec))
        , m_done(std::move(done))
    {
    }

    ~Fetch() override
    {
        if (m_reply)
            m_reply->disconnect(this);
        retire(m_reply, true);
    }

    void start(QNetworkAccessManager& manager)
    {
        m_manager = &manager;
        m_logURL = m_spec.url.toString(QUrl::RemoveUserInfo);
        m_total = m_scheduler.after(m_spec.timeLimit, [this] { fail(HttpFetchError::unreachable, "the time limit"); });
        send(m_spec.url);
    }

    void failLater()
    {
        QMetaObject::invokeMethod(
            this, [this] { fail(HttpFetchError::unreachable, "an unusable address"); }, Qt::QueuedConnection);
    }

    void cancel()
    {
        m_done = nullptr;
        end();
    }

private:
    void heardFrom()
    {
        if (!m_over && m_spec.silenceLimit > 0)
            m_silence = m_scheduler.after(m_spec.silenceLimit,
                                          [this] { fail(HttpFetchError::unreachable, "the silence limit"); });
    }

    // One hop: the request, with the head and body of the one before forgotten.
    void send(const QUrl& url)
    {
        m_current = url;
        m_headChecked = false;
        m_status = 0;
        m_body.clear();
        m_bodyBytes = 0;
        m_reply = m_manager->get(requestFor(m_spec, url));
        m_reply->setReadBufferSize(readBufferSize);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            const SignalScope scope(m_inReplySignal);
            heardFrom();
            checkHead();
        });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] {
            const SignalScope scope(m_inReplySignal);
            readBody();
        });
        connect(m_reply, &QNetworkReply::finished, this, [this] {
            const SignalScope scope(m_inReplySignal);
            finish();
        });
        heardFrom();
    }

    // Whether the head at hand is a redirect this fetch follows; if so, it has moved on (or failed).
    bool followedRedirect(int code)
    {
        static constexpr int followed[] = {301, 302, 303, 307, 308};
        if (m_spec.redirects != HttpRedirects::follow || std::ranges::find(followed, code) == std::end(followed))
            return false;
        const QByteArray location = m_reply->rawHeader("Location");
        if (location.isEmpty())
            return false;
        const QUrl next = m_current.resolved(QUrl::fromEncoded(location));
        if (!next.isValid() || next.host().isEmpty() || (next.scheme() != u"https" && next.scheme() != u"http")) {
            fail(HttpFetchError::unreachable, "a redirect to no usable address");
        } else if (m_current.scheme() == u"https" && next.scheme() != u"https") {
            fail(HttpFetchError::unreachable, "a redirect away from https");
        } else if (m_redirects >= m_spec.maximumRedirects) {
            fail(HttpFetchError::unreachable, "one redirect too many");
        } else if (m_spec.redirectRule && !m_spec.redirectRule(next)) {
            fail(HttpFetchError::unreachable, "a redirect the rule refused");
        } else {
            ++m_redirects;
            m_reply->disconnect(this);
            retire(m_reply, true);
            send(next);
        }
        return true;
    }

    // Decides on the status and the announced length before any of the body is read.
    void checkHead()
    {
        if (m_headChecked || m_over)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        const int code = status.toInt();
        if (followedRedirect(code))
            return;
        m_headChecked = true;
        m_status = code;
        if (m_spec.requiredStatus && code != *m_spec.requiredStatus) {
            fail(HttpFetchError::refused, "another status");
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (m_spec.body == HttpBody::keep && length.isValid() && length.toLongLong() > m_spec.bodyLimit)
            fail(HttpFetchError::tooLarge, "an announced body past the limit");
    }

    void readBody()
    {
        if (m_over)
            return;
        heardFrom();
        checkHead();
        if (!m_headChecked || m_over)
            return;
        while (m_reply->bytesAvailable() > 0) {
            if (m_spec.body == HttpBody::drop) {
                const qint64 skipped = m_reply->skip(
                    std::min(m_reply->bytesAvailable(), m_spec.bodyLimit - m_bodyBytes));
                if (skipped <= 0)
                    break;
                m_bodyBytes += skipped;
                if (m_bodyBytes >= m_spec.bodyLimit) {
                    // Enough to know the server answers; the rest is not waited for.
                    answer(HttpResponse{m_status, {}});
                    return;
                }
                continue;
            }
            const qint64 room = m_spec.bodyLimit + 1 - m_body.size();
            m_body.append(m_reply->read(std::min(m_reply->bytesAvailable(), room)));
            if (m_body.size() > m_spec.bodyLimit) {
                fail(HttpFetchError::tooLarge, "a body past the limit");
                return;
            }
        }
    }

    void finish()
    {
        if (m_over)
            return;
        const QNetworkReply::NetworkError error = m_reply->error();
        if (!hasServerStatus(error)) {
            fail(HttpFetchError::unreachable, QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
            return;
        }
        const QNetworkReply* reply = m_reply;
        checkHead();
        if (m_over || m_reply != reply)
            return;
        if (!m_headChecked) {
            // Not an HTTP answer.
            fail(HttpFetchError::unreachable, "no HTTP answer");
            return;
        }
        readBody();
        if (m_over)
            return;
        answer(HttpResponse{m_status, std::move(m_body)});
    }

    void fail(HttpFetchError error, const char* why)
    {
        if (m_over)
            return;
        qCDebug(logger()).noquote() << "Fetch of" << HubLog::privateValue(m_logURL) << "ended at" << why;
        answer(std::unexpected(error));
    }

    void answer(HttpFetchResult result)
    {
        if (m_over)
            return;
        auto done = std::move(m_done);
        end();
        if (done)
            done(std::move(result));
    }

    void end()
    {
        if (m_over)
            return;
        m_over = true;
        m_total.reset();
        m_silence.reset();
        if (m_reply)
            m_reply->disconnect(this);
        retire(m_reply, m_inReplySignal > 0);
        m_reply = nullptr;
        m_body.clear();
        deleteLater();
    }

    Scheduler& m_scheduler;
    HttpFetchRequest m_spec;
    std::function<void(HttpFetchResult)> m_done;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    ScheduledTask m_total;
    ScheduledTask m_silence;
    QUrl m_current;
    QString m_logURL;
    QByteArray m_body;
    qint64 m_bodyBytes = 0;
    int m_status = 0;
    int m_redirects = 0;
    bool m_headChecked = false;
    bool m_over = false;
    int m_inReplySignal = 0;
};

} // namespace

HttpSession::HttpSession(Scheduler& scheduler) : m_scheduler(scheduler), m_fetches(std::make_unique<QObject>()) {}

HttpSession::~HttpSession()
{
    // The fetches let go of their replies before the manager deletes them.
    m_fetches.reset();
}

QNetworkAccessManager& HttpSession::manager()
{
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        m_manager->setCache(nullptr);
        // In memory only; fetches that do not ask for session cookies never touch it.
        m_manager->setCookieJar(new QNetworkCookieJar(m_manager.get()));
    }
    return *m_manager;
}

HttpFetchCall HttpSession::fetch(HttpFetchRequest request, std::function<void(HttpFetchResult)> done)
{
    Q_ASSERT_X(onMainThread(), "HttpSession::fetch", "called off the main thread");
    const bool usable = request.url.isValid() && !request.url.host().isEmpty()
                        && (request.url.scheme() == u"https" || request.url.scheme() == u"http");
    auto* fetch = new Fetch(*m_fetches, m_scheduler, std::move(request), std::move(done));
    if (usable)
        fetch->start(manager());
    else
        fetch->failLater();
    return HttpFetchCall([fetch = QPointer<Fetch>(fetch)] {
        if (fetch)
            fetch->cancel();
    });
}

} // namespace HubCore
