/*
 * Downloads the day's bulletin, parses it on a pool thread and hands the outcome to the asker on a
 * later turn. One shared state ties a call together: the returned handle, the network callback and
 * the queued steps all hold it, and its cancelled flag is tested just before the answer is given.
 * Success and failure alike pass through deliver, so the rules about a vanished asker or a
 * cancelled call live in one place. The origin comes from build-time settings, which are checked
 * before use.
 */
#include <ModuleTurkey/Rates/BulletinFetcher.h>

#include <ModuleTurkey/BulletinHostValue.h>
#include <ModuleTurkey/Rates/BulletinParser.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/HttpSession.h>

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

namespace ModuleTurkey {

namespace {

// Hands `result` to `completion` on a later turn, only while the asker exists and the call
// was not let go of.
void deliver(const QPointer<QObject>& context, const std::shared_ptr<HubCore::Detail::ScheduledState>& handle,
             BulletinFetching::Completion completion, BulletinFetchResult result)
{
    if (!context || handle->cancelled)
        return;
    // Queued on the asker itself, so Qt drops the call if that object is destroyed before its turn
    // comes.
    QMetaObject::invokeMethod(
        context.data(),
        [handle, completion = std::move(completion), result = std::move(result)] {
            // Tested again because the handle may be cancelled between queueing and this turn.
            if (handle->cancelled)
                return;
            // Set before the completion runs, so code called from it already finds the call marked
            // as done.
            handle->fired = true;
            completion(result);
        },
        Qt::QueuedConnection);
}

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
    // The pattern allows 1 to 253 characters (1 + 251 + 1) with a letter or digit at both ends. It
    // would let two dots in a row pass, hence the separate test.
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
        // Rebuilt from the three checked parts, so a trailing slash is not carried along. With no
        // port written, url.port() is -1, and setting -1 leaves it unset.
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
    // A valid loopback origin wins over the configured host; otherwise the scheme is fixed to
    // https.
    if (const auto fixture = checkedLoopbackOrigin(QStringLiteral(BRIMVALE_BULLETIN_ORIGIN)))
        return {*fixture, {}};
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(checkedHost(QStringLiteral(BRIMVALE_BULLETIN_HOST)));
    return {origin, {}};
}

BulletinFetcher::BulletinFetcher(HubCore::HttpSession& session, Options options)
    : m_session(session)
    , m_options(std::move(options))
{
}

HubCore::ScheduledTask BulletinFetcher::fetchLatest(QObject* context, Completion completion)
{
    // Shared by the handle and the callbacks, so it outlives whichever of them goes first.
    auto state = std::make_shared<HubCore::Detail::ScheduledState>();
    QUrl url = m_options.origin;
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    QPointer<QObject> guard(context);
    // Even an unusable address answers through deliver, so the completion never runs inside this
    // function.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        deliver(guard, state, std::move(completion), std::unexpected(BulletinFetchError::unreachable));
        return HubCore::ScheduledTask(state);
    }
    HubCore::HttpFetchRequest request;
    request.url = url;
    request.headers = {{"Accept", "application/xml"}};
    request.bodyLimit = bodyLimit;
    request.timeLimit = timeLimit;
    request.extraAuthorities = m_options.extraAuthorities;
    HubCore::HttpFetchCall call = m_session.fetch(
        std::move(request),
        [guard, state, completion = std::move(completion)](HubCore::HttpFetchResult fetched) mutable {
            // An oversized body counts as unreadable, since an answer did arrive; every other
            // fetch error is unreachable.
            if (!fetched) {
                deliver(guard, state, std::move(completion),
                        std::unexpected(fetched.error() == HubCore::HttpFetchError::tooLarge
                                            ? BulletinFetchError::unreadable
                                            : BulletinFetchError::unreachable));
                return;
            }
            // The XML is read on the pool; the answer comes back on the main thread.
            QThreadPool::globalInstance()->start(
                [guard, state, completion = std::move(completion), body = std::move(fetched->body)]() mutable {
                    auto parsed = BulletinParser::parse(body);
                    BulletinFetchResult result = parsed ? BulletinFetchResult(std::move(*parsed))
                                                        : std::unexpected(BulletinFetchError::unreadable);
                    // The hop through the application object keeps the pool thread from testing
                    // guard, whose object may be destroyed on the main thread at that very moment.
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [guard, state, completion = std::move(completion), result = std::move(result)]() mutable {
                            deliver(guard, state, std::move(completion), std::move(result));
                        },
                        Qt::QueuedConnection);
                });
        });
    // Cancelling stops the transfer. If the body is already on the pool, parsing still runs to its
    // end, and deliver then discards the result.
    state->onCancel = [call]() mutable { call.cancel(); };
    return HubCore::ScheduledTask(state);
}

} // namespace ModuleTurkey
