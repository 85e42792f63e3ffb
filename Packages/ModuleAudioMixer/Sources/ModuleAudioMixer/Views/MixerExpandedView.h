#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Tokens/HubAnimation.h>

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace HubDesign {
class AppVolumeRow;
class ListChangeAnimation;
class NotchCard;
class NotchEmptyState;
} // namespace HubDesign

namespace ModuleAudioMixer {

class AudioDevices;
class AudioMixer;
class MixerDevicesCard;
class MixerSettings;
class NowPlayingCard;
class NowPlayingCenter;
class NowPlayingOffer;

// The mixer's island page: what plays (or the offer to show it), one volume row per app with
// the capture hint while changes are not heard, and the devices card. Every control writes the
// settings, then asks the mixer to apply them.
class MixerExpandedView : public QWidget {
    Q_OBJECT
public:
    // Everything given must outlive the page.
    MixerExpandedView(AudioMixer& mixer, MixerSettings& settings, NowPlayingCenter& nowPlaying, AudioDevices& devices,
                      HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    NowPlayingCard* nowPlayingCard() const { return m_card; }
    NowPlayingOffer* offer() const { return m_offer; }
    bool showsCaptureHint() const;
    bool showsEmptyState() const;
    QList<HubDesign::AppVolumeRow*> rows() const { return m_rows; }
    MixerDevicesCard* devicesCard() const { return m_devicesCard; }
    // The page's change of height when a track comes or goes or the apps change.
    HubDesign::ListChangeAnimation* resize() const { return m_resize; }

private:
    void updateNowPlaying();
    void updateApps();
    void rebuildRows();
    HubDesign::HubAnimation sectionMotion() const;
    void resizeFrom(int fromHeight, const QList<QWidget*>& arrived);

    AudioMixer& m_mixer;
    MixerSettings& m_settings;
    NowPlayingCenter& m_nowPlaying;
    HubCore::Scheduler& m_scheduler;
    QVBoxLayout* m_nowPlayingSection;
    NowPlayingCard* m_card = nullptr;
    NowPlayingOffer* m_offer = nullptr;
    QWidget* m_captureHint;
    HubDesign::NotchCard* m_rowsCard;
    HubDesign::NotchEmptyState* m_emptyState;
    QList<HubDesign::AppVolumeRow*> m_rows;
    QStringList m_rowIDs;
    bool m_rowsBoosted = false;
    MixerDevicesCard* m_devicesCard;
    HubDesign::ListChangeAnimation* m_resize;
};

} // namespace ModuleAudioMixer
