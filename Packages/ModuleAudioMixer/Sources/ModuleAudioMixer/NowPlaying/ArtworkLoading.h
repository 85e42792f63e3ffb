#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <optional>

namespace ModuleAudioMixer {

// Downloads a cover image's bytes. Call on the main thread; the answer comes exactly once, on a
// later turn of its event loop, and is nothing whenever the image could not be had.
class ArtworkLoading {
public:
    virtual ~ArtworkLoading() = default;
    virtual void imageData(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) = 0;
};

} // namespace ModuleAudioMixer
