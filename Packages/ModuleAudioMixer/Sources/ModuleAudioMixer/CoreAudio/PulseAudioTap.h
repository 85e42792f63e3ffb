#pragma once

#include <ModuleAudioMixer/CoreAudio/AudioTap.h>

#include <expected>
#include <QString>

#include <memory>
#include <vector>

struct brimvale_tap_state;

namespace ModuleAudioMixer {

class LevelHolds;
class PulseConnection;

// One app's tap on the sound server. The gain is the app's own sink-input volume (the server's
// per-application volume), so no audio is re-routed and a crash can strand no stream. An active
// tap holds the app's level in `LevelHolds`, which keeps the app's own level (on disk too, for
// the next start after a crash) and gives it back once the app's last tap goes. The level comes
// from one record stream per sink input on its sink's monitor, rendered by the gain unit with no
// output.
//
// That monitor carries the sound after the input's volume: an active tap at gain 0 measures
// silence by design, and must not be taken as "no audio arrives".
class PulseAudioTap final : public AudioTap {
public:
    // The taps of one audio system still alive, shared so that a tap may outlive its system.
    using LiveTaps = std::vector<PulseAudioTap*>;

    // Builds the whole tap or nothing; it is in `live` while it exists.
    static std::expected<std::unique_ptr<PulseAudioTap>, AudioTapError>
    make(std::shared_ptr<PulseConnection> connection, std::shared_ptr<LevelHolds> holds, std::shared_ptr<LiveTaps> live,
         const QString& appID, const std::vector<std::uint32_t>& sinkInputs, TapMode mode, float gain);

    // Invalidates: a dropped tap never leaves an app at a changed volume.
    ~PulseAudioTap() override;
    PulseAudioTap(const PulseAudioTap&) = delete;
    PulseAudioTap& operator=(const PulseAudioTap&) = delete;

    TapMode mode() const override { return m_mode; }
    void setGain(float gain) override;
    float takePeak() override;
    void invalidate() override;

    // Frames measured so far; 0 once invalidated.
    std::uint64_t frames() const;
    // The names of its record streams.
    std::vector<QString> streamNames() const { return m_streamNames; }
    // Measures or holds a level: there is something left to invalidate.
    bool isLive() const { return m_state || m_holding; }

private:
    struct PeakStream;
    PulseAudioTap(std::shared_ptr<PulseConnection> connection, std::shared_ptr<LevelHolds> holds,
                  std::shared_ptr<LiveTaps> live, QString appID, TapMode mode);

    std::optional<AudioTapError> build(const std::vector<std::uint32_t>& sinkInputs, float gain);
    void applyVolumes(float gain);

    struct Changed {
        std::uint32_t sinkInput = 0;
        std::uint8_t channels = 0;
    };

    std::shared_ptr<PulseConnection> m_connection;
    std::shared_ptr<LevelHolds> m_holds;
    std::shared_ptr<LiveTaps> m_live;
    QString m_appID;
    TapMode m_mode;
    std::uint64_t m_session = 0;
    std::vector<Changed> m_changed;
    std::vector<std::unique_ptr<PeakStream>> m_streams;
    std::vector<QString> m_streamNames;
    brimvale_tap_state* m_state = nullptr;
    bool m_holding = false;
};

} // namespace ModuleAudioMixer
