#pragma once

#include <QString>

#include <cstdint>

namespace ModuleAudioMixer {

// `listen` only measures the app; `active` also applies the app's gain to what it plays.
enum class TapMode { listen, active };

// Which stage of building a tap failed, with the sound server's error code.
struct AudioTapError {
    enum class Kind { tapCreationFailed, aggregateCreationFailed, ioProcCreationFailed, startFailed, outOfMemory };
    Kind kind = Kind::tapCreationFailed;
    std::int32_t status = 0;

    friend bool operator==(const AudioTapError&, const AudioTapError&) = default;

    // "startFailed(-3)"; "outOfMemory" carries no status.
    QString toString() const
    {
        switch (kind) {
        case Kind::tapCreationFailed: return QStringLiteral("tapCreationFailed(%1)").arg(status);
        case Kind::aggregateCreationFailed: return QStringLiteral("aggregateCreationFailed(%1)").arg(status);
        case Kind::ioProcCreationFailed: return QStringLiteral("ioProcCreationFailed(%1)").arg(status);
        case Kind::startFailed: return QStringLiteral("startFailed(%1)").arg(status);
        case Kind::outOfMemory: return QStringLiteral("outOfMemory");
        }
        return {};
    }
};

// What the mixer needs of one app's tap. Main thread only.
class AudioTap {
public:
    virtual ~AudioTap() = default;
    virtual TapMode mode() const = 0;
    // Negative and NaN gains count as 0; nothing once invalidated.
    virtual void setGain(float gain) = 0;
    // The largest absolute sample since the last call; 0 once invalidated.
    virtual float takePeak() = 0;
    // Tears everything down and gives the app back what it had; safe to call again.
    virtual void invalidate() = 0;
};

} // namespace ModuleAudioMixer
