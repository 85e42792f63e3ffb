#pragma once

#include <ModuleAudioMixer/Volume/OutputVolumeSource.h>

#include <QObject>
#include <QUuid>

#include <memory>

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleAudioMixer {

class MixerSettings;

// Shows a short volume peek when the default output's level or mute changes, renewing the
// one on show rather than stacking new ones. The first reading after a start, a switch to
// another output and changes of 0.001 or less post nothing. Main thread only.
class VolumeFeedback : public QObject {
    Q_OBJECT
public:
    // All three must outlive the feedback.
    VolumeFeedback(MixerSettings& settings, OutputVolumeSource& source, NotchKit::ActivityPosting& poster,
                   QString moduleID, QObject* parent = nullptr);
    ~VolumeFeedback() override;

    const std::optional<OutputVolume>& volume() const { return m_volume; }
    const std::optional<OutputVolume>& lastRead() const { return m_lastRead; }
    bool isRunning() const { return m_isRunning; }
    const std::optional<QUuid>& shownID() const { return m_shownID; }

    void start();
    void stop();
    void settingsChanged();
    void show(const OutputVolume& volume);
    void hide();
    // The volume keys set both before showing, so the change event that follows posts nothing.
    void setReading(const OutputVolume& volume);

    // "Muted", or the level as a percent of the current locale.
    static QString valueText(const OutputVolume& volume);

Q_SIGNALS:
    void volumeChanged();

private:
    void outputChanged();
    void setVolume(const std::optional<OutputVolume>& volume);

    MixerSettings& m_settings;
    OutputVolumeSource& m_source;
    NotchKit::ActivityPosting& m_poster;
    QString m_moduleID;
    std::optional<OutputVolume> m_volume;
    std::optional<OutputVolume> m_lastRead;
    std::optional<QUuid> m_shownID;
    bool m_isRunning = false;
};

} // namespace ModuleAudioMixer
