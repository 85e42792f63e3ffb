#include <ModuleTurkey/Rates/BulletinFetcher.h>

#include <ModuleTurkey/BulletinHostValue.h>
#include <ModuleTurkey/Rates/BulletinParser.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/EphemeralRequest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QThreadPool>

namespace ModuleTurkey {

namespace {

constexpr qint64 readBufferSize = 64 * 1024;

// Takes no cookie and gives none back.
class ForgetfulCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// One call: its session, request, deadline and body so far. Deletes itself once done.
class BulletinDownload final : public QObject {
public:
    BulletinDownload(HubCore::Scheduler& scheduler, QObject* context, BulletinFetching::Completion completion,
                     std::shared_ptr<HubCore::Detail::ScheduledState> handle)
        : QObject(QCoreApplication::instance())
        , m_context(context)
        , m_completion(std::move(completion))
        , m_handle(std::move(handle))
        , m_manager(new QNetworkAccessManager(this))
    {
        m_manager->setCache(nullptr);
        m_manager->setCookieJar(new ForgetfulCookieJar(m_manager));
        m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        // The transfer timeout only measures silence; this bounds the whole exchange.
        m_deadline = scheduler.after(BulletinFetcher::timeLimit, [this] { answer(std::unexpected(BulletinFetchError::unreachable)); });
    }

    void start(const QUrl& url, const QList<QSslCertificate>& extraAuthorities)
    {
        QNetworkRequest request = HubCore::ephemeralRequest(url);
        request.setRawHeader("Accept", "application/xml");
        request.setTransferTimeout(int(BulletinFetcher::timeLimit * 1000));
        if (!extraAuthorities.isEmpty()) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(extraAuthorities);
            request.setSslConfiguration(tls);
        }
        m_reply = m_manager->get(request);
        m_reply->setReadBufferSize(readBufferSize);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { checkHead(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { readBody(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
    }

    // The caller let go of the handle: nothing is answered.
    void cancel()
    {
        m_completion = nullptr;
        end();
    }

private:
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_deadline.reset();
        if (m_reply) {
            m_reply->disconnect(this);
            HubCore::retireReply(m_reply);
        }
        deleteLater();
    }

    void answer(BulletinFetchResult result)
    {
        if (m_ended)
            return;
        BulletinFetching::Completion completion = std::move(m_completion);
        QPointer<QObject> context = m_context;
        end();
        if (!completion || !context)
            return;
        // Always on a later turn, and only while the asker exists.
        QMetaObject::invokeMethod(
            context,
            [handle = m_handle, completion = std::move(completion), result = std::move(result)] {
                if (handle->cancelled)
                    return;
                handle->fired = true;
                completion(result);
            },
            Qt::QueuedConnection);
    }

    // Decides on the status and the announced length before any of the body is kept.
    void checkHead()
    {
        if (m_headChecked || m_ended)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        const int code = status.toInt();
        if (code >= 300 && code < 400 && m_reply->isRunning())
            return;
        m_headChecked = true;
        if (code != 200) {
            answer(std::unexpected(BulletinFetchError::unreachable));
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > BulletinFetcher::bodyLimit)
            answer(std::unexpected(BulletinFetchError::unreadable));
    }

    void readBody()
    {
        checkHead();
        if (!m_headChecked || m_ended || m_parsing)
            return;
        while (m_reply->bytesAvailable() > 0) {
            const qint64 room = BulletinFetcher::bodyLimit + 1 - m_body.size();
            m_body.append(m_reply->read(std::min(m_reply->bytesAvailable(), room)));
            if (m_body.size() > BulletinFetcher::bodyLimit) {
                m_body.clear();
                answer(std::unexpected(BulletinFetchError::unreadable));
                return;
            }
        }
    }

    void finish()
    {
        if (m_ended || m_parsing)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            answer(std::unexpected(BulletinFetchError::unreachable));
            return;
        }
        checkHead();
        if (m_ended)
            return;
        if (!m_headChecked) {
            answer(std::unexpected(BulletinFetchError::unreachable));
            return;
        }
        readBody();
        if (m_ended)
            return;
        parse();
    }

    // The XML is read on the pool; the answer comes back here on the main thread.
    void parse()
    {
        m_parsing = true;
        QPointer<BulletinDownload> self(this);
        QThreadPool::globalInstance()->start([self, body = std::move(m_body)] {
            auto parsed = BulletinParser::parse(body);
            BulletinFetchResult result = parsed ? BulletinFetchResult(std::move(*parsed))
                                                : std::unexpected(BulletinFetchError::unreadable);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, result = std::move(result)]() mutable {
                    if (self)
                        self->answer(std::move(result));
                },
                Qt::QueuedConnection);
        });
    }

