#pragma once

#include <ModuleAudioMixer/NowPlaying/ArtworkLoading.h>

#include <QImage>
#include <QString>

#include <functional>

namespace HubCore {
class HttpSession;
}

namespace ModuleAudioMixer {

// The streaming service's image host and the content-delivery domain it belongs to.
struct ArtworkHosts {
    QString imageHost;
    QString contentDomain;

    static ArtworkHosts standard() { return {QStringLiteral("i.scdn.co"), QStringLiteral("scdn.co")}; }
};

// The only addresses a cover is fetched from: https, and a host that is the image host or ends
// in "." and the content domain (the bare domain is refused). Host compared lower-cased, in its
// encoded form.
bool isArtworkAddress(const QUrl& url, const ArtworkHosts& hosts = ArtworkHosts::standard());

// Each call goes through the application's session (no cache, no cookies). The address rule is
// checked on the first address and again on every redirect (at most five); the answer must be
// status 200, and the body is read in pieces and given up as soon as it passes bodyLimit. The
// whole call is bounded by timeLimit.
class ArtworkLoader final : public ArtworkLoading {
public:
    using AddressRule = std::function<bool(const QUrl&)>;

    static constexpr qint64 bodyLimit = 2'000'000;
    static constexpr double timeLimit = 30.0;

    static constexpr int maximumRedirects = 5;

    // `session` must outlive the loader's calls.
    explicit ArtworkLoader(
        HubCore::HttpSession& session, AddressRule rule = [](const QUrl& url) { return isArtworkAddress(url); });

    void imageData(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) override;

private:
    HubCore::HttpSession& m_session;
    AddressRule m_rule;
};

// Decodes a downloaded cover, refusing images larger than maxImageSide on a side before any pixel
// is read and capping what the decoder may allocate.
inline constexpr int maxImageSide = 4096;
inline constexpr int decodeAllocationLimitMB = 80;
std::optional<QImage> decodeArtwork(const QByteArray& data);

} // namespace ModuleAudioMixer
