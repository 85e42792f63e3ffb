/*
 * Fetches a cover image's bytes over HTTP and, as a separate step, decodes such bytes into a
 * QImage. The loader applies its address rule before any request and hands the same rule to the
 * session for redirects. It never decodes: the bytes it delivers still have to pass through
 * decodeArtwork, which sets its own limits.
 */
#include <ModuleAudioMixer/NowPlaying/ArtworkLoader.h>

#include <HubCore/Platform/HttpSession.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace ModuleAudioMixer {

bool isArtworkAddress(const QUrl& url, const ArtworkHosts& hosts)
{
    if (url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return false;
    // With the standard hosts "a.scdn.co" passes by its ending, while "notscdn.co" fails because
    // the dot belongs to the ending.
    return host == hosts.imageHost || host.endsWith(QLatin1Char('.') + hosts.contentDomain);
}

ArtworkLoader::ArtworkLoader(HubCore::HttpSession& session, AddressRule rule)
    : m_session(session)
    , m_rule(std::move(rule))
{
}

void ArtworkLoader::imageData(const QUrl& url, std::function<void(std::optional<QByteArray>)> done)
{
    if (!m_rule(url)) {
        // Queued, so that a refusal too arrives after imageData has returned.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    HubCore::HttpFetchRequest request;
    request.url = url;
    request.bodyLimit = bodyLimit;
    request.timeLimit = timeLimit;
    request.maximumRedirects = maximumRedirects;
    request.redirectRule = m_rule;
    m_session.fetch(std::move(request), [done = std::move(done)](HubCore::HttpFetchResult fetched) {
        done(fetched ? std::optional<QByteArray>(std::move(fetched->body)) : std::nullopt);
    });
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
    // A format that reports no size is refused as well. The largest size let through, 4096 by 4096
    // at 4 bytes a pixel, needs 64 MB, under the 80 MB limit.
    if (!size.isValid() || size.width() > maxImageSide || size.height() > maxImageSide)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace ModuleAudioMixer