    QPointer<QObject> m_context;
    BulletinFetching::Completion m_completion;
    std::shared_ptr<HubCore::Detail::ScheduledState> m_handle;
    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    HubCore::ScheduledTask m_deadline;
    QByteArray m_body;
    bool m_headChecked = false;
    bool m_parsing = false;
    bool m_ended = false;
};

} // namespace

QString toString(BulletinFetchError error)
{
    switch (error) {
    case BulletinFetchError::unreachable: return QStringLiteral("unreachable");
    case BulletinFetchError::unreadable: return QStringLiteral("unreadable");
    }
    return {};
}

QString BulletinFetcher::checkedHost(const QString& configured)
{
    // A bare name of letters, digits, dots and hyphens: no scheme, path, user, port or space.
    static const QRegularExpression bareHost(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]{0,251}[A-Za-z0-9])?$"));
    if (bareHost.match(configured).hasMatch() && !configured.contains(QStringLiteral("..")))
        return configured;
    qCWarning(HubCore::HubLog::logger(QStringLiteral("turkey"))).noquote()
        << "The configured bulletin host is not a bare host name; using" << defaultHost;
    return defaultHost;
}

std::optional<QUrl> BulletinFetcher::checkedLoopbackOrigin(const QString& configured)
{
    if (configured.isEmpty())
        return std::nullopt;
    const QUrl url(configured, QUrl::StrictMode);
    const bool loopback = url.host() == u"127.0.0.1" || url.host() == u"localhost" || url.host() == u"::1";
    if (url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && loopback && url.userInfo().isEmpty()
        && (url.path().isEmpty() || url.path() == u"/") && !url.hasQuery() && !url.hasFragment()) {
        QUrl origin;
        origin.setScheme(url.scheme());
        origin.setHost(url.host());
        origin.setPort(url.port());
        return origin;
    }
    qCWarning(HubCore::HubLog::logger(QStringLiteral("turkey"))).noquote()
        << "The configured bulletin origin is not a loopback origin; it is ignored";
    return std::nullopt;
}

BulletinFetcher::Options BulletinFetcher::configured()
{
    if (const auto fixture = checkedLoopbackOrigin(QStringLiteral(BRIMVALE_BULLETIN_ORIGIN)))
        return {*fixture, {}};
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(checkedHost(QStringLiteral(BRIMVALE_BULLETIN_HOST)));
    return {origin, {}};
}

BulletinFetcher::BulletinFetcher(HubCore::Scheduler& scheduler, Options options)
    : m_scheduler(scheduler), m_options(std::move(options))
{
}

HubCore::ScheduledTask BulletinFetcher::fetchLatest(QObject* context, Completion completion)
{
    auto state = std::make_shared<HubCore::Detail::ScheduledState>();
    QUrl url = m_options.origin;
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, state, completion = std::move(completion)] {
                if (!guard || state->cancelled)
                    return;
                state->fired = true;
                completion(std::unexpected(BulletinFetchError::unreachable));
            },
            Qt::QueuedConnection);
        return HubCore::ScheduledTask(state);
    }
    auto* download = new BulletinDownload(m_scheduler, context, std::move(completion), state);
    state->onCancel = [download = QPointer<BulletinDownload>(download)] {
        if (download)
            download->cancel();
    };
    download->start(url, m_options.extraAuthorities);
    return HubCore::ScheduledTask(state);
}

} // namespace ModuleTurkey
