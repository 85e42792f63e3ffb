#include <ModuleServerMonitor/Checks/HTTPChecker.h>

#include <HubCore/Platform/EphemeralRequest.h>
#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/Scheduler.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace ModuleServerMonitor {

namespace {

constexpr qint64 readBufferSize = 64 * 1024;

const QLoggingCategory& logger() { return HubCore::HubLog::logger(QStringLiteral("serverMonitor")); }

// Whether the reply carries a status the server sent: a clean answer, or one Qt marks as an
// error only because of its 4xx/5xx code. Transport, TLS and redirect failures carry none.
bool hasServerStatus(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return error == QNetworkReply::NoError || (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

// One request: the reply, both deadlines and the stopwatch. Deletes itself once it has
// answered or been cancelled; the reply is aborted then, never left to run on.
class HealthRequest final : public QObject {
public:
    HealthRequest(HTTPStatus prepared, HubCore::Scheduler& scheduler, HTTPChecker::Done done)
        : QObject(QCoreApplication::instance())
        , m_result(std::move(prepared))
        , m_scheduler(scheduler)
        , m_done(std::move(done))
    {
    }

    void start(const QUrl& url)
    {
        m_logURL = url.toString(QUrl::RemoveUserInfo);
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // The silence limit runs on the scheduler; Qt's own transfer timer stays off.
        request.setTransferTimeout(0);
        m_stopwatch.start();
        m_reply = HTTPChecker::session().get(request);
        m_reply->setReadBufferSize(readBufferSize);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { heardFrom(); });
        connect(m_reply, &QNetworkReply::redirected, this, [this] { heardFrom(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { drain(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
        m_total = m_scheduler.after(HTTPChecker::totalLimit, [this] { giveUp("total time limit"); });
        heardFrom();
    }

    void answerLater()
    {
        QMetaObject::invokeMethod(this, [this] { answer(); }, Qt::QueuedConnection);
    }

    void cancel()
    {
        if (m_finished)
            return;
        m_done = nullptr;
        close();
    }

private:
    void heardFrom()
    {
        if (!m_finished)
            m_silence = m_scheduler.after(HTTPChecker::silenceLimit, [this] { giveUp("silence limit"); });
    }

    void drain()
    {
        if (m_finished)
            return;
        heardFrom();
        while (m_reply->bytesAvailable() > 0) {
            const qint64 room = HTTPChecker::bodyLimit - m_bodyBytes;
            const qint64 skipped = m_reply->skip(std::min(m_reply->bytesAvailable(), room));
            if (skipped <= 0)
                break;
            m_bodyBytes += skipped;
            if (m_bodyBytes >= HTTPChecker::bodyLimit) {
                // Enough to know the server answers; the rest is not waited for.
                takeStatus();
                answer();
                return;
            }
        }
    }

    void finish()
    {
        if (m_finished)
            return;
        const QNetworkReply::NetworkError error = m_reply->error();
        if (hasServerStatus(error)) {
            drain();
            if (m_finished)
                return;
            takeStatus();
        } else {
            qCDebug(logger()).noquote() << "Health check of" << HubCore::HubLog::privateValue(m_logURL)
                                        << "got no answer:" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        }
        answer();
    }

    void takeStatus()
    {
        const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid())
            return;
        m_result.statusCode = code.toLongLong();
        m_result.responseTime = double(m_stopwatch.nsecsElapsed()) / 1e9;
    }

    void giveUp(const char* why)
    {
        if (m_finished)
            return;
        qCDebug(logger()).noquote() << "Health check of" << HubCore::HubLog::privateValue(m_logURL) << "stopped at the" << why;
        answer();
    }

    void answer()
    {
        if (m_finished)
            return;
        HTTPChecker::Done done = std::move(m_done);
        HTTPStatus result = m_result;
        close();
        if (done)
            done(std::move(result));
    }

    void close()
    {
        m_finished = true;
        m_total.reset();
        m_silence.reset();
        if (m_reply) {
            m_reply->disconnect(this);
            HubCore::retireReply(m_reply);
            m_reply = nullptr;
        }
        deleteLater();
    }

    HTTPStatus m_result;
    HubCore::Scheduler& m_scheduler;
    HTTPChecker::Done m_done;
    QPointer<QNetworkReply> m_reply;
    HubCore::ScheduledTask m_total;
    HubCore::ScheduledTask m_silence;
    QElapsedTimer m_stopwatch;
    QString m_logURL;
    qint64 m_bodyBytes = 0;
    bool m_finished = false;
};

} // namespace

QNetworkAccessManager& HTTPChecker::session()
{
    Q_ASSERT_X(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread(),
               "HTTPChecker", "used off the main thread");
    // Parented to the application so it goes with it; QNetworkAccessManager keeps its cookies
    // in memory and, with no cache set, writes nothing to disk.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setCache(nullptr);
        manager->setCookieJar(new QNetworkCookieJar(manager));
    }
    return *manager;
}

CheckCall HTTPChecker::status(const HTTPCheck& check, HubCore::Scheduler& scheduler, Done done)
{
    HTTPStatus prepared;
    prepared.checkID = check.id;
    prepared.url = check.url;
    prepared.expectedStatus = check.expectedStatus;
    auto* request = new HealthRequest(std::move(prepared), scheduler, std::move(done));
    if (const std::optional<QUrl> url = check.resolvedURL())
        request->start(*url);
    else
        request->answerLater();
    return CheckCall([request = QPointer<HealthRequest>(request)] {
        if (request)
            request->cancel();
    });
}

} // namespace ModuleServerMonitor
