#pragma once

#include <ModuleAudioMixer/Models/AudioApp.h>
#include <ModuleAudioMixer/NowPlaying/ArtworkLoading.h>
#include <ModuleAudioMixer/NowPlaying/MusicPlayer.h>
#include <ModuleAudioMixer/NowPlaying/NowPlaying.h>
#include <ModuleAudioMixer/NowPlaying/PlayerControlling.h>

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleAudioMixer {

class MixerSettings;

// What the players play, what each lets us do and which covers are loaded. Follows the players'
// announcements while observing, asks them through the remote when those are not enough, sends
// the card's commands and posts a short peek for each new playing track. Every answer that
// comes back later holds the center weakly and checks again whether it still observes. Main
// thread only.
class NowPlayingCenter : public QObject {
    Q_OBJECT
public:
    // Dropping it ends the registration.
    using Registration = std::shared_ptr<void>;

    struct Environment {
        std::shared_ptr<PlayerControlling> remote;
        std::shared_ptr<ArtworkLoading> artwork;
        // Hands each player's announcement dictionary (for PlayerAnnouncementParser) to the
        // handler until the registration is dropped.
        std::function<Registration(std::function<void(MusicPlayer, const QVariantMap&)>)> announcements;
        // Tells the handler that a player's position jumped or changed pace (seeked, new rate),
        // while the announcements are followed.
        std::function<Registration(std::function<void(MusicPlayer)>)> positionJumps;
        // Tells the handler that a player quit (its bus name lost its owner).
        std::function<Registration(std::function<void(MusicPlayer)>)> workspace;
        // In allMusicPlayers order.
        std::function<std::vector<MusicPlayer>()> runningPlayers;
        // The desktop id of the application in front.
        std::function<std::optional<QString>()> frontmostBundleID;
        // The desktop id the player gives for itself; none while unknown.
        std::function<std::optional<QString>(MusicPlayer)> bundleID;
        // The wall clock: announcements' receipt and the optimistic play/pause.
        std::function<QDateTime()> now;
        // Seconds on the continuous clock, for the own-change window.
        std::function<double()> continuousNow;
        double ownChangeWindow = 3.0;
    };

    static constexpr std::size_t artworkCacheSize = 8;

    // `settings` and `poster` must outlive the center.
    NowPlayingCenter(MixerSettings& settings, NotchKit::ActivityPosting& poster, QString moduleID,
                     Environment environment, QObject* parent = nullptr);
    ~NowPlayingCenter() override;

    const std::optional<NowPlaying>& current() const { return m_current; }
    const std::map<MusicPlayer, AutomationAccess>& access() const { return m_access; }
    const QHash<QString, QImage>& artworks() const { return m_artworks; }
    // Oldest first.
    const std::vector<QString>& artworkOrder() const { return m_artworkOrder; }
    std::optional<QImage> artwork(const NowPlaying& track) const;
    MixerSettings& settings() const { return m_settings; }
    const Environment& environment() const { return m_environment; }

    bool isRunning() const { return m_isRunning; }
    void setRunning(bool running);
    bool isObserving() const { return !m_registrations.empty(); }
    std::optional<double> lastCommand() const { return m_lastCommand; }

    void observe();
    // Stops following the players and forgets the track; access, covers and the last command stay.
    void stopObserving();
    // Reads permission and track of every running player; a new refresh ends the players still
    // left of the last one (an answer already under way still counts).
    void refresh(bool askingUser);
    void refreshAccess();
    // To the current track's player, else the first running one.
    void perform(PlaybackCommand command);
    std::optional<MusicPlayer> unknownPlayer(const std::vector<AudioApp>& apps) const;

    // An announcement from `player` (after parsing); public so a module's own sources can feed it.
    void receive(const PlayerAnnouncement& announcement, MusicPlayer player);
    // Keeps a decoded cover, evicting the oldest stored beyond artworkCacheSize.
    void keep(const QImage& image, const QString& trackID);

Q_SIGNALS:
    void currentChanged();
    void accessChanged();
    void artworksChanged();
    void observingChanged();

private:
    void setCurrent(std::optional<NowPlaying> track);
    void setAccess(MusicPlayer player, AutomationAccess access);
    void announce(const NowPlaying& track);
    void refreshNext(std::vector<MusicPlayer> players, std::size_t index, bool askingUser, quint64 generation);
    void refreshOne(MusicPlayer player, bool askingUser);
    void ask(MusicPlayer player, bool askingUser, std::function<void()> done);
    void afterAccess(MusicPlayer player, AutomationAccess access, std::function<void()> done);
    void loadArtwork(const NowPlaying& track);

    MixerSettings& m_settings;
    NotchKit::ActivityPosting& m_poster;
    const QString m_moduleID;
    Environment m_environment;
    std::optional<NowPlaying> m_current;
    std::map<MusicPlayer, AutomationAccess> m_access;
    QHash<QString, QImage> m_artworks;
    std::vector<QString> m_artworkOrder;
    bool m_isRunning = false;
    std::vector<Registration> m_registrations;
    // Per player: a track id is only that player's.
    std::map<MusicPlayer, QString> m_announcedTrackIDs;
    std::optional<double> m_lastCommand;
    quint64 m_refreshGeneration = 0;
};

// A track as far as outside numbers and texts may go: texts cut, durations and positions that
// are not finite or lie outside zero to a week dropped.
NowPlaying boundedTrack(NowPlaying track);

} // namespace ModuleAudioMixer
