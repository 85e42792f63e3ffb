#pragma once

#include <QWidget>

namespace HubDesign {
class EqualizerBars;
}

namespace NotchKit {
class LiveArea;
}

namespace ModuleAudioMixer {

class AudioDevices;
class AudioMixer;
class MixerSettings;
class MixerSymbol;

// The mixer's item in the compact strip: a red mark while the microphone is muted, and a
// playing indicator while an app plays (moving bars while the island shows, else a speaker in
// the same width).
class MixerCompactView : public QWidget {
    Q_OBJECT
public:
    // All three must outlive the view.
    MixerCompactView(AudioMixer& mixer, MixerSettings& settings, AudioDevices& devices, QWidget* parent = nullptr);

    bool showsMicrophoneMark() const;
    bool showsIndicator() const;
    bool showsBars() const;
    HubDesign::EqualizerBars* bars() const { return m_bars; }
    NotchKit::LiveArea* barsArea() const { return m_barsArea; }
    QWidget* indicator() const { return m_indicator; }

private:
    void update();

    AudioMixer& m_mixer;
    MixerSettings& m_settings;
    AudioDevices& m_devices;
    MixerSymbol* m_microphone;
    QWidget* m_indicator;
    HubDesign::EqualizerBars* m_bars;
    NotchKit::LiveArea* m_barsArea;
    MixerSymbol* m_speaker;
};

} // namespace ModuleAudioMixer
