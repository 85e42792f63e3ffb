#pragma once

#include <HubDesign/Components/SettingsForm.h>

#include <QStringList>

#include <functional>

class QComboBox;

namespace HubCore {
class UserDefaults;
}

namespace HubDesign {
class SettingsRow;
class SettingsSwitch;
} // namespace HubDesign

namespace ModuleAudioMixer {

class NowPlayingCenter;

// The now-playing options of the mixer's settings: following the players at all, the new-track
// peek, and which MPRIS player stands for "Music". Turning the first switch on starts the
// center observing (only while the module runs); off stops it.
class NowPlayingSettingsSection : public HubDesign::SettingsSection {
    Q_OBJECT
public:
    // The names after "org.mpris.MediaPlayer2." that are on the bus now.
    using PlayerLister = std::function<QStringList()>;

    // `center` and `defaults` must outlive the section.
    NowPlayingSettingsSection(NowPlayingCenter& center, HubCore::UserDefaults& defaults, PlayerLister players,
                              QWidget* parent = nullptr);

    HubDesign::SettingsSwitch* showSwitch() const { return m_show; }
    HubDesign::SettingsSwitch* announceSwitch() const { return m_announce; }
    HubDesign::SettingsRow* musicPlayerRow() const { return m_musicPlayerRow; }
    QComboBox* musicPlayerBox() const { return m_musicPlayer; }

private:
    void applySettings();
    void chooseMusicPlayer(const QString& text);

    NowPlayingCenter& m_center;
    HubCore::UserDefaults& m_defaults;
    HubDesign::SettingsSwitch* m_show;
    HubDesign::SettingsSwitch* m_announce;
    HubDesign::SettingsRow* m_musicPlayerRow;
    QComboBox* m_musicPlayer;
};

} // namespace ModuleAudioMixer
