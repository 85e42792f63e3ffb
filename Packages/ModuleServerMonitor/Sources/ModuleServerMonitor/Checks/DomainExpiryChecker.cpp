#include <ModuleServerMonitor/Checks/DomainExpiryChecker.h>

#include <HubCore/Platform/EphemeralRequest.h>
#include <HubCore/Platform/Scheduler.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace ModuleServerMonitor {

namespace {

constexpr qint64 readBufferSize = 64 * 1024;
// DNS's own limits: a longer name or label is no domain anyone registered.
constexpr qsizetype maximumNameLength = 253;
constexpr qsizetype maximumLabelLength = 63;

bool isDomainLabel(const QString& label)
{
    if (label.isEmpty() || label.size() > maximumLabelLength)
        return false;
    return std::all_of(label.begin(), label.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

// Qt's ISO reader also takes bare dates and offsets without a colon; only the internet
// date-time form counts.
const QRegularExpression& internetDateTime()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d)$)"));
    return pattern;
}

std::optional<QDateTime> parseInternetDate(const QString& text)
{
    if (!internetDateTime().match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

// One lookup: the candidates, the request of the one being asked, its body so far and its two
// deadlines. Deletes itself once it has answered or been cancelled; a request it leaves is
// aborted.
class DomainLookup final : public QObject {
public:
    DomainLookup(QStringList candidates, QUrl redirector, HubCore::Scheduler& scheduler, DomainExpiryChecker::Done done)
        : QObject(QCoreApplication::instance())
        , m_candidates(std::move(candidates))
        , m_redirector(std::move(redirector))
        , m_scheduler(scheduler)
        , m_done(std::move(done))
    {
    }

    void startLater()
    {
        QMetaObject::invokeMethod(this, [this] { askNext(); }, Qt::QueuedConnection);
    }

    void cancel()
    {
        if (m_finished)
            return;
        m_done = nullptr;
        m_finished = true;
        dropRequest();
        deleteLater();
    }

private:
    void askNext()
    {
        while (!m_finished && m_next < m_candidates.size()) {
            const QString candidate = m_candidates[m_next++];
            QUrl url(m_redirector.toString(QUrl::StripTrailingSlash) + QStringLiteral("/domain/") + candidate,
                     QUrl::StrictMode);
            if (!url.isValid() || url.host().isEmpty())
                continue;
            ask(url);
            return;
        }
        if (m_candidates.isEmpty())
            answer(std::unexpected(DomainExpiryError::invalidDomain));
        else
            answer(std::unexpected(DomainExpiryError::notAvailable));
    }

    void ask(const QUrl& url)
    {
        m_body.clear();
        m_headChecked = false;
        m_refused = false;
        QNetworkRequest request = HubCore::ephemeralRequest(url);
        request.setRawHeader("Accept", "application/rdap+json");
        request.setTransferTimeout(0);
        m_reply = DomainExpiryChecker::session().get(request);
        m_reply->setReadBufferSize(readBufferSize);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { heardFrom(); checkHead(); });
        connect(m_reply, &QNetworkReply::redirected, this, [this] { heardFrom(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { readBody(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finishRequest(); });
        m_total = m_scheduler.after(DomainExpiryChecker::totalLimit, [this] { moveOn(); });
        heardFrom();
    }

    void heardFrom()
    {
        m_silence = m_scheduler.after(DomainExpiryChecker::silenceLimit, [this] { moveOn(); });
    }

    // Decides on the status and the announced length before any of the body is kept.
    void checkHead()
    {
        if (m_headChecked || !m_reply)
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
            // Left to finish on its own, its body dropped: Qt reports a refused answer as an
            // error at its end, and an abort racing that report counts as a second error.
            m_refused = true;
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > DomainExpiryChecker::bodyLimit)
            moveOn();
    }

    void readBody()
    {
        const QNetworkReply* reply = m_reply;
        if (!reply)
            return;
        heardFrom();
        checkHead();
        if (m_reply != reply || !m_headChecked)
            return;
        if (m_refused) {
            m_reply->skip(m_reply->bytesAvailable());
            return;
        }
        while (m_reply->bytesAvailable() > 0) {
            const qint64 room = DomainExpiryChecker::bodyLimit + 1 - m_body.size();
            m_body.append(m_reply->read(std::min(m_reply->bytesAvailable(), room)));
            if (m_body.size() > DomainExpiryChecker::bodyLimit) {
                moveOn();
                return;
            }
        }
    }

    void finishRequest()
    {
        // Each step may have moved on to the next candidate's request already.
        const QNetworkReply* reply = m_reply;
        if (!reply)
            return;
        if (m_refused || m_reply->error() != QNetworkReply::NoError) {
            moveOn();
            return;
        }
        checkHead();
        if (m_reply != reply)
            return;
        if (!m_headChecked) {
            // Not an HTTP answer, or a redirect that was not followed.
            moveOn();
            return;
        }
        readBody();
        if (m_reply != reply)
            return;
        const std::optional<QDateTime> date = DomainExpiryChecker::parseExpiration(m_body);
        if (!date) {
            moveOn();
            return;
        }
        dropRequest();
        answer(*date);
    }

    void moveOn()
    {
        dropRequest();
        // After the abort queued above, so the candidates' requests never overlap.
        QMetaObject::invokeMethod(this, [this] { askNext(); }, Qt::QueuedConnection);
    }

    void dropRequest()
    {
        m_total.reset();
        m_silence.reset();
        m_body.clear();
        if (m_reply) {
            m_reply->disconnect(this);
            HubCore::retireReply(m_reply);
            m_reply = nullptr;
        }
    }

    void answer(DomainExpiryChecker::Result result)
    {
        if (m_finished)
            return;
        m_finished = true;
        DomainExpiryChecker::Done done = std::move(m_done);
        deleteLater();
        if (done)
            done(std::move(result));
    }

    QStringList m_candidates;
    QUrl m_redirector;
    HubCore::Scheduler& m_scheduler;
    DomainExpiryChecker::Done m_done;
    qsizetype m_next = 0;
    QPointer<QNetworkReply> m_reply;
    HubCore::ScheduledTask m_total;
    HubCore::ScheduledTask m_silence;
    QByteArray m_body;
    bool m_headChecked = false;
    bool m_refused = false;
    bool m_finished = false;
};

} // namespace

DomainExpiryChecker::DomainExpiryChecker(HubCore::Scheduler& scheduler, QUrl redirector)
    : m_scheduler(scheduler), m_redirector(std::move(redirector))
{
}

CheckCall DomainExpiryChecker::expiryDate(const QString& domain, Done done) const
{
    auto* lookup = new DomainLookup(registrableCandidates(domain), m_redirector, m_scheduler, std::move(done));
    lookup->startLater();
    return CheckCall([lookup = QPointer<DomainLookup>(lookup)] {
        if (lookup)
            lookup->cancel();
    });
}

QStringList DomainExpiryChecker::registrableCandidates(const QString& domain)
{
    QString name = domain.toLower();
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.size() > maximumNameLength)
        return {};
    const QStringList labels = name.split(u'.', Qt::KeepEmptyParts);
    if (labels.size() < 2 || !std::all_of(labels.begin(), labels.end(), isDomainLabel))
        return {};
    QStringList candidates;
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
        if (!expiration && action.toString().toLower() == QStringLiteral("expiration"))
            expiration = date.toString();
    }
    if (!expiration)
        return std::nullopt;
    return parseInternetDate(*expiration);
}

QNetworkAccessManager& DomainExpiryChecker::session()
{
    Q_ASSERT_X(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread(),
               "DomainExpiryChecker", "used off the main thread");
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setCache(nullptr);
    }
    return *manager;
}

} // namespace ModuleServerMonitor
