/*
 * Finds out when a domain's registration ends by asking an RDAP redirector over HTTP. A name is
 * turned into candidates, from the full name down to its last two labels, and a self-deleting
 * lookup object asks for them one after another until a reply holds a usable expiration date. The
 * caller's handle reaches the lookup only through a guarded pointer, so it may outlive it.
 * Everything starts on a later turn of the event loop, so the callback never runs inside the call
 * that asked for it.
 */
#include <ModuleServerMonitor/Checks/DomainExpiryChecker.h>

#include <HubCore/Platform/HttpSession.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace ModuleServerMonitor {

namespace {

// DNS's own limits: a longer name or label is no domain anyone registered.
constexpr qsizetype maximumNameLength = 253;
constexpr qsizetype maximumLabelLength = 63;

// Expects lowercase input, as upper case is refused. Only ASCII passes, so an international name
// must come in its "xn--" form.
bool isDomainLabel(const QString& label)
{
    if (label.isEmpty() || label.size() > maximumLabelLength)
        return false;
    return std::all_of(label.begin(), label.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'; });
}

// Qt's ISO reader also takes bare dates and offsets without a colon; only the internet
// date-time form counts.
const QRegularExpression& internetDateTime()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d)$)"));
    return pattern;
}

// The pattern checks the shape and QDateTime the values: month 13 fits the pattern but gives no
// valid date. "2025-08-14T04:00:00+02:00" comes back as 02:00 UTC.
std::optional<QDateTime> parseInternetDate(const QString& text)
{
    if (!internetDateTime().match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

// One lookup: the candidates and the fetch of the one being asked. Deletes itself once it has
// answered or been cancelled; a fetch it leaves is cancelled.
class DomainLookup final : public QObject {
public:
    DomainLookup(QStringList candidates, QUrl redirector, HubCore::HttpSession& session, DomainExpiryChecker::Done done)
        : QObject(QCoreApplication::instance())
        , m_candidates(std::move(candidates))
        , m_redirector(std::move(redirector))
        , m_session(session)
        , m_done(std::move(done))
    {
    }

    void startLater()
    {
        // Queued even when there are no candidates, so the caller already holds its handle when
        // the error arrives.
        QMetaObject::invokeMethod(
            this, [this] { askNext(); }, Qt::QueuedConnection);
    }

    void cancel()
    {
        if (m_finished)
            return;
        m_done = nullptr;
        // Set before the fetch is cancelled, so that a callback run from within that cancel finds
        // the lookup finished and does nothing.
        m_finished = true;
        m_call.cancel();
        deleteLater();
    }

private:
    void askNext()
    {
        while (!m_finished && m_next < m_candidates.size()) {
            // The index moves on before the request is made, so each candidate is tried once,
            // whether its URL is unfit, its fetch fails or its reply has no date.
            const QString candidate = m_candidates[m_next++];
            // Stripping the slash keeps a redirector that ends in one from giving a double slash
            // before "domain".
            QUrl url(m_redirector.toString(QUrl::StripTrailingSlash) + QStringLiteral("/domain/") + candidate,
                     QUrl::StrictMode);
            if (!url.isValid() || url.host().isEmpty())
                continue;
            ask(url);
            return;
        }
        // An empty list means the name was refused from the start; otherwise every candidate was
        // tried without success.
        if (m_candidates.isEmpty())
            answer(std::unexpected(DomainExpiryError::invalidDomain));
        else
            answer(std::unexpected(DomainExpiryError::notAvailable));
    }

    void ask(const QUrl& url)
    {
        HubCore::HttpFetchRequest request;
        request.url = url;
        request.headers = {{"Accept", "application/rdap+json"}};
        request.bodyLimit = DomainExpiryChecker::bodyLimit;
        // The limits are handed to each fetch anew, not shared among the candidates, so a name
        // with many labels can take longer in total.
        request.timeLimit = DomainExpiryChecker::totalLimit;
        request.silenceLimit = DomainExpiryChecker::silenceLimit;
        m_call = m_session.fetch(
            std::move(request), [self = QPointer<DomainLookup>(this)](HubCore::HttpFetchResult fetched) {
                // The pointer covers a deleted lookup, the flag one that is finished but still
                // waiting for its deleteLater.
                if (!self || self->m_finished)
                    return;
                if (fetched) {
                    if (const std::optional<QDateTime> date = DomainExpiryChecker::parseExpiration(fetched->body)) {
                        self->answer(*date);
                        return;
                    }
                }
                // After the fetch has let go of its request, so the candidates' requests never overlap.
                QMetaObject::invokeMethod(
                    self, [self] { self->askNext(); }, Qt::QueuedConnection);
            });
    }

    void answer(DomainExpiryChecker::Result result)
    {
        if (m_finished)
            return;
        // Finished is set and the callback moved out before it runs, so a callback that cancels or
        // destroys its own handle finds nothing left to stop.
        m_finished = true;
        DomainExpiryChecker::Done done = std::move(m_done);
        deleteLater();
        if (done)
            done(std::move(result));
    }

    QStringList m_candidates;
    QUrl m_redirector;
    HubCore::HttpSession& m_session;
    DomainExpiryChecker::Done m_done;
    qsizetype m_next = 0;
    HubCore::HttpFetchCall m_call;
    bool m_finished = false;
};

} // namespace

DomainExpiryChecker::DomainExpiryChecker(HubCore::HttpSession& session, QUrl redirector)
    : m_session(session)
    , m_redirector(std::move(redirector))
{
}

CheckCall DomainExpiryChecker::expiryDate(const QString& domain, Done done) const
{
    // The lookup takes its own candidates and redirector, so this checker may go away meanwhile;
    // the session is held by reference and must outlive the lookup.
    auto* lookup = new DomainLookup(registrableCandidates(domain), m_redirector, m_session, std::move(done));
    lookup->startLater();
    return CheckCall([lookup = QPointer<DomainLookup>(lookup)] {
        if (lookup)
            lookup->cancel();
    });
}

// "A.b.c." gives "a.b.c" and "b.c". The order matters: the most specific name is asked first.
QStringList DomainExpiryChecker::registrableCandidates(const QString& domain)
{
    QString name = domain.toLower();
    // Only one closing dot is dropped. A second one leaves an empty label, which KeepEmptyParts
    // preserves and the label check then refuses.
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.size() > maximumNameLength)
        return {};
    const QStringList labels = name.split(u'.', Qt::KeepEmptyParts);
    if (labels.size() < 2 || !std::all_of(labels.begin(), labels.end(), isDomainLabel))
        return {};
    QStringList candidates;
    // Stops before the last label, so a bare top-level domain is never asked for.
    for (qsizetype i = 0; i + 1 < labels.size(); ++i)
        candidates << labels.mid(i).join(u'.');
    return candidates;
}

std::optional<QDateTime> DomainExpiryChecker::parseExpiration(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue events = document.object().value(QStringLiteral("events"));
    if (events.isUndefined() || events.isNull() || !events.isArray())
        return std::nullopt;
    // All or nothing: one malformed event spoils the answer, even after the expiration.
    const QJsonArray list = events.toArray();
    std::optional<QString> expiration;
    for (const QJsonValue& event : list) {
        if (!event.isObject())
            return std::nullopt;
        const QJsonValue action = event.toObject().value(QStringLiteral("eventAction"));
        const QJsonValue date = event.toObject().value(QStringLiteral("eventDate"));
        if (!action.isString() || !date.isString())
            return std::nullopt;
        // The first expiration wins, and later events are still checked for their form. Other
        // events' dates need only be strings; this one alone is parsed.
        if (!expiration && action.toString().toLower() == QStringLiteral("expiration"))
            expiration = date.toString();
    }
    if (!expiration)
        return std::nullopt;
    return parseInternetDate(*expiration);
}

} // namespace ModuleServerMonitor
