#pragma once

#include <ModuleAudioMixer/NowPlaying/MusicPlayer.h>
#include <ModuleAudioMixer/NowPlaying/NowPlaying.h>
#include <ModuleAudioMixer/NowPlaying/PlayerControlling.h>

#include <HubCore/Platform/Scheduler.h>

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace HubDesign {
class OneLineText;
class PillButton;
} // namespace HubDesign

namespace ModuleAudioMixer {

class NowPlayingArtwork;
class NowPlayingCenter;

// The name to show for a player: its desktop entry's name, else "Spotify" or "Music".
QString musicPlayerDisplayName(const NowPlayingCenter& center, MusicPlayer player);

// The current track with its cover, the playback buttons and a progress line that redraws once
// a second, only while the track plays and the card is on screen.
class NowPlayingCard : public QWidget {
    Q_OBJECT
public:
    // The center and the scheduler must outlive the card.
    NowPlayingCard(NowPlayingCenter& center, NowPlaying track, HubCore::Scheduler& scheduler,
                   QWidget* parent = nullptr);

    const NowPlaying& track() const { return m_track; }
    void setTrack(NowPlaying track);

    bool isDenied() const;
    bool showsProgress() const;
    bool showsDeniedLine() const;
    bool isTicking() const { return m_tick.isPending(); }
    // The title over the artist; it fades in on another track.
    QWidget* heading() const { return m_heading; }
    HubDesign::OneLineText* titleLabel() const { return m_title; }
    HubDesign::OneLineText* subtitleLabel() const { return m_subtitle; }
    HubDesign::OneLineText* elapsedLabel() const { return m_elapsed; }
    HubDesign::OneLineText* remainingLabel() const { return m_remaining; }
    QList<QAbstractButton*> playbackButtons() const { return m_buttons; }
    double shownFraction() const { return m_fraction; }

    // Seconds played at `now`: never below 0 nor past the duration.
    static double elapsedSeconds(const NowPlaying& track, const QDateTime& now);
    // 3:07 below an hour, 1:02:05 from an hour on.
    static QString timeText(double seconds);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void apply();
    void redrawProgress();
    void arm();

    NowPlayingCenter& m_center;
    NowPlaying m_track;
    HubCore::Scheduler& m_scheduler;
    NowPlayingArtwork* m_artwork;
    QWidget* m_heading;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_subtitle;
    QList<QAbstractButton*> m_buttons;
    QWidget* m_progress;
    HubDesign::OneLineText* m_elapsed;
    QWidget* m_capsule;
    HubDesign::OneLineText* m_remaining;
    QWidget* m_deniedLine;
    HubDesign::OneLineText* m_deniedText;
    double m_fraction = 0;
    HubCore::ScheduledTask m_tick;
};

// Asks for what the track and the buttons need while a player runs but no track is known.
class NowPlayingOffer : public QWidget {
    Q_OBJECT
public:
    NowPlayingOffer(NowPlayingCenter& center, MusicPlayer player, std::optional<AutomationAccess> access,
                    std::function<void()> show, QWidget* parent = nullptr);

    MusicPlayer player() const { return m_player; }
    HubDesign::OneLineText* titleLabel() const { return m_title; }
    QString message() const { return m_message; }
    HubDesign::PillButton* button() const { return m_button; }

private:
    MusicPlayer m_player;
    HubDesign::OneLineText* m_title;
    QString m_message;
    HubDesign::PillButton* m_button;
};

} // namespace ModuleAudioMixer
