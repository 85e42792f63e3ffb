#include <ModuleAudioMixer/NowPlaying/ArtworkLoader.h>

#include <HubCore/Platform/EphemeralRequest.h>
#include <HubCore/Platform/Scheduler.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>

namespace ModuleAudioMixer {

namespace {

constexpr qint64 readBufferSize = 64 * 1024;
constexpr int maximumRedirects = 5;

// One call: its own session, the reply, the deadline and the body so far. Deletes itself (and
// the session with it) once it has answered.
class ArtworkDownload final : public QObject {
public:
    ArtworkDownload(HubCore::Scheduler& scheduler, ArtworkLoader::AddressRule rule,
                    std::function<void(std::optional<QByteArray>)> done)
        : QObject(QCoreApplication::instance()),
          m_rule(std::move(rule)),
          m_done(std::move(done)),
          m_manager(new QNetworkAccessManager(this))
    {
        m_manager->setCache(nullptr);
        m_deadline = scheduler.after(ArtworkLoader::timeLimit, [this] { answer(std::nullopt); });
    }

    void start(const QUrl& url)
    {
        QNetworkRequest request = HubCore::ephemeralRequest(url);
        // Every hop is put to the address rule before it is followed.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(maximumRedirects);
        m_reply = m_manager->get(request);
        m_reply->setReadBufferSize(readBufferSize);
        connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
            if (m_answered)
                return;
            const QUrl next = m_reply->url().resolved(target);
            if (m_rule(next))
                Q_EMIT m_reply->redirectAllowed();
            else
                answer(std::nullopt);
        });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { checkHead(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { readBody(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
    }

    void answer(std::optional<QByteArray> data)
    {
        if (m_answered)
            return;
        m_answered = true;
        m_deadline.reset();
        if (m_reply) {
            m_reply->disconnect(this);
            HubCore::retireReply(m_reply);
        }
        auto done = std::move(m_done);
        deleteLater();
        done(std::move(data));
    }

private:
    void checkHead()
    {
        if (m_headChecked || m_answered)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        const int code = status.toInt();
        if (code >= 300 && code < 400 && m_reply->isRunning())
            return;
        m_headChecked = true;
        if (code != 200) {
            answer(std::nullopt);
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > ArtworkLoader::bodyLimit)
            answer(std::nullopt);
    }

    void readBody()
    {
        checkHead();
        if (!m_headChecked || m_answered)
            return;
        while (m_reply->bytesAvailable() > 0) {
            const qint64 room = ArtworkLoader::bodyLimit + 1 - m_body.size();
            m_body.append(m_reply->read(std::min(m_reply->bytesAvailable(), room)));
            if (m_body.size() > ArtworkLoader::bodyLimit) {
                answer(std::nullopt);
                return;
            }
        }
    }

    void finish()
    {
        if (m_answered)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            answer(std::nullopt);
            return;
        }
        checkHead();
        if (m_answered)
            return;
        if (!m_headChecked) {
            // Not an HTTP answer, or a redirect that was not followed.
            answer(std::nullopt);
            return;
        }
        readBody();
        if (m_answered)
            return;
        answer(m_body);
    }

    ArtworkLoader::AddressRule m_rule;
    std::function<void(std::optional<QByteArray>)> m_done;
    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    HubCore::ScheduledTask m_deadline;
    QByteArray m_body;
    bool m_headChecked = false;
    bool m_answered = false;
};

} // namespace

bool isArtworkAddress(const QUrl& url, const ArtworkHosts& hosts)
{
    if (url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return false;
    return host == hosts.imageHost || host.endsWith(QLatin1Char('.') + hosts.contentDomain);
}

ArtworkLoader::ArtworkLoader(HubCore::Scheduler& scheduler, AddressRule rule)
    : m_scheduler(scheduler), m_rule(std::move(rule))
{
}

void ArtworkLoader::imageData(const QUrl& url, std::function<void(std::optional<QByteArray>)> done)
{
    if (!m_rule(url)) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    auto* download = new ArtworkDownload(m_scheduler, m_rule, std::move(done));
    download->start(url);
}

std::optional<QImage> decodeArtwork(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAllocationLimit(decodeAllocationLimitMB);
    // The header's claim is checked before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxImageSide || size.height() > maxImageSide)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace ModuleAudioMixer
