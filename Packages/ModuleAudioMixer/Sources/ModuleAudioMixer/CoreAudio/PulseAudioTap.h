#pragma once

#include <ModuleAudioMixer/CoreAudio/AudioTap.h>
#include <ModuleAudioMixer/CoreAudio/TapRecords.h>

#include <expected>
#include <memory>
#include <vector>

struct brimvale_tap_state;

namespace ModuleAudioMixer {

class PulseConnection;

// One app's tap on the sound server. The gain is the app's own sink-input volume (the server's
// per-application volume), so no audio is re-routed and a crash can strand no stream; the
// volumes found before are written back by `invalidate()`, and recorded on disk meanwhile so
// the next start can write them back after a crash. The level comes from one record stream per
// sink input on its sink's monitor, rendered by the gain unit with no output.
//
// That monitor carries the sound after the input's volume: an active tap at gain 0 measures
// silence by design, and must not be taken as "no audio arrives".
class PulseAudioTap final : public AudioTap {
public:
    // Builds the whole tap or nothing.
    static std::expected<std::unique_ptr<PulseAudioTap>, AudioTapError>
    make(std::shared_ptr<PulseConnection> connection, const std::vector<std::uint32_t>& sinkInputs, TapMode mode,
         float gain, const QString& recordsPath);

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

    // For the application's quit (SIGTERM, SIGINT, the menu), on the main thread before the
    // event loop ends: invalidates every tap still alive. Answers how many it invalidated.
    static int invalidateAll();

private:
    struct PeakStream;
    PulseAudioTap(std::shared_ptr<PulseConnection> connection, TapMode mode, QString recordsPath);

    std::optional<AudioTapError> build(const std::vector<std::uint32_t>& sinkInputs, float gain);
    void applyVolumes(float gain);
    void forgetRecords();

    std::shared_ptr<PulseConnection> m_connection;
    TapMode m_mode;
    QString m_recordsPath;
    std::uint64_t m_session = 0;
    std::vector<TapRecord> m_saved;
    std::vector<std::unique_ptr<PeakStream>> m_streams;
    std::vector<QString> m_streamNames;
    brimvale_tap_state* m_state = nullptr;
    bool m_changedVolumes = false;
};

} // namespace ModuleAudioMixer
