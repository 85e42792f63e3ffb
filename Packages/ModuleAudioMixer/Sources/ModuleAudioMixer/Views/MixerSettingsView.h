#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace HubCore {
class UserDefaults;
}

namespace HubDesign {
class SettingsRow;
class SettingsSection;
class SettingsSwitch;
} // namespace HubDesign

namespace ModuleAudioMixer {

class AudioMixer;
class MixerSettings;
class NowPlayingCenter;
class VolumeFeedback;
class VolumeKeyControl;
class VolumeKeyStatusRow;

// The mixer's sections of its settings page: levels, the island, now playing, the remembered
// apps and the capture permission. Each switch writes its option, then tells its part.
class MixerSettingsView : public QWidget {
    Q_OBJECT
public:
    // Everything given must outlive the view.
    MixerSettingsView(AudioMixer& mixer, MixerSettings& settings, VolumeFeedback& volumeFeedback,
                      VolumeKeyControl& volumeKeys, NowPlayingCenter& nowPlaying, HubCore::UserDefaults& defaults,
                      std::function<QStringList()> players, QWidget* parent = nullptr);

    HubDesign::SettingsSwitch* boostSwitch() const { return m_boost; }
    HubDesign::SettingsSwitch* soundBarsSwitch() const { return m_soundBars; }
    HubDesign::SettingsSwitch* volumeFeedbackSwitch() const { return m_feedback; }
    HubDesign::SettingsSwitch* hidesIndicatorSwitch() const { return m_hides; }
    VolumeKeyStatusRow* volumeKeyRow() const { return m_keyRow; }
    // One per remembered app, in order; empty when none.
    QList<HubDesign::SettingsRow*> rememberedRows() const { return m_rememberedRows; }
    QWidget* emptyRemembered() const { return m_emptyRemembered; }
    QPushButton* resetAllButton() const { return m_resetAll; }
    HubDesign::SettingsRow* permissionRow() const { return m_permission; }

    // "Muted" or the level as a percent.
    static QString levelText(const MixerSettings& settings, const QString& appID);

private:
    void updateSwitches();
    void updateRemembered();
    void updatePermission();

    AudioMixer& m_mixer;
    MixerSettings& m_settings;
    VolumeFeedback& m_volumeFeedback;
    VolumeKeyControl& m_volumeKeys;
    HubDesign::SettingsSwitch* m_boost;
    HubDesign::SettingsSwitch* m_soundBars;
    HubDesign::SettingsSwitch* m_feedback;
    HubDesign::SettingsSwitch* m_hides;
    VolumeKeyStatusRow* m_keyRow;
    HubDesign::SettingsSection* m_remembered;
    QWidget* m_emptyRemembered;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsLayout;
    QList<HubDesign::SettingsRow*> m_rememberedRows;
    QStringList m_rememberedIDs;
    QPushButton* m_resetAll;
    HubDesign::SettingsRow* m_permission;
};

} // namespace ModuleAudioMixer
